// What the event screen and the exchange after an event race share: the
// event's reward rows with the item and card rows they name, the picture of
// each kind of reward, and the exchange itself. Each reward asks for a number
// of one event item; a reward whose ask the player's items meet is exchanged:
// the items are used up and the reward is granted in memory, to be saved
// with the rest of the race.
#pragma once

#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/EventRewardInfo.h"
#include "data/master/ItemInfo.h"

class LimitBreakManager;
class UserParameter;

namespace event_rewards {

// The list shows at least three rows, and bounces only when it has more
// rows than it shows.
inline constexpr int kLeastRows = 3;
inline int cellCount(int rewards) { return rewards < kLeastRows ? kLeastRows : rewards; }
inline bool bounces(int rewards) { return rewards >= 4; }

struct Picture {
    std::string path;
    hz::Rect cut;
    bool valid() const { return !path.empty(); }
};

struct Masters {
    hz::HandleVector<EventRewardInfo> rewards;  // in id order
    hz::HandleVector<ItemInfo> items;
    hz::HandleVector<CharacterParameter> cards;

    // The three files read; `complete` is false when one of them gave no rows.
    static Masters read();
    bool complete() const { return !rewards.empty() && !items.empty() && !cards.empty(); }

    // The card whose card id is `id`, the item whose item id is `id`; else null.
    CharacterParameter* searchChParam(int id) const;
    ItemInfo* searchItemInfo(int id) const;

    // A card's face at home, an item's picture; invalid without its row.
    Picture cardFace(int cardId) const;
    Picture itemPicture(int itemId) const;
    // What the reward gives, as the exchange shows it: silver or gold coins,
    // the item, the card; invalid for a kind the game does not know.
    Picture rewardPicture(const EventRewardInfo& reward) const;
};

// How many of `itemId` the player holds (0 when none).
int held(const UserParameter& user, int itemId);

// Exchanges every reward, in list order, whose ask the player's items meet:
// uses the items up and grants the reward (silver or gold coins, an item, a
// card: one already owned breaks its limit, or at its cap turns into silver
// coins, and either is queued in `notices`, made when first needed). A kind
// of reward the game does not know uses the items up and gives nothing; a
// reward whose item or card has no row is not exchanged, so nothing is used
// up for it. Answers the rewards exchanged, in list order.
hz::HandleVector<EventRewardInfo> exchange(UserParameter& user, const Masters& masters,
                                           hz::Handle<LimitBreakManager>& notices);

}  // namespace event_rewards
