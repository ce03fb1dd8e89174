/*
 * Rolls the prizes of one play and books them on the player. drawTiers walks the button's draws
 * and hands the list of each tier reached to a callback; draw uses it to collect what drawItem
 * picks. grant then changes the player's records in memory, takes the price and saves, with a
 * Snapshot from before the first change to fall back on. The random source is passed in, so the
 * same numbers give the same results.
 */
#include "team/gacha/GatshaDraw.h"

#include <algorithm>
#include <map>

#include "core/Clock.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "team/Masters.h"

namespace gacha {
namespace {
constexpr const char* kFolder = "json/datas/";

// What a grant may change, to put back when its set cannot be saved.
struct Snapshot {
    int silver, gold, chargedGold, silverUsed, goldUsed;
    std::size_t cards, items;
    // Keyed by address, which works because the grant adds records and removes none, so these
    // cards and items still exist at restore.
    std::map<CharacterUserParameter*, int> limits;
    std::map<UserItem*, int> numbers;

    explicit Snapshot(UserParameter& user) {
        MissionManager& missions = *user.getMissionManager();
        silver = user.getSilverCoin(), gold = user.getGoldCoin(), chargedGold = user.getChargeGoldCoin();
        silverUsed = missions.getSilverCoinUseTotal(), goldUsed = missions.getGoldCoinUseTotal();
        cards = user.getUserCharacters().size(), items = user.getUserItems().size();
        for (CharacterUserParameter* card : user.getUserCharacters()) limits[card] = card->getChLevelLimit();
        for (UserItem* item : user.getUserItems()) numbers[item] = item->getNumber();
    }
    void restore(UserParameter& user) const {
        MissionManager& missions = *user.getMissionManager();
        user.setSilverCoin(silver), user.setGoldCoin(gold), user.setChargeGoldCoin(chargedGold);
        missions.setSilverCoinUseTotal(silverUsed), missions.setGoldCoinUseTotal(goldUsed);
        // Cuts new records off the end, which relies on the grant having appended them. The older
        // records then get their former limits and numbers back.
        while (user.getUserCharacters().size() > cards)
            user.getUserCharacters().erase(user.getUserCharacters().size() - 1);
        while (user.getUserItems().size() > items) user.getUserItems().erase(user.getUserItems().size() - 1);
        for (const auto& [card, limit] : limits) card->setChLevelLimit(limit);
        for (const auto& [item, number] : numbers) item->setNumber(number);
    }
};
}  // namespace

// Expects a non-negative random number, as a negative one would leave a negative remainder. For
// 1234567 and 15.3, r is 567, the product about 8675.1 and the roll 8675 % 100 = 75.
int roll(long random, float multiplier) {
    const long r = random % 1000;
    const float p = float(r) * multiplier;
    return int(p) % 100;
}

std::vector<Tier> readTiers(const std::string& probabilityFile) {
    std::vector<Tier> tiers;
    if (probabilityFile.empty()) return tiers;
    const RowTable rows =
        JsonParse::gatsha_probabillity_jsonParser(team::readMaster((kFolder + probabilityFile).c_str()));
    for (const auto& [id, row] : rows) {
        hz::Handle<GatshaProbabillityInfo> info = GatshaProbabillityInfo::parseMapData(row);
        if (!info) continue;
        Tier tier{info, team::masterList<GatshaItemInfo>(JsonParse::gatsha_item_jsonParser(
                            team::readMaster((kFolder + info->getListDataJson()).c_str())))};
        // One tier without items voids the whole file, while a row that does not parse is merely
        // passed over.
        if (tier.items.empty()) return {};
        tiers.push_back(std::move(tier));
    }
    return tiers;
}

GatshaItemInfo* drawItem(const hz::HandleVector<GatshaItemInfo>& items, const Random& random) {
    const int value = roll(random(), kItemMultiplier);
    // Both ends of a range count, and where ranges overlap the earlier entry wins.
    for (GatshaItemInfo* item : items)
        if (item->getRangeMin() <= value && value <= item->getRangeMax()) return item;
    return nullptr;
}

void drawTiers(const std::vector<Tier>& tiers, const GatshaInfo::GatshaBtnInfo& button, const Random& random,
               const ItemDraw& itemDraw) {
    if (tiers.empty()) return;
    int drawn = 0;
    // The guaranteed draw is one of the button's draws and needs no tier roll: with drop_cnt 10,
    // nine rolled ones follow it.
    if (button.decision_rare >= 1) {
        const auto guaranteed = std::find_if(
            tiers.begin(), tiers.end(), [&](const Tier& tier) { return tier.info->getRare() == button.decision_rare; });
        if (guaranteed == tiers.end()) return;
        itemDraw(guaranteed->items);
        drawn = 1;
    }
    for (; drawn < button.drop_cnt; ++drawn) {
        const int value = roll(random(), kTierMultiplier);
        const auto reached = std::find_if(tiers.begin(), tiers.end(), [&](const Tier& tier) {
            return tier.info->getRangeMin() <= value && value <= tier.info->getRangeMax();
        });
        // A miss uses up its draw and is not rolled again, so the results come out short and grant
        // refuses them.
        if (reached != tiers.end()) itemDraw(reached->items);
    }
}

hz::HandleVector<GatshaItemInfo> draw(const std::vector<Tier>& tiers, const GatshaInfo::GatshaBtnInfo& button,
                                      const Random& random) {
    hz::HandleVector<GatshaItemInfo> results;
    // The item is rolled as soon as its tier is reached, so tier and item rolls alternate. Ten
    // draws with one guaranteed take 1 + 9 * 2 = 19 random numbers when every tier roll lands.
    drawTiers(tiers, button, random, [&](const hz::HandleVector<GatshaItemInfo>& items) {
        if (GatshaItemInfo* item = drawItem(items, random)) results.pushBack(item);
    });
    return results;
}

int balanceFor(const UserParameter& user, const GatshaInfo::GatshaBtnInfo& button) {
    return button.coin_type == 2 ? user.getAllGoldCoin() : user.getSilverCoin();
}

Outcome grant(UserParameter& user, const hz::HandleVector<GatshaItemInfo>& results,
              const GatshaInfo::GatshaBtnInfo& button, const hz::HandleVector<CharacterParameter>& characterMasters,
              const hz::HandleVector<ItemInfo>& itemMasters, Granted& granted) {
    granted = {};
    // Checked before any result is booked, so silver from converted cards cannot help to pay for
    // the play that brought them.
    if (balanceFor(user, button) < button.play_number) return Outcome::TooFewCoins;
    if (characterMasters.empty() || itemMasters.empty() || !user.getMissionManager()) return Outcome::NoMasters;
    // The price buys every draw of the button: a short draw is no play.
    if (int(results.size()) < std::max(button.drop_cnt, 1)) return Outcome::ShortDraw;
    const Snapshot before(user);
    const int now = int(hz::Clock::seconds());
    for (GatshaItemInfo* result : results) {
        const int id = result->getItemId();
        if (result->getRare() == 0) {
            // A new item joins the records before the next result is looked at, so a second copy
            // in the same play lands here: it adds to the number, and the id is reported as new
            // once.
            if (UserItem* owned = user.searchUserItem(id)) {
                owned->addNumber(result->getValue());
                continue;
            }
            UserItem* item = UserItem::create();
            item->setCreated(now);
            item->setNumber(result->getValue());
            item->setItemID(id);
            item->setRecordID(int(user.getUserItems().size()) + 1);
            item->setItemInfo(team::atPosition(itemMasters, id));
            user.addUserItem(item);
            granted.newItemIds.push_back(id);
            continue;
        }
        // A second copy of a card within one play likewise finds the first and raises its level
        // limit. When addChLevelLimit refuses, the copy becomes silver instead.
        if (CharacterUserParameter* owned = user.searchUserCharacter_chID(id)) {
            CharacterParameter* master = owned->getChParam();
            if (owned->addChLevelLimit(1, master ? master->getRare() : 0)) {
                granted.limitBroken.push_back(owned);
            } else {
                user.addSilverCoind(CharacterUserParameter::getChangeSilverCoinValue(master));
                granted.converted.push_back(owned);
            }
            continue;
        }
        CharacterUserParameter* card = CharacterUserParameter::create();
        card->setCreated(now);
        card->setChID(id);
        card->setChLevel(result->getValue());
        card->setSkilLevel(1);
        card->setUserRecordID(int(user.getUserCharacters().size()) + 1);
        card->setChParam(team::atPosition(characterMasters, id));
        granted.newCharacterIds.push_back(id);
        user.addUserCharacter(card);
    }
    MissionManager& missions = *user.getMissionManager();
    if (button.coin_type == 2) {
        user.consumerGoldCoin(button.play_number);
        missions.addGoldCoinUseTotal(button.play_number);
    } else {
        user.addSilverCoind(-button.play_number);
        missions.addSilverCoinUseTotal(button.play_number);
    }
    // Prizes and price are already in memory here, so they are written together. On failure
    // granted is emptied as well, since its entries describe changes that restore has just undone.
    if (team::saveChange({SaveBlock::ud, SaveBlock::uc, SaveBlock::ui, SaveBlock::umm})) return Outcome::Granted;
    before.restore(user);
    granted = {};
    return Outcome::NotSaved;
}

}  // namespace gacha
