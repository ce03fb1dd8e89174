#include "team/Masters.h"

#include "data/save/Global.h"

namespace team {

bool saveChange(std::initializer_list<SaveBlock> blocks) {
    // A journal pending before this set is one the files could not finish:
    // then nothing new is written.
    const bool pendingBefore = SaveFiles::journalPending();
    if (Global::getInstance()->localSave_blocks(blocks)) return true;
    return !pendingBefore && SaveFiles::journalPending();
}

}  // namespace team
