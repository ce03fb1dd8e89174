// Levelling a card and raising its skill: the offers, the spend, and the set
// of blocks that lands on the device with them.
#include <gtest/gtest.h>

#include "TeamFixture.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserItem.h"
#include "data/save/SaveFiles.h"
#include "team/cards/CardGrowth.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace {

using growth::Block;
using team_test::TeamFixture;

class GrowthTest : public TeamFixture {
protected:
    CharacterUserParameter& firstCard() { return *user().getUserCharacters().at(0); }
    int rarity() { return firstCard().getChParam()->getRare(); }
};

TEST_F(GrowthTest, TheLevelUpOfferNamesThePriceOrWhatBlocksIt) {
    CharacterUserParameter& card = firstCard();
    ASSERT_NE(card.getChParam(), nullptr);
    const int cap = card.getCharacterLevelLimit(rarity());
    struct Case {
        int level, silver;
        Block block;
    } cases[] = {{1, 1'000'000, Block::None},
                 {cap - 1, 1'000'000, Block::None},
                 {cap, 1'000'000, Block::AtCap},
                 {cap, 0, Block::AtCap},
                 {1, 0, Block::TooFew}};
    for (const Case& c : cases) {
        card.setChLevel(c.level);
        user().setSilverCoin(c.silver);
        const growth::LevelUpOffer offer = growth::levelUpOffer(user(), card);
        EXPECT_EQ(offer.block, c.block) << "level " << c.level << ", silver " << c.silver;
        EXPECT_EQ(offer.price, CharacterUserParameter::getCharacterLevelUpSilverCoin(c.level, rarity()));
    }
}

TEST_F(GrowthTest, ALevelUpSpendsRaisesCountsAndSavesAsOneSet) {
    CharacterUserParameter& card = firstCard();
    const int id = card.getUserRecordID();
    card.setChLevel(3);
    const int price = growth::levelUpOffer(user(), card).price;
    user().setSilverCoin(price);
    user().getMissionManager()->setBestCharacterLevel(0);
    ASSERT_TRUE(growth::levelUp(user(), card));
    EXPECT_FALSE(growth::levelUp(user(), card)) << "no coins are left for a second level";

    reloadFromFiles();
    CharacterUserParameter* saved = user().searchUserCharacterID(id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getChLevel(), 4);
    EXPECT_EQ(user().getSilverCoin(), 0);
    EXPECT_EQ(user().getMissionManager()->getBestCharacterLevel(), 4);
    EXPECT_EQ(user().getMissionManager()->getSilverCoinUseTotal(), price);
}

TEST_F(GrowthTest, ASkillUpIsPaidWithThePersonsItemAndNeverFree) {
    CharacterUserParameter& card = firstCard();
    card.setSkilLevel(3);
    constexpr int kItem = 1;
    // Without the item, or with too few, nothing moves.
    for (int owned : {0, 2}) {
        while (!user().getUserItems().empty()) user().getUserItems().erase(0);
        if (owned) {
            UserItem* item = UserItem::create();
            item->setItemID(kItem);
            item->setNumber(owned);
            user().addUserItem(item);
        }
        EXPECT_EQ(growth::skilUpOffer(user(), card, kItem).block, Block::TooFew) << owned;
        EXPECT_FALSE(growth::skilUp(user(), card, kItem));
        EXPECT_EQ(card.getSkilLevel(), 3);
    }
    // A person without an item cannot raise skills at all.
    EXPECT_EQ(growth::skilUpOffer(user(), card, 0).block, Block::TooFew);
    EXPECT_FALSE(growth::skilUp(user(), card, 0));

    user().getUserItems().at(0)->setNumber(5);
    ASSERT_TRUE(growth::skilUp(user(), card, kItem));
    reloadFromFiles();
    EXPECT_EQ(user().searchUserItem(kItem)->getNumber(), 2) << "the skill level before the raise is spent";
    EXPECT_EQ(user().getUserCharacters().at(0)->getSkilLevel(), 4);
    EXPECT_EQ(user().getMissionManager()->getBestSkilLevel(), 4);

    user().getUserCharacters().at(0)->setSkilLevel(growth::kMostSkilLevel);
    EXPECT_EQ(growth::skilUpOffer(user(), *user().getUserCharacters().at(0), kItem).block, Block::AtCap);
}

// A kill inside the set's writes, at each of its steps: before its journal
// landed (the journal cannot be written) or after it, before any one file of
// the set was replaced (that file cannot be written). The next start finishes
// a landed journal, so the step stands whole; one that never landed leaves
// everything as it was. No level without its price, no skill level without
// its items, either way.
TEST_F(GrowthTest, ALevelUpOrASkillUpLandsWholeOrNotAtAllWhereverAKillStopsItsWrites) {
    namespace fs = std::filesystem;
    constexpr int kItem = 1;
    // What the two steps change, as the files hold it after a start.
    auto records = [&](int id) {
        const CharacterUserParameter* card = user().searchUserCharacterID(id);
        const UserItem* item = user().searchUserItem(kItem);
        const MissionManager& missions = *user().getMissionManager();
        return std::vector<int>{card ? card->getChLevel() : -1,   card ? card->getSkilLevel() : -1,
                                user().getSilverCoin(),           item ? item->getNumber() : -1,
                                missions.getSilverCoinUseTotal(), missions.getBestCharacterLevel(),
                                missions.getBestSkilLevel()};
    };
    struct Step {
        const char* name;
        std::vector<const char*> set;
        std::function<bool(CharacterUserParameter&)> take;
    } steps[] = {
        {"level-up", {"uc", "ud", "umm"}, [&](CharacterUserParameter& card) { return growth::levelUp(user(), card); }},
        {"skill-up",
         {"uc", "ui", "umm"},
         [&](CharacterUserParameter& card) { return growth::skilUp(user(), card, kItem); }},
    };
    for (const Step& step : steps) {
        std::vector<const char*> stops = step.set;
        stops.push_back(SaveFiles::kJournalName);
        for (const char* blocked : stops) {
            SCOPED_TRACE(testing::Message() << step.name << ", stopped at " << blocked);
            reloadFromFiles();
            CharacterUserParameter& card = firstCard();
            const int id = card.getUserRecordID();
            card.setChLevel(3);
            card.setSkilLevel(3);
            user().setSilverCoin(growth::levelUpOffer(user(), card).price);
            if (!user().searchUserItem(kItem)) {
                UserItem* item = UserItem::create();
                item->setItemID(kItem);
                item->setRecordID(int(user().getUserItems().size()) + 1);
                user().addUserItem(item);
            }
            user().searchUserItem(kItem)->setNumber(3);
            ASSERT_TRUE(Global::getInstance()->localSave_blocks({SaveBlock::uc, SaveBlock::ud, SaveBlock::ui}));
            const std::vector<int> before = records(id);
            const fs::path path = writable / blocked;
            fs::remove(path);
            fs::create_directories(path);  // a folder where the file goes: its write fails
            const bool stands = step.take(card);
            EXPECT_EQ(stands, std::string(blocked) != SaveFiles::kJournalName);
            const std::vector<int> after = records(id);
            EXPECT_NE(after == before, stands) << "memory agrees with what stands";
            fs::remove_all(path);
            reloadFromFiles();  // the next start
            EXPECT_EQ(records(id), stands ? after : before);
        }
    }
}

}  // namespace
