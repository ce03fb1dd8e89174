/*
 * Reads the event's reward, item and card rows, finds the pictures for them, and trades the
 * player's items for rewards. Masters holds the rows and answers lookups by id; exchange() uses
 * those lookups to check a reward before taking payment, then changes the player's records
 * directly. The caller receives the rewards granted and, through the notices handle, the cards
 * that were already owned.
 */
#include "race/tournament/EventRewards.h"

#include "core/Clock.h"
#include "data/master/JsonParse.h"
#include "data/master/MasterList.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "team/gacha/LimitBreakManager.h"

namespace event_rewards {
namespace {

constexpr const char* kCoinSheet = "system/win_sta_01.png";
constexpr hz::Rect kSilverCoins{224, 0, 64, 64}, kGoldCoins{288, 0, 64, 64};

}  // namespace

Masters Masters::read() {
    Masters masters;
    masters.rewards = masterList<EventRewardInfo>(
        JsonParse::eventReward_jsonParser(readMaster("json/datas/json_event_reward_datas.json")));
    masters.items = masterList<ItemInfo>(JsonParse::item_jsonParser(readMaster("json/datas/json_item_datas.json")));
    masters.cards = masterList<CharacterParameter>(
        JsonParse::character_jsonParser(readMaster("json/datas/json_character_datas.json")));
    return masters;
}

// A plain walk through the list, giving the first match. The pointer is borrowed: the list in this
// Masters holds the handle, so keep one of your own to outlast it.
CharacterParameter* Masters::searchChParam(int id) const {
    for (const hz::Handle<CharacterParameter>& card : cards)
        if (int(card->getCh_ID()) == id) return card.get();
    return nullptr;
}

ItemInfo* Masters::searchItemInfo(int id) const {
    for (const hz::Handle<ItemInfo>& item : items)
        if (item->getItemID() == id) return item.get();
    return nullptr;
}

Picture Masters::cardFace(int cardId) const {
    const CharacterParameter* card = searchChParam(cardId);
    // An empty picture has an empty path, so valid() is false and the screens draw nothing in its
    // place.
    if (!card) return {};
    return {card->getHomeFaceImgName(), card->getHomeFaceIconRect()};
}

Picture Masters::itemPicture(int itemId) const {
    const ItemInfo* item = searchItemInfo(itemId);
    if (!item) return {};
    return {item->getImgName(), item->getSrc()};
}

Picture Masters::rewardPicture(const EventRewardInfo& reward) const {
    // The type decides how the reward's id is read: as an item id for 2, as a card id for 3, and
    // not at all for coins.
    switch (reward.getRewardType()) {
        case 0:
            return {kCoinSheet, kSilverCoins};
        case 1:
            return {kCoinSheet, kGoldCoins};
        case 2:
            return itemPicture(reward.getRewardItemID());
        case 3:
            return cardFace(reward.getRewardItemID());
        default:
            return {};
    }
}

int held(const UserParameter& user, int itemId) {
    const UserItem* item = user.searchUserItem(itemId);
    return item ? item->getNumber() : 0;
}

// One pass, so each row is granted at most once per call, however many items are left over.
hz::HandleVector<EventRewardInfo> exchange(UserParameter& user, const Masters& masters,
                                           hz::Handle<LimitBreakManager>& notices) {
    hz::HandleVector<EventRewardInfo> received;
    for (const hz::Handle<EventRewardInfo>& reward : masters.rewards) {
        UserItem* owned = user.searchUserItem(reward->getTargetItemIndex());
        // The count is the current one, after earlier rewards took their share. With 15 held and
        // two rewards asking 10 of the same item, the first leaves 5 and the second is passed
        // over. A player without a record of the item is passed over even if the ask is 0.
        if (!owned || owned->getNumber() < reward->getRequiredNumber()) continue;
        const int type = reward->getRewardType();
        const int id = reward->getRewardItemID();
        // A reward that names what the game does not have is kept for a
        // later version of the data, with the items it asks for.
        if (type == 2 && !user.searchUserItem(id) && !masters.searchItemInfo(id)) continue;
        if (type == 3 && !user.searchUserCharacter_chID(id) && !masters.searchChParam(id)) continue;
        // Payment comes after the checks above, so a reward skipped there costs nothing.
        owned->addNumber(-reward->getRequiredNumber());
        received.pushBack(reward.get());
        switch (type) {
            case 0:
                user.addSilverCoind(reward->getRewardNumber());
                break;
            case 1:
                user.addGoldCoin(reward->getRewardNumber());
                break;
            case 2:
                if (UserItem* item = user.searchUserItem(id)) {
                    // An item already held only grows in number; a second record for the same id
                    // would split the count, as held() reads a single record.
                    item->addNumber(reward->getRewardNumber());
                } else {
                    item = UserItem::create();
                    item->setCreated(int(hz::Clock::seconds()));
                    item->setNumber(reward->getRewardNumber());
                    item->setItemID(id);
                    // Record ids follow the size of the list: with 12 records the new one gets 13.
                    // It has to be read before the item is added.
                    item->setRecordID(int(user.getUserItems().size()) + 1);
                    // Not null here: the check before payment passed over an item that is neither
                    // held nor in the item rows.
                    item->setItemInfo(masters.searchItemInfo(id));
                    user.addUserItem(item);
                }
                break;
            case 3:
                if (CharacterUserParameter* card = user.searchUserCharacter_chID(id)) {
                    // Made at the first owned card and shared by the later ones, so a null handle
                    // tells the caller that there is nothing to announce.
                    if (!notices) notices = LimitBreakManager::create(nullptr);
                    CharacterParameter* master = card->getChParam();
                    // The answer chooses the outcome: true queues the raised limit, false pays
                    // silver coins instead and queues the other notice. A card without its row
                    // counts as rarity 0.
                    if (card->addChLevelLimit(1, master ? master->getRare() : 0)) {
                        notices->entryLimitCharacter(card);
                    } else {
                        user.addSilverCoind(CharacterUserParameter::getChangeSilverCoinValue(master));
                        notices->entryBreakCharacter(card);
                    }
                } else {
                    card = CharacterUserParameter::create();
                    card->setCreated(int(hz::Clock::seconds()));
                    card->setChID(id);
                    // A new card starts at level 1 with skill level 1 and is not queued in the
                    // notices; the caller learns of it through the returned list.
                    card->setChLevel(1);
                    card->setSkilLevel(1);
                    card->setUserRecordID(int(user.getUserCharacters().size()) + 1);
                    card->setChParam(masters.searchChParam(id));
                    user.addUserCharacter(card);
                }
                break;
            // The reward is already paid for and in the returned list, so it still gets its
            // window, without a picture because rewardPicture() has none for it.
            default:
                break;
        }
    }
    return received;
}

}  // namespace event_rewards
