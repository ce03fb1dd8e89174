// Master records as the rules and screens hold them: a master file of the
// archive read into a list of records, and a master looked up by its
// position in that list.
#pragma once

#include <cstddef>
#include <string>

#include "core/Object.h"
#include "data/Record.h"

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
