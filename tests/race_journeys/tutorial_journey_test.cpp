// The main tutorial's race played from its first window to the goal: each
// lesson waits for what the player is asked to do.
#include "RaceJourney.h"

namespace {
using race_journey::RaceJourney;
using namespace race_journey;

TEST_F(RaceJourney, TheTutorialRaceTeachesEachLessonAndRunsToTheGoal) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    TutorialManager* tutorial = TutorialManager::getInstance();
    ASSERT_TRUE(tapWindow("ようこそ"));
    ASSERT_TRUE(tapWindow("全国制覇"));
    ASSERT_TRUE(tapWindow("レースの流れ")) << "step 2 over the tutorial race";
    ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 30, 10));
    EXPECT_EQ(num(race(), "course"), 0);
    ASSERT_TRUE(tapWindow("キャラクター操作"));
    // Step 4: sideways drags.
    ASSERT_TRUE(tutorial->isSelectedTutorial(4));
    for (int i = 0; i < 4; ++i) {
        driver->down({160, 300});
        driver->move({240, 300});
        driver->move({90, 300});
        driver->up({90, 300});
    }
    ASSERT_TRUE(tapWindow("スタミナ"));
    ASSERT_TRUE(tapWindow("ローテーション①"));
    ASSERT_TRUE(tapWindow("ローテーション②"));
    // Step 8: two faces slid forward bring the tutorial's rival in.
    ASSERT_TRUE(tutorial->isSelectedTutorial(8));
    slideToFront(1);
    driver->frames(20);
    slideToFront(1);
    ASSERT_TRUE(tapWindow("ライバル")) << "the rival came up the screen";
    ASSERT_TRUE(tapWindow("障害物"));
    ASSERT_TRUE(tapWindow("コインとアイテム"));
    ASSERT_TRUE(tapWindow("スキル①"));
    ASSERT_TRUE(tapWindow("スキル②"));
    // Step 14: the filled skill fires by a tap, and the race runs.
    ASSERT_TRUE(tutorial->isSelectedTutorial(14));
    double place = -1;
    for (const picojson::value& v : team(race()))
        if (flag(v.get<picojson::object>(), "skillReady")) place = num(v.get<picojson::object>(), "place");
    ASSERT_GE(place, 0) << "a skill was filled";
    press({kFaceX, faceY(place)});
    ASSERT_TRUE(stepUntil([&] { return num(race(), "distance") > 0; }, 10, 10));
    for (const char* title : {"中間リザルト", "地形とタイプ①", "地形とタイプ②", "チェーンコンボ①", "チェーンコンボ②"})
        ASSERT_TRUE(tapWindow(title, 120)) << title;
    // Step 20: climbers and all-rounders in turn raise the chain to its top.
    ASSERT_TRUE(tutorial->isSelectedTutorial(20));
    raiseTheChain();
    EXPECT_EQ(num(race(), "chain"), 4);
    ASSERT_TRUE(stepUntil(
        [&] {
            press(kWindow);  // the goal area's hints
            return flag(race(), "goal");
        },
        180, 30))
        << "the tutorial race reaches its goal";
    // The result's score phase moves the tutorial on to its last race window, and that leads home.
    ASSERT_TRUE(tapWindow("レースチュートリアル終了", 30)) << "step 21 over the result";
    ASSERT_TRUE(stepUntil(
        [&] { return TestRun::running() == nullptr && !hz::Director::get().isInTransition() && race().empty(); }, 10))
        << "home";
    EXPECT_TRUE(tutorial->isSelectedTutorial(22)) << "the home screen takes the next step";
}

}  // namespace
