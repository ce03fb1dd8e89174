// The game killed at each step from the tutorial's draw on: the next start
// resumes over the home screen at the party steps without a second draw, a
// chain cut off after the registration makes no second account, and once
// the account is made the tutorial is over for good, its transfer code left
// to the options.
#include "BackendLink.h"
#include "Faults.h"
#include "Service.h"
#include "TutorialJourney.h"

namespace {
using namespace tutorial_journey;

TEST_F(TutorialJourney, AKillAfterTheDrawResumesAtThePartyAndMakesOneAccount) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ASSERT_TRUE(playUntil(25)) << step();
    // Killed in the reveal: the cards are saved.
    driver->frames(40);
    press(tutorial_journey::kDrawButton);
    driver->frames(20);
    press(tutorial_journey::kYes);
    driver->frames(30);
    ASSERT_NO_FATAL_FAILURE(relaunch());
    ASSERT_NO_FATAL_FAILURE(resumeAtTheParty());
    UserParameter* user = Global::getInstance()->getUserParam();
    EXPECT_EQ(user->getUserCharacters().size(), 7u) << "the draw's card, once";

    for (int at = 27; at <= 33; ++at) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(playUntil(at)) << step();
        ASSERT_NO_FATAL_FAILURE(relaunch());
        ASSERT_NO_FATAL_FAILURE(resumeAtTheParty());
        EXPECT_EQ(accounts(), 0);
        EXPECT_EQ(Global::getInstance()->getUserParam()->getUserCharacters().size(), 7u);
    }

    // Killed in the chain once the account is made (the service was down
    // for its save): the same account goes on.
    ASSERT_TRUE(playUntil(33)) << step();
    ASSERT_TRUE(stepUntil([&] { return windowOpen(); }, 10));
    BackendLink::service()->injectFault("save_userData", {backend::Fault::Kind::Unavailable}, 100);
    press(race_journey::kWindow);
    ASSERT_TRUE(stepUntil([&] { return ZUZAzuvaveManager::getInstance()->getErrorWindow() != nullptr; }, 30));
    EXPECT_FALSE(CredentialStore::get(CredentialStore::kUserId).empty());
    EXPECT_EQ(accounts(), 1);
    ASSERT_NO_FATAL_FAILURE(relaunch());
    ASSERT_NO_FATAL_FAILURE(resumeAtTheParty());
    ASSERT_TRUE(playUntil(34)) << step();
    expectTheAccount("はしる");

    // Killed on the transfer code: the tutorial is over, home as any player's.
    ASSERT_NO_FATAL_FAILURE(relaunch());
    ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10));
    press(kAnywhere);
    ASSERT_TRUE(stepUntil([&] { return homeShown(); }, 600, 10));
    driver->frames(30);
    EXPECT_FALSE(tutorial()->getIsMainTutorial());
    EXPECT_EQ(accounts(), 1);
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserCharacters().size(), 7u);
}

}  // namespace
