// The player's progress in one login-bonus campaign (the campaign's id).
#pragma once

#include <string>

#include "data/Record.h"

class UserLoginBonusInfo : public hz::Object {
public:
    static UserLoginBonusInfo* create() { return hz::create<UserLoginBonusInfo>(); }
    // Null for an empty row or one that lacks a key.
    static UserLoginBonusInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(int, LoginCount)
    // Date-time texts of the first and the last counted login.
    HZ_FIELD(std::string, StartDate)
    HZ_FIELD(std::string, LastLoginDae)
    // Granted in this run; not saved.
    HZ_FIELD(bool, IsLoginBonusAction)

    virtual bool init() { return true; }
    virtual void addLoginCount(int n) { setLoginCount(addWithin(getLoginCount(), n)); }
    // Count 0, both dates empty, the flag cleared; the id stays.
    void reset();
    JsonRow createMap() const;
};
