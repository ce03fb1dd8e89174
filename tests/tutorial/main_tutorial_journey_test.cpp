// A new player from the installation through all 35 steps of the main
// tutorial, by touch, with the game's own service: the race, the free gacha,
// the drawn card put into the party, the account and its transfer code, then
// home. The account then exists on the service with the player's save, and a
// new start goes home as any player's.
#include "TutorialJourney.h"

namespace {
using namespace tutorial_journey;

TEST_F(TutorialJourney, ANewPlayerRunsTheWholeTutorialAndKeepsTheAccount) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ASSERT_TRUE(playUntil(22)) << step();
    EXPECT_EQ(accounts(), 0) << "nothing before the account step";
    ASSERT_TRUE(playUntil(26)) << step();
    EXPECT_TRUE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialStartFlag));
    UserParameter* user = Global::getInstance()->getUserParam();
    ASSERT_EQ(user->getUserCharacters().size(), 7u) << "the drawn card";
    const int drawn = user->getUserCharacters().at(6)->getUserRecordID();
    ASSERT_TRUE(playUntil(33)) << step();
    EXPECT_EQ(accounts(), 0);
    ASSERT_TRUE(playUntil(34)) << step();
    expectTheAccount("はしる");
    ASSERT_TRUE(playUntil(35)) << step();
    EXPECT_TRUE(homeShown());
    bool inParty = false;
    for (int slot = 0; slot < 6; ++slot) inParty = inParty || user->getUserParty()->getMember(slot) == drawn;
    EXPECT_TRUE(inParty) << "the drawn card races";

    // A new start is a player's like any other: home, the same account.
    ASSERT_NO_FATAL_FAILURE(relaunch());
    ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10));
    press(kAnywhere);
    ASSERT_TRUE(stepUntil([&] { return homeShown(); }, 600, 10));
    EXPECT_FALSE(tutorial()->getIsMainTutorial());
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserName(), "はしる");
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserCharacters().size(), 7u);
    EXPECT_EQ(accounts(), 1);
}

}  // namespace
