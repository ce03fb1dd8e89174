/*
 * Copies a mission row into a record field by field; the row reader notes a missing key along the
 * way, so one check after the last read covers all seven.
 */
#include "data/master/MissionInfo.h"

MissionInfo* MissionInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    MissionInfo* record = create();
    record->setMissionID(in.integer("id"));
    record->setMissionName(in.text("name"));
    record->setMissionExplanation(in.text("explanation"));
    record->setMissionType(in.integer("type"));
    record->setValue(in.integer("value"));
    record->setRewardType(in.integer("reward_type"));
    record->setRewardNumber(in.integer("reward_number"));
    return in.complete() ? record : nullptr;
}
