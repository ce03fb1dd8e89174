// What the team rules and screens share of the data: reading master files
// into lists, looking a master up by its position, and saving the blocks of
// one change as one set.
#pragma once

#include <initializer_list>
#include <string>

#include "core/Object.h"
#include "data/Record.h"
#include "data/save/SaveFiles.h"

namespace team {

// The text of a master file of the archive "data/json"; empty when missing.
std::string readMaster(const char* entry);

// One record per row that yields one, in ascending id order.
template <typename Record>
hz::HandleVector<Record> masterList(const RowTable& rows) {
    hz::HandleVector<Record> list;
    for (const auto& [id, row] : rows)
        if (Record* record = Record::parseMapData(row)) list.pushBack(record);
    return list;
}

// The master of id n is the entry at position n - 1 (ids run from 1 without
// gaps); null outside the list.
template <typename Record>
Record* atPosition(const hz::HandleVector<Record>& list, int id) {
    return id >= 1 && std::size_t(id) <= list.size() ? list.at(std::size_t(id - 1)) : nullptr;
}

// Saves the blocks of one change as one set. True when the change stands:
// the set was written, or its journal landed and the set is finished at the
// latest by the next start. False when nothing of it reached the device: the
// caller then puts the change back.
bool saveChange(std::initializer_list<SaveBlock> blocks);

}  // namespace team
