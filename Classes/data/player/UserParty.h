// The party: six slots (0 the ace, 1 the ace assist, 2 to 5 the subs), each
// holding the user record id of an owned card, and the party cost.
#pragma once

#include <array>

#include "data/Record.h"

class UserParty : public hz::Object {
public:
    static constexpr int kSlots = 6;
    // A slot holding 0 or less is empty.
    static constexpr int kEmpty = -1;

    static UserParty* create() { return hz::create<UserParty>(); }
    // Null for an empty row or one that lacks a key.
    static UserParty* parseMapData(const JsonRow& row);

    HZ_FIELD(int, UserRecordID)
    HZ_FIELD(int, PartyCost)

    virtual bool init() { return true; }
    // Slots 0 to 5; any other slot is ignored, and reads as empty.
    void setMember(int slot, int userRecordId);
    int getMember(int slot) const;
    JsonRow createMap() const;

private:
    std::array<int, kSlots> mMembers{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};
};
