/*
 * Turns one row of text fields into a login-bonus record; all fields are read first, and the
 * completeness check at the end decides whether the caller gets the record or null.
 */
#include "data/master/LoginBonusInfo.h"

LoginBonusInfo* LoginBonusInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    LoginBonusInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setLoginBonusType(in.integer("login_bonus_type"));
    record->setRewardListJson(in.text("reward_list_json"));
    record->setStartDate(in.text("start_date"));
    record->setEndDate(in.text("end_date"));
    record->setRewardMax(in.integer("reward_max"));
    record->setExplanation(in.text("explanation"));
    return in.complete() ? record : nullptr;
}
