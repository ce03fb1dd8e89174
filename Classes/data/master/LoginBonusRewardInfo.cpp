/*
 * Builds one reward record from a row; the reads run to the end, and a single check then turns a
 * gap into null.
 */
#include "data/master/LoginBonusRewardInfo.h"

LoginBonusRewardInfo* LoginBonusRewardInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    LoginBonusRewardInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setRewardItemType(in.integer("item_type"));
    record->setRewardItemID(in.integer("item_id"));
    record->setValue(in.integer("value"));
    return in.complete() ? record : nullptr;
}
