// A lead who is never relieved runs out and the game is over; without gold
// coins the continue says so and comes back; giving up goes home and takes
// the race's objects with it.
#include "RaceJourney.h"

namespace {
using race_journey::RaceJourney;
using namespace race_journey;

TEST_F(RaceJourney, ALeadNeverRelievedRunsOutAndGivingUpGoesHome) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    const long before = hz::Object::liveCount();
    ASSERT_NO_FATAL_FAILURE(startCourse(1));
    ASSERT_TRUE(stepUntil([&] { return flag(race(), "gameOver"); }, 120, 30)) << "the game is over";
    ASSERT_TRUE(stepUntil([&] { return shows("コンティニューしますか"); }, 10)) << "the continue window";
    driver->frames(60);
    shot("continue-question");
    driver->frames(20);
    // A new player has no gold coins: the shortage notice, and back to the window.
    press({160 - 70, 568 - 152 - 100});
    ASSERT_TRUE(stepUntil([&] { return shows("ゴールドコインが足りません"); }, 5));
    driver->frames(10);
    press({160 + 60, 284 - 44});
    ASSERT_TRUE(stepUntil([&] { return shows("コンティニューしますか"); }, 5));
    driver->frames(20);
    press({160 + 70, 568 - 152 - 100});  // give up
    ASSERT_TRUE(stepUntil([&] { return TestRun::running() == nullptr && !hz::Director::get().isInTransition(); }, 10));
    driver->frames(30);
    EXPECT_EQ(race().size(), 0u);
    // What the race made has gone with it, within what the home screen holds anew.
    EXPECT_LT(hz::Object::liveCount(), before + 400);
}

}  // namespace
