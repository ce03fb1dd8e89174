/*
 * Decides whether a card may gain a level or a skill level, and carries the step out. Both steps
 * work out the offer anew, so the price and the limit come from the records as they are now. They
 * then change the player, the card and the mission statistics in memory and hand the touched
 * blocks to team::saveChange. When that returns false, the values are put back.
 */
#include "team/cards/CardGrowth.h"

#include <algorithm>

#include "data/master/CharacterParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "team/Masters.h"

namespace growth {
namespace {
// A card without a master counts as rarity 0. Its offers are blocked in any case, because both
// test the master as well.
int rarityOf(const CharacterUserParameter& card) {
    const CharacterParameter* master = card.getChParam();
    return master ? master->getRare() : 0;
}
}  // namespace

LevelUpOffer levelUpOffer(const UserParameter& user, const CharacterUserParameter& card) {
    LevelUpOffer offer;
    const int rarity = rarityOf(card);
    offer.level = card.getChLevel();
    offer.cap = card.getCharacterLevelLimit(rarity);
    offer.price = CharacterUserParameter::getCharacterLevelUpSilverCoin(offer.level, rarity);
    // The limit is tested first, so a card at its cap reports AtCap even when the coins are short
    // too. A price equal to the coins in hand is accepted.
    if (!card.getChParam() || offer.level >= offer.cap)
        offer.block = Block::AtCap;
    else if (offer.price > user.getSilverCoin())
        offer.block = Block::TooFew;
    else
        offer.block = Block::None;
    return offer;
}

bool levelUp(UserParameter& user, CharacterUserParameter& card) {
    const LevelUpOffer offer = levelUpOffer(user, card);
    MissionManager* missions = user.getMissionManager();
    // Every refusal comes before the first change, so there is nothing to undo here.
    if (offer.block != Block::None || !missions) return false;
    const int silver = user.getSilverCoin(), used = missions->getSilverCoinUseTotal(),
              best = missions->getBestCharacterLevel();
    user.addSilverCoind(-offer.price);
    missions->addSilverCoinUseTotal(offer.price);
    card.addChLevel(1);
    // The record never falls: with a best of 40, a card rising to 21 leaves it at 40; with a best
    // of 20 it becomes 21.
    missions->setBestCharacterLevel(std::max(best, card.getChLevel()));
    if (team::saveChange({SaveBlock::uc, SaveBlock::ud, SaveBlock::umm})) return true;
    // Nothing reached the files: nor does anything stay changed in memory.
    user.setSilverCoin(silver);
    missions->setSilverCoinUseTotal(used);
    // A maximum cannot be undone by subtracting, hence the copy taken before the step.
    missions->setBestCharacterLevel(best);
    card.setChLevel(offer.level);
    return false;
}

SkilUpOffer skilUpOffer(const UserParameter& user, const CharacterUserParameter& card, int itemId) {
    SkilUpOffer offer;
    offer.itemId = itemId;
    offer.needed = CharacterUserParameter::getSkilLevelUpItemValue(card.getSkilLevel(), rarityOf(card));
    // An item id of 0 is not looked up. It leaves `owned` at 0 and ends as TooFew, unless AtCap
    // applies first.
    const UserItem* item = itemId > 0 ? user.searchUserItem(itemId) : nullptr;
    offer.owned = item ? item->getNumber() : 0;
    if (card.getSkilLevel() >= kMostSkilLevel || !card.getChParam())
        offer.block = Block::AtCap;
    else if (itemId <= 0 || offer.needed > offer.owned)
        offer.block = Block::TooFew;
    else
        offer.block = Block::None;
    return offer;
}

bool skilUp(UserParameter& user, CharacterUserParameter& card, int itemId) {
    const SkilUpOffer offer = skilUpOffer(user, card, itemId);
    MissionManager* missions = user.getMissionManager();
    UserItem* item = user.searchUserItem(itemId);
    // The item is tested apart from the offer: a need of 0 would pass the offer even when the
    // player has no record of the item.
    if (offer.block != Block::None || !missions || !item) return false;
    const int best = missions->getBestSkilLevel(), level = card.getSkilLevel();
    item->addNumber(-offer.needed);
    card.addSkilLevel(1);
    missions->setBestSkilLevel(std::max(best, card.getSkilLevel()));
    if (team::saveChange({SaveBlock::uc, SaveBlock::ui, SaveBlock::umm})) return true;
    item->addNumber(offer.needed);
    card.setSkilLevel(level);
    missions->setBestSkilLevel(best);
    return false;
}

}  // namespace growth
