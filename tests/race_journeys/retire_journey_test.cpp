// The pause menu's retire asks first: no keeps racing, yes goes home.
#include "RaceJourney.h"

namespace {
using race_journey::RaceJourney;
using namespace race_journey;

TEST_F(RaceJourney, PauseAndRetireLeavesForHome) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ASSERT_NO_FATAL_FAILURE(startCourse(1));
    driver->frames(800);
    press(kPauseButton);
    driver->frames(20);
    press({160, 568 - 220});  // retire
    ASSERT_TRUE(stepUntil([&] { return shows("本当にリタイアしますか"); }, 5));
    shot("retire-question");
    driver->frames(20);
    press({160 + 70, 568 - 152 - 100});  // no: the menu again
    driver->frames(20);
    EXPECT_FALSE(shows("本当にリタイアしますか"));
    press({160, 568 - 220});
    driver->frames(20);
    press({160 - 70, 568 - 152 - 100});  // yes
    ASSERT_TRUE(stepUntil([&] { return TestRun::running() == nullptr && !hz::Director::get().isInTransition(); }, 10));
}

}  // namespace
