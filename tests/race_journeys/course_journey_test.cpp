// Course 1 raced as the entry screen will start it (the saved party, no boost),
// by touch: a pause on the way, obstacles and rivals steered round, the lead
// relieved by sliding faces, ready skills fired by a tap; the starting party
// wins, in one to two minutes.
#include "RaceJourney.h"

namespace {
using race_journey::RaceJourney;
using namespace race_journey;

TEST_F(RaceJourney, TheStartingPartyRotatedSensiblyWinsCourseOneInOneToTwoMinutes) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ASSERT_NO_FATAL_FAILURE(startCourse(1));
    EXPECT_EQ(num(race(), "course"), 1);
    const double start = num(race(), "passes");

    // A pause on the way: the menu, and the race stands until it is resumed.
    driver->frames(700);
    press(kPauseButton);
    driver->frames(20);
    ASSERT_NE(dynamic_cast<TestRun*>(TestRun::running()), nullptr);
    EXPECT_TRUE(TestRun::running()->isPaused());
    const double pausedAt = num(race(), "distance");
    driver->frames(60);
    EXPECT_EQ(num(race(), "distance"), pausedAt);
    press({160, 568 - 130});  // resume
    driver->frames(30);
    EXPECT_FALSE(TestRun::running()->isPaused());

    double lowestStamina = 1e9;
    bool rotated = false;
    double firstLead = num(race(), "leadCard");
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(240, [&](const picojson::object& r) {
        for (const picojson::value& v : team(r))
            lowestStamina = std::min(lowestStamina, num(v.get<picojson::object>(), "stamina"));
        rotated = rotated || num(r, "leadCard") != firstLead;
    }));
    picojson::object r = race();
    EXPECT_TRUE(flag(r, "goal")) << "the goal, not a game over";
    EXPECT_EQ(num(r, "rank"), 1) << "the starting party wins course 1";
    EXPECT_TRUE(rotated);
    EXPECT_LT(lowestStamina, 594) << "stamina drained";
    const double seconds = (num(r, "passes") - start) / 60;
    EXPECT_GE(seconds, 60);
    EXPECT_LE(seconds, 120);
    RecordProperty("raceSeconds", int(seconds));
}

}  // namespace
