// The event's rewards: what the exchange after an event race uses up and
// grants, by kind and by what the player holds.
#include <gtest/gtest.h>

#include "core/Object.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "race/tournament/EventRewards.h"
#include "support/EngineFixture.h"
#include "team/gacha/LimitBreakManager.h"

namespace {

constexpr int kNotebook = 1, kRibbon = 50, kBadge = 51, kCharm = 52;
// kUnknownCard stays without a master row: SetUp makes rows only for the other three.
constexpr int kNewCard = 7, kOwnedCard = 8, kCappedCard = 9, kUnknownCard = 99;

class EventRewardsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        user = UserParameter::create();
        for (int id : {kNotebook, kRibbon, kBadge, kCharm}) {
            ItemInfo* item = ItemInfo::create();
            item->setItemID(id);
            masters.items.pushBack(item);
        }
        for (auto [id, rare] : {std::pair{kNewCard, 2}, {kOwnedCard, 3}, {kCappedCard, 4}}) {
            CharacterParameter* card = CharacterParameter::create();
            card->setCh_ID(unsigned(id));
            card->setRare(rare);
            masters.cards.pushBack(card);
        }
    }
    // The handles let go first, then the pool is drained, so that the test's objects are released
    // before the engine fixture is torn down.
    void TearDown() override {
        user = nullptr;
        masters = {};
        hz::AutoreleasePool::drain();
        EngineFixture::TearDown();
    }
    // Record ids count from 1 in the order of the calls, which lets a test name a reward by its
    // place. Types as the tests use them: 0 silver, 1 gold, 2 an item, 3 a card; for coins `gives`
    // is passed as 0.
    EventRewardInfo* reward(int item, int required, int type, int gives, int number) {
        EventRewardInfo* r = EventRewardInfo::create();
        r->setRecordID(int(masters.rewards.size()) + 1);
        r->setTargetItemIndex(item);
        r->setRequiredNumber(required);
        r->setRewardType(type);
        r->setRewardItemID(gives);
        r->setRewardNumber(number);
        masters.rewards.pushBack(r);
        return r;
    }
    // Adds a new record under the next id without looking for an existing one, so call it once per
    // item.
    void hold(int item, int number) {
        UserItem* owned = UserItem::create();
        owned->setItemID(item);
        owned->setNumber(number);
        owned->setRecordID(int(user->getUserItems().size()) + 1);
        user->addUserItem(owned);
    }
    CharacterUserParameter* own(int card, int limit) {
        CharacterUserParameter* owned = CharacterUserParameter::create();
        owned->setChID(card);
        owned->setChLevelLimit(limit);
        owned->setUserRecordID(int(user->getUserCharacters().size()) + 1);
        owned->setChParam(masters.searchChParam(card));
        user->addUserCharacter(owned);
        return owned;
    }
    std::vector<int> ids(const hz::HandleVector<EventRewardInfo>& list) {
        std::vector<int> out;
        for (const auto& r : list) out.push_back(r->getRecordID());
        return out;
    }

    hz::Handle<UserParameter> user;
    event_rewards::Masters masters;
};

