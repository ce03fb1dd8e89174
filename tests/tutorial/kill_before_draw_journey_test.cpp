// The game killed at steps before the tutorial's draw: nothing of the first
// run lasts, so the next start asks for the name again and the tutorial runs
// from its welcome, to one account with one draw's cards.
#include "TutorialJourney.h"

namespace {
using namespace tutorial_journey;

TEST_F(TutorialJourney, AKillBeforeTheDrawStartsTheFirstRunAgain) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    for (int at : {0, 3, 22, 25}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(playUntil(at)) << step();
        ASSERT_NO_FATAL_FAILURE(relaunch());
        ASSERT_NO_FATAL_FAILURE(reachHome()) << "the name page again";
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(accounts(), 0);
        EXPECT_EQ(Global::getInstance()->getUserParam()->getUserCharacters().size(), 6u) << "no card drawn";
    }
    ASSERT_TRUE(playUntil(35)) << step();
    expectTheAccount("はしる");
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserCharacters().size(), 7u);
}

}  // namespace
