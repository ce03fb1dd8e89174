// What the team rules and screens share of the data: the master lists of
// data/master/MasterList.h, and saving the blocks of one change as one set.
#pragma once

#include <initializer_list>

#include "data/master/MasterList.h"
#include "data/save/SaveFiles.h"

namespace team {

using ::atPosition;
using ::masterList;
using ::readMaster;

// Saves the blocks of one change as one set. True when the change stands:
// the set was written, or its journal landed and the set is finished at the
// latest by the next start. False when nothing of it reached the device: the
// caller then puts the change back.
bool saveChange(std::initializer_list<SaveBlock> blocks);

}  // namespace team
