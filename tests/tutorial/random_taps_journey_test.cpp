// A player who reads nothing and taps anywhere, from the tutorial's gacha to
// its end: no step of the gacha, the party lesson, the account or the
// transfer code waits for ever on a tap it needs. (The race before them
// waits for the drags, slides and face taps it teaches, played here as a
// player who reads them.)
#include <random>

#include "TutorialJourney.h"

namespace {
using namespace tutorial_journey;

TEST_F(TutorialJourney, APlayerWhoTapsAnywhereFinishesTheTutorial) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ASSERT_TRUE(playUntil(22)) << step();
    std::mt19937 random(17);
    std::uniform_real_distribution<float> x(0, 320), y(0, 568);
    int taps = 0;
    for (; taps < 6000 && !(step() < 0 && atHome()); ++taps) {
        driver->tap({x(random), y(random)});
        driver->frames(8);
    }
    EXPECT_LT(taps, 6000) << "stuck at step " << step();
    expectTheAccount("はしる");
}

}  // namespace
