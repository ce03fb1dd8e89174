// The master record of one mission: one row of
// "json/datas/json_mission_datas.json". MissionManager::isMissionCleared tests
// its condition.
#pragma once

#include <string>

#include "data/Record.h"

class MissionInfo : public hz::Object {
public:
    static MissionInfo* create() { return hz::create<MissionInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static MissionInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, MissionID)
    HZ_FIELD(std::string, MissionName)
    HZ_FIELD(std::string, MissionExplanation)
    // The kind of condition, 1 to 29.
    HZ_FIELD(int, MissionType)
    // The threshold or course id that the condition uses.
    HZ_FIELD(int, Value)
    HZ_FIELD(int, RewardType)
    HZ_FIELD(int, RewardNumber)

    virtual bool init() { return true; }
};
