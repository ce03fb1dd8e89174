/*
 * Makes a present-box entry from one row, or null when a required key is absent.
 */
#include "data/master/PresentInfo.h"

PresentInfo* PresentInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    PresentInfo* record = create();
    record->setObjectId(in.text("object_id"));
    record->setUserDataId(in.text("user_data_id"));
    record->setItemId(in.integer("item_id"));
    record->setItemType(in.integer("item_type"));
    record->setNumber(in.integer("number"));
    record->setIsReceived(in.flag("isReceived"));
    // Asked for first, since reading an absent key would count the row as incomplete.
    if (in.has("message")) record->setMessage(in.text("message"));
    return in.complete() ? record : nullptr;
}
