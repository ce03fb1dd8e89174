/*
 * Converts a mission record to and from its saved row. The two flags are written as the texts
 * "true" and "false", and the mission's master link is not saved.
 */
#include "data/player/UserMissionInfo.h"

UserMissionInfo* UserMissionInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserMissionInfo* mission = create();
    mission->setUserRecordID(in.integer("id"));
    mission->setMissionID(in.integer("mission_id"));
    mission->setIsCleard(in.flag("cleared"));
    mission->setReceipt(in.flag("receipt"));
    return in.complete() ? mission : nullptr;
}

JsonRow UserMissionInfo::createMap() const {
    return {{"id", std::to_string(getUserRecordID())},
            {"mission_id", std::to_string(getMissionID())},
            {"cleared", getIsCleard() ? "true" : "false"},
            {"receipt", getReceipt() ? "true" : "false"}};
}
