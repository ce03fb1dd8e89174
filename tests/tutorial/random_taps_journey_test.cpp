// A player who reads nothing and taps anywhere, from the tutorial's first
// window to its end: no step waits for ever on what it asks. The race's
// lessons that wait for a drag, a slide, a skill or the chain end after a
// while without it; the gacha, the party lesson, the account and the transfer
// code need only taps, which random ones find.
#include <random>

#include "TutorialJourney.h"

namespace {
using namespace tutorial_journey;

TEST_F(TutorialJourney, APlayerWhoTapsAnywhereFinishesTheTutorial) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    std::mt19937 random(17);
    std::uniform_real_distribution<float> x(0, 320), y(0, 568);
    std::set<int> seen;
    int taps = 0;
    for (; taps < 20000 && !(step() < 0 && homeShown()); ++taps) {
        seen.insert(step());
        driver->tap({x(random), y(random)});
        driver->frames(8);
    }
    EXPECT_LT(taps, 20000) << "stuck at step " << step();
    for (int lesson = 0; lesson <= TutorialManager::kLastMainStep; ++lesson)
        EXPECT_TRUE(seen.count(lesson)) << "step " << lesson << " was shown";
    expectTheAccount("はしる");
}

}  // namespace