TEST_F(EventRewardsTest, ARewardIsExchangedOncePerRaceForEveryTimeItsAskIsMet) {
    reward(kRibbon, 5, 0, 0, 3000);        // 1: silver
    reward(kRibbon, 10, 2, kNotebook, 3);  // 2: three notebooks, never owned before
    struct Case {
        int ribbons;
        std::vector<int> received;
        int ribbonsLeft, silver, notebooks;
    } cases[] = {
        {12, {1}, 7, 3000, 0},  // 7 left: the second ask is not met, the first not met twice
        {15, {1, 2}, 0, 3000, 3},
        {4, {}, 4, 0, 0},
    };
    // With 15, the first reward takes 5 and leaves exactly the 10 the second asks; with 12 it
    // leaves 7, too few; 4 does not reach the first ask. A new player for each case keeps coins
    // and items from carrying over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ribbons);
        user = UserParameter::create();
        hold(kRibbon, c.ribbons);
        hz::Handle<LimitBreakManager> notices;
        EXPECT_EQ(ids(event_rewards::exchange(*user, masters, notices)), c.received);
        EXPECT_EQ(event_rewards::held(*user, kRibbon), c.ribbonsLeft);
        EXPECT_EQ(user->getSilverCoin(), c.silver);
        EXPECT_EQ(event_rewards::held(*user, kNotebook), c.notebooks);
        if (c.notebooks) {
            EXPECT_EQ(user->searchUserItem(kNotebook)->getRecordID(), 2) << "after the ribbons";
        }
        EXPECT_EQ(notices, nullptr) << "nothing to tell of coins and items";
    }
    // The next race meets the first ask again with what is left.
    user = UserParameter::create();
    hold(kRibbon, 12);
    hz::Handle<LimitBreakManager> notices;
    // The first exchange takes the 12 ribbons to 7 and the second to 2, each giving 3000 silver:
    // having received a reward does not bar it from a later exchange.
    event_rewards::exchange(*user, masters, notices);
    EXPECT_EQ(ids(event_rewards::exchange(*user, masters, notices)), std::vector<int>{1});
    EXPECT_EQ(event_rewards::held(*user, kRibbon), 2);
    EXPECT_EQ(user->getSilverCoin(), 6000);
}

TEST_F(EventRewardsTest, CardsJoinOrBreakTheirLimitOrTurnIntoCoinsAndUnknownRewardsKeepTheirItems) {
    reward(kBadge, 1, 3, kUnknownCard, 1);  // 1: a card the data does not have: kept for later
    reward(kBadge, 2, 1, 0, 10);            // 2: gold
    reward(kCharm, 1, 3, kNewCard, 1);      // 3
    reward(kCharm, 1, 3, kOwnedCard, 1);    // 4: one more limit break
    reward(kCharm, 1, 3, kCappedCard, 1);   // 5: at its cap, coins
    reward(kCharm, 1, 9, 0, 100);           // 6: a kind the game does not know: used up, nothing given
    // Two badges are just what the gold asks. Had the reward before it, for the unknown card,
    // taken its badge, one would be left and the gold would not be given.
    hold(kBadge, 2);
    // One charm for each of the four rewards that ask for it, so a reward that used none would
    // leave a charm over.
    hold(kCharm, 4);
    CharacterUserParameter* owned = own(kOwnedCard, 0);
    CharacterUserParameter* capped = own(kCappedCard, 12);  // (99 - 40) / 5 rounded up
    hz::Handle<LimitBreakManager> notices;
    // The list tells what was used up, not what was given: 6 is in it though it grants nothing,
    // and 1 is missing because its item was kept.
    EXPECT_EQ(ids(event_rewards::exchange(*user, masters, notices)), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(event_rewards::held(*user, kBadge), 0) << "the unknown card took none";
    EXPECT_EQ(event_rewards::held(*user, kCharm), 0);
    EXPECT_EQ(user->getGoldCoin(), 10);
    EXPECT_EQ(owned->getChLevelLimit(), 1);
    EXPECT_EQ(capped->getChLevelLimit(), 12);
    // No reward here gives silver directly, so the whole sum must come from the capped card. The
    // check for more than zero below keeps a card worth nothing from passing unnoticed.
    EXPECT_EQ(user->getSilverCoin(),
              CharacterUserParameter::getChangeSilverCoinValue(masters.searchChParam(kCappedCard)));
    EXPECT_GT(user->getSilverCoin(), 0);
    CharacterUserParameter* joined = user->searchUserCharacter_chID(kNewCard);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->getChLevel(), 1);
    EXPECT_EQ(joined->getSkilLevel(), 1);
    // Two cards were owned before, so the new one gets the third record id.
    EXPECT_EQ(joined->getUserRecordID(), 3);
    EXPECT_EQ(joined->getChParam(), masters.searchChParam(kNewCard));
    EXPECT_EQ(user->searchUserCharacter_chID(kUnknownCard), nullptr);
    ASSERT_NE(notices, nullptr);
    // The card that joined and the gold add no notice.
    EXPECT_EQ(notices->notices(), 2) << "the limit break and the coins";
}

}  // namespace
