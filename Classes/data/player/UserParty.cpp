/*
 * Turns a party into a saved row and back under one key per slot, and keeps slot access within the
 * array.
 */
#include "data/player/UserParty.h"

namespace {
// The position in this table is the slot number for both reading and writing, so reordering it
// would move saved cards to other slots.
constexpr const char* kSlotKeys[UserParty::kSlots] = {"ace", "ace_assist", "sub1", "sub2", "sub3", "sub4"};
}  // namespace

UserParty* UserParty::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserParty* party = create();
    party->setUserRecordID(in.integer("id"));
    for (int slot = 0; slot < kSlots; ++slot) party->setMember(slot, in.integer(kSlotKeys[slot]));
    party->setPartyCost(in.integer("cost"));
    // Asked last, once every key has been read.
    return in.complete() ? party : nullptr;
}

void UserParty::setMember(int slot, int userRecordId) {
    if (slot >= 0 && slot < kSlots) mMembers[static_cast<std::size_t>(slot)] = userRecordId;
}

int UserParty::getMember(int slot) const {
    return slot >= 0 && slot < kSlots ? mMembers[static_cast<std::size_t>(slot)] : kEmpty;
}

JsonRow UserParty::createMap() const {
    JsonRow row{{"id", std::to_string(getUserRecordID())}, {"cost", std::to_string(getPartyCost())}};
    for (int slot = 0; slot < kSlots; ++slot) row.emplace(kSlotKeys[slot], std::to_string(getMember(slot)));
    return row;
}
