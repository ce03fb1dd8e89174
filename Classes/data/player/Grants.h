// Rewards that several screens give the player in memory (the login bonus,
// serial codes, the present box): an item, and a card, which raises the limit
// of one already owned or else joins as a new card; and the snapshot that
// lets a grant land in one set of saves or not at all.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "data/save/SaveFiles.h"

class CharacterUserParameter;
class MissionManager;
class UserItem;
class UserLoginBonusInfo;
class UserMissionInfo;
class UserParameter;

namespace grants {

// What to do with a new record whose master row is missing.
enum class Unknown { Drop, KeepUnlinked };

// `count` more of item `itemId`, or a new owned item of that many.
void grantItem(UserParameter& user, int itemId, int count, Unknown unknown);
// Card `cardId`: an owned one gets one more limit break (at its cap, its sell
// value in silver coins instead); else a new card at `level`.
void grantCard(UserParameter& user, int cardId, int level, Unknown unknown);

// The player's records as a grant may change them: the account's balances,
// which cards, items, mission records and login-bonus progress are owned and
// what a grant changes of each, and the mission statistics. Taken before a
// grant in memory, it puts them back when the set of saves that should hold
// the grant fails: memory never keeps a grant that the next start would
// forget, or that a later save would write without the end of its claim.
//
//     grants::Snapshot before(user);
//     user.addSilverCoind(500);
//     if (!before.save({SaveBlock::ud})) tell the player nothing was granted;
class Snapshot {
public:
    explicit Snapshot(UserParameter& user);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // Saves `blocks` as one set (with the end of claim `endsClaim`, when one
    // is named); true when it landed, else restores and answers false.
    bool save(std::initializer_list<SaveBlock> blocks, std::string_view endsClaim = {});
    // Puts the records back as they were when the snapshot was taken.
    void restore();

private:
    struct Progress {
        int count;
        std::string start, last;
        bool granted;
    };

    UserParameter& _user;
    hz::Handle<UserParameter> _account;
    int _shownTickets, _shownRecovery;
    hz::HandleVector<CharacterUserParameter> _cards;
    std::vector<int> _limits;
    hz::HandleVector<UserItem> _items;
    std::vector<int> _numbers;
    hz::HandleVector<UserMissionInfo> _missions;
    std::vector<std::pair<bool, bool>> _missionFlags;  // cleared, receipt
    hz::HandleVector<UserLoginBonusInfo> _progress;
    std::vector<Progress> _progressFields;
    hz::Handle<MissionManager> _statistics;
    std::vector<int> _counters;
    std::vector<bool> _flags;
};

}  // namespace grants
