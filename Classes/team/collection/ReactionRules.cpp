/*
 * Counts from the arguments alone and keeps no state: condition type 0 answers 2 before a record
 * or row count is looked at.
 */
#include "team/collection/ReactionRules.h"

#include "data/master/CharacterCommonParameter.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserReactionInfo.h"

namespace reactions {

int openCount(const UserCCParameter& person, const CharacterCommonParameter& common) {
    if (common.getSpReactionConditionType() == 0) return 2;
    int open = 0;
    for (UserReactionInfo* reaction : person.reactions())
        if (reaction->getIsOpenLimit()) ++open;
    return open;
}

int total(int masterRows, const CharacterCommonParameter& common) {
    if (common.getSpReactionConditionType() == 0) return 2;
    // With 10 master rows, a person without the animation flag gets 9.
    return common.getSpReactionAnimFlag() ? masterRows : masterRows - 1;
}

int pages(const UserCCParameter& person, const CharacterCommonParameter& common) {
    return common.getSpReactionConditionType() == 0 ? 2 : openCount(person, common);
}

}  // namespace reactions
