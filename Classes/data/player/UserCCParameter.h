// The player's record of one person (not one card): the reactions unlocked
// for that person. Saved in the block "uccp" with the reactions nested.
#pragma once

#include "data/Record.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/player/UserReactionInfo.h"

class UserCCParameter : public hz::Object {
public:
    static UserCCParameter* create() { return hz::create<UserCCParameter>(); }
    // Null for an empty row, one that lacks a key, or one whose nested
    // reaction text is damaged.
    static UserCCParameter* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    // The person's name index: the id of its common master record.
    HZ_FIELD(int, CharacterID)
    // The person's master record; not saved.
    HZ_FIELD(CharacterCommonParameter*, CCParam)

    virtual bool init() { return true; }

    UserReactionInfo* searchUserReactionInfo(int id) const;
    void addUserReactionInfo(UserReactionInfo* reaction) { mReactions.pushBack(reaction); }
    // A copy of the list; with `sorted` the held list is first put in
    // ascending record id order.
    hz::HandleVector<UserReactionInfo> getUserReactions(bool sorted);
    // The held list, for the writer.
    const hz::HandleVector<UserReactionInfo>& reactions() const { return mReactions; }

    JsonRow createMap() const;

private:
    hz::HandleVector<UserReactionInfo> mReactions;
};
