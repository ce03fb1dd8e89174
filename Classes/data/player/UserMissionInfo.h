// One mission given to the player: whether its condition was met and its
// reward received.
#pragma once

#include "data/Record.h"
#include "data/master/MissionInfo.h"

class UserMissionInfo : public hz::Object {
public:
    static UserMissionInfo* create() { return hz::create<UserMissionInfo>(); }
    // Null for an empty row or one that lacks a key.
    static UserMissionInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, UserRecordID)
    HZ_FIELD(int, MissionID)
    HZ_FIELD(bool, IsCleard)
    HZ_FIELD(bool, Receipt)
    HZ_FIELD(MissionInfo*, MissionInfo)

    virtual bool init() { return true; }
    JsonRow createMap() const;
};
