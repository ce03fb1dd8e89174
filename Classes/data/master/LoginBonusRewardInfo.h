// One reward of a login-bonus campaign's reward list; the list of n rewards
// has the ids 1 to n.
#pragma once

#include <string>

#include "data/Record.h"

class LoginBonusRewardInfo : public hz::Object {
public:
    static LoginBonusRewardInfo* create() { return hz::create<LoginBonusRewardInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static LoginBonusRewardInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    // 0 gold coins, 1 silver coins, 2 tickets, 3 item, 4 character.
    HZ_FIELD(int, RewardItemType)
    // The item (type 3) or character (type 4).
    HZ_FIELD(int, RewardItemID)
    // Coins, tickets or items; for a new character the level it starts at.
    HZ_FIELD(int, Value)

    virtual bool init() { return true; }
};
