/*
 * Reads one row of a search answer into a reward record; all seven keys are required, and
 * completeness is checked last because the reads above are what it judges.
 */
#include "data/master/serialDatas.h"

serialDatas* serialDatas::parseJSON(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    serialDatas* record = create();
    record->setAvailable(in.flag("available"));
    record->setItemId(in.integer("reward_item_id"));
    record->setItemType(in.integer("reward_type"));
    record->setNumber(in.integer("reward_number"));
    record->setSerialKey(in.text("serial_key"));
    record->setObjectId(in.text("object_id"));
    record->setSerialType(in.integer("serial_type"));
    return in.complete() ? record : nullptr;
}
