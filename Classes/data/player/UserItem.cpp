/*
 * Converts an item record to and from its saved row of texts. The master link is not part of the
 * row, and the keys of both methods must stay the same.
 */
#include "data/player/UserItem.h"

UserItem* UserItem::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserItem* item = create();
    item->setRecordID(in.integer("id"));
    item->setItemID(in.integer("item_id"));
    item->setNumber(in.integer("number"));
    item->setCreated(in.integer("created"));
    return in.complete() ? item : nullptr;
}

JsonRow UserItem::createMap() const {
    return {{"id", std::to_string(getRecordID())},
            {"item_id", std::to_string(getItemID())},
            {"number", std::to_string(getNumber())},
            {"created", std::to_string(getCreated())}};
}
