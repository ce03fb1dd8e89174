// The rules of one gacha play, drawn on the device: the roll, the draw over
// the tiers of a banner's probability file, and the grant that turns the
// results into the player's cards, items, limit breaks and silver coins and
// takes the price. A play that cannot give everything it promises (a short
// draw, missing masters, too few coins) gives and takes nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/GatshaInfo.h"
#include "data/master/GatshaItemInfo.h"
#include "data/master/GatshaProbabillityInfo.h"
#include "data/master/ItemInfo.h"

class CharacterUserParameter;
class UserParameter;

namespace gacha {

inline constexpr float kTierMultiplier = 15.3f;
inline constexpr float kItemMultiplier = 15.5f;
// The random source: the C library's lrand48 in the game.
using Random = std::function<long()>;

// One roll from 0 to 99: r = random mod 1000, times the multiplier in
// single precision, truncated, mod 100.
int roll(long random, float multiplier);

struct Tier {
    hz::Handle<GatshaProbabillityInfo> info;
    hz::HandleVector<GatshaItemInfo> items;
};
// The tiers of a probability file (under "json/datas/") with their lists, in
// ascending id order; empty when the file has no rows or any list has none.
std::vector<Tier> readTiers(const std::string& probabilityFile);

// One item draw: an item roll, and the first entry of `items` whose range
// holds it; null when none does.
GatshaItemInfo* drawItem(const hz::HandleVector<GatshaItemInfo>& items, const Random& random);

// The draws of a play in order: the guaranteed one first, then a tier roll
// per remaining draw; `itemDraw` makes the item draw from the list of the
// tier reached. A tier roll that no range holds reaches nothing; a rarity
// guaranteed that no tier carries stops the play before any draw.
using ItemDraw = std::function<void(const hz::HandleVector<GatshaItemInfo>& items)>;
void drawTiers(const std::vector<Tier>& tiers, const GatshaInfo::GatshaBtnInfo& button, const Random& random,
               const ItemDraw& itemDraw);

// The results in draw order, each item draw made with drawItem.
hz::HandleVector<GatshaItemInfo> draw(const std::vector<Tier>& tiers, const GatshaInfo::GatshaBtnInfo& button,
                                      const Random& random);

// The balance a button is paid from: all gold coins for coin type 2, else silver.
int balanceFor(const UserParameter& user, const GatshaInfo::GatshaBtnInfo& button);

// What a grant did, for the reveal and the notices.
struct Granted {
    std::vector<int> newItemIds, newCharacterIds;
    // Each owned card that got a limit break, once per break.
    std::vector<CharacterUserParameter*> limitBroken;
    // Each owned card at its cap that was turned into silver coins, once per copy.
    std::vector<CharacterUserParameter*> converted;
};

enum class Outcome { Granted, TooFewCoins, ShortDraw, NoMasters, NotSaved };

// Grants `results` in draw order, pays the button's price, counts it in the
// coin-use statistics and saves "ud", "uc", "ui" and "umm" as one set. Any
// outcome but Granted leaves the player's records as they were. A draw with
// fewer results than the button's draws (at least one) is short.
Outcome grant(UserParameter& user, const hz::HandleVector<GatshaItemInfo>& results,
              const GatshaInfo::GatshaBtnInfo& button, const hz::HandleVector<CharacterParameter>& characterMasters,
              const hz::HandleVector<ItemInfo>& itemMasters, Granted& granted);

}  // namespace gacha
