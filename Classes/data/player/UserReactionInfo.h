// One reaction of a character as the player has met it: unlocked or not,
// and new until it has been looked at.
#pragma once

#include "data/Record.h"

class UserReactionInfo : public hz::Object {
public:
    static UserReactionInfo* create() { return hz::create<UserReactionInfo>(); }
    // Null for an empty row or one that lacks a key.
    static UserReactionInfo* parseMapData(const JsonRow& row);

    // The reaction master's id.
    HZ_FIELD(int, RecordID)
    HZ_FIELD(bool, IsOpenLimit)
    HZ_FIELD(bool, IsNew, true)

    virtual bool init() { return true; }
    // Unlocks the reaction; one that was locked becomes new as well.
    void open();
    JsonRow createMap() const;
};
