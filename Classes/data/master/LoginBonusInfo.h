// One login-bonus campaign: one row of
// "json/datas/json_login_bonus_datas.json". The player's progress in it is the
// UserLoginBonusInfo of the same id.
#pragma once

#include <string>

#include "data/Record.h"

class LoginBonusInfo : public hz::Object {
public:
    static LoginBonusInfo* create() { return hz::create<LoginBonusInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static LoginBonusInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    // 1 and 2 pick a banner and a set of characters; others show none.
    HZ_FIELD(int, LoginBonusType)
    // Its reward list is "json/datas/json_" followed by this.
    HZ_FIELD(std::string, RewardListJson)
    // "%Y-%m-%d %H:%M:%S", read as device-local time.
    HZ_FIELD(std::string, StartDate)
    HZ_FIELD(std::string, EndDate)
    // Days on which the campaign grants a reward to one player.
    HZ_FIELD(int, RewardMax)
    HZ_FIELD(std::string, Explanation)

    virtual bool init() { return true; }
};
