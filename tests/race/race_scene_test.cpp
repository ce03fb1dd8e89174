// The race scene on the built master data: a course that cannot be built
// whole is not raced (a notice says so and the player goes home, nothing of
// the race kept); course 1 builds whole, with its chips, objects and rivals,
// and runs its standing start, with the cut-ins of the team and of the marked
// rivals loaded and those of the rivals who never show one not; a skill
// cut-in stands the race for the rest of the frame, every later pass
// included, while the result still ticks; the cut-ins' sheets go once the
// result shows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "animation/KeyframeLibrary.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/StageChip.h"
#include "data/master/StageInfo.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scenes/StartupFixture.h"
#include "scenes/home/HomeScene.h"

namespace {

using startup_test::StartupFixture;

// A cut-in that holds the race (state 0) for its first `held` steps.
class HoldingCutIn : public SkilObject {
public:
    bool init() { return true; }
    int update(float) override {
        if (++steps <= held) return 0;
        setIsExist(false);
        return -1;
    }
    int held = 3;
    int steps = 0;
};

// The layer that takes over at the goal, counting its steps.
class CountingResult : public hz::Layer {
public:
    void update(float) override { ++steps; }
    int steps = 0;
};

class RaceSceneTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (!prepared) return;
        loadPlayer();
    }
    StageInfo* course(int index) {
        RowTable rows = JsonParse::stageData_jsonParser(
            JsonParse::loadZipJsonFile("json/datas/json_stage_datas.json", JsonParse::kMasterArchive));
        return StageInfo::parseMapData(rows.at(index));
    }
    static bool showsText(const std::string& text) {
        bool found = false;
        if (hz::Scene* scene = hz::Director::get().getRunningScene())
            scene->walkInDrawingOrder([&](hz::Node& node, int) {
                hz::Node::Description d;
                node.describe(d);
                found = found || (node.isVisibleInTree() && d.text.find(text) != std::string::npos);
            });
        return found;
    }
    void handOver(StageInfo* stage) {
        UserStageInfo* progress = UserStageInfo::create();
        progress->setStageIndex(int(stage->getStageIndex()));
        progress->setStageInfo(stage);
        Global::getInstance()->getStageBringSthItem()->userStageInfo = progress;
    }
};

TEST_F(RaceSceneTest, ACourseThatCannotBeBuiltWholeIsNotRacedAndGoesHome) {
    struct Case {
        const char* what;
        void (*spoil)(StageInfo&);
    };
    const Case cases[] = {
        {"no course map", [](StageInfo& s) { s.setStageMapTableName("none_such.json"); }},
        {"no placed objects", [](StageInfo& s) { s.setStageObjectTableName("none_such.json"); }},
        {"no rivals", [](StageInfo& s) { s.setStageRivalTableName("none_such.json"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageInfo* stage = course(1);
        c.spoil(*stage);
        handOver(stage);
        const int tickets = Global::getInstance()->getUserParam()->getUserTicket();
        runScene(TestRun::createScene());
        ASSERT_TRUE(pumpUntil([] { return TestRun::running() != nullptr; }, 10));
        stepFrames(10);
        EXPECT_FALSE(TestRun::running()->isSetUp());
        EXPECT_FALSE(StageManager::getInstance()->getBuildFault().empty());
        ASSERT_TRUE(pumpUntil([&] { return showsText("コースを読み込めませんでした"); }, 30));
        tap(160, 284 - 60);
        ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }, 120)) << "home";
        EXPECT_EQ(TestRun::running(), nullptr);
        EXPECT_EQ(StageManager::peekInstance(), nullptr) << "the race's managers went with it";
        EXPECT_EQ(Global::getInstance()->getUserParam()->getUserTicket(), tickets);
    }
}

TEST_F(RaceSceneTest, CourseOneBuildsWholeAndStandsForItsCountDown) {
    handOver(course(1));
    runScene(TestRun::createScene());
    ASSERT_TRUE(pumpUntil([] { return TestRun::running() && TestRun::running()->isSetUp(); }, 900));
    StageManager* stage = StageManager::getInstance();
    EXPECT_TRUE(stage->getBuildFault().empty());
    StageInfo* built = stage->getStageInfo();
    EXPECT_GT(built->getStageChipLength(), 10);
    EXPECT_GT(built->getStageObjectLength(), 10);
    EXPECT_GE(built->getStageRivalCharacterLength(), 3);
    EXPECT_EQ(CharacterManager::getInstance()->getCharacters().size(),
              std::size_t(6 + built->getStageRivalCharacterLength()));
    EXPECT_TRUE(stage->isInterval());
    stepSeconds(11);  // the count-down of 9.33 s
    EXPECT_FALSE(stage->isInterval());
    stepSeconds(2);
    EXPECT_GT(stage->getDistance(), 0);
}

// A race that fades in over another (a test's or a tool's quick way back
// in) takes the shared managers over: the older race, going at the end of
// the fade, leaves them to it.
TEST_F(RaceSceneTest, ARaceReplacedByAnotherLeavesItTheManagers) {
    handOver(course(1));
    runScene(TestRun::createScene());
    ASSERT_TRUE(pumpUntil([] { return TestRun::running() && TestRun::running()->isSetUp(); }, 900));
    TestRun* older = TestRun::running();
    handOver(course(1));
    hz::Director::get().replaceScene(TestRun::createScene(), hz::Transition::fade(0.5f));
    ASSERT_TRUE(pumpUntil([&] { return TestRun::running() && TestRun::running() != older; }, 10));
    ASSERT_TRUE(pumpUntil([] { return TestRun::running()->isSetUp(); }, 900));
    EXPECT_NE(StageManager::peekInstance(), nullptr);
    stepSeconds(12);
    EXPECT_GT(StageManager::getInstance()->getDistance(), 0);
}

TEST_F(RaceSceneTest, OnlyTheCutInsThatCanShowAreLoadedUnderTheLoadingScene) {
    handOver(course(1));
    runScene(TestRun::createScene());
    ASSERT_TRUE(pumpUntil([] { return TestRun::running() && TestRun::running()->isSetUp(); }, 900));
    // A rival team's follower shows none unless it is marked (its notice) or
    // leads with a marked one behind it (the goal area's face-off).
    std::set<std::string> shown, never;
    for (const hz::Handle<Character>& racer : CharacterManager::getInstance()->getCharacters()) {
        const std::string cutIn = racer->getChParam()->getKtinImgName();
        auto* rival = dynamic_cast<RivalCharacter*>(racer.get());
        const bool follower = rival && rival->getDrop() <= 0 && rival->getTeamPositionNo() != 0;
        (follower ? never : shown).insert(cutIn);
    }
    for (const std::string& cutIn : shown) never.erase(cutIn);  // one person, one file
    ASSERT_FALSE(never.empty()) << "course 1 has a follower of a person of its own";
    for (const std::string& cutIn : shown) EXPECT_TRUE(hz::KeyframeLibrary::get().hasData(cutIn)) << cutIn;
    for (const std::string& cutIn : never) EXPECT_FALSE(hz::KeyframeLibrary::get().hasData(cutIn)) << cutIn;
}

TEST_F(RaceSceneTest, ASkillCutInStandsTheRestOfTheFrameWhileTheResultTicksOnce) {
    hz::Handle<CountingResult> result;
    TestRun::setGoalResultMaker([&](TestRun&) -> hz::Layer* {
        result = hz::create<CountingResult>();
        return result.get();
    });
    handOver(course(1));
    runScene(TestRun::createScene());
    ASSERT_TRUE(pumpUntil([] { return TestRun::running() && TestRun::running()->isSetUp(); }, 900));
    stepSeconds(11);
    TestRun* race = TestRun::running();
    StageManager* stage = StageManager::getInstance();
    CharacterManager* team = CharacterManager::getInstance();
    StageInfo* built = stage->getStageInfo();

    // The goal area, where taps raise the game speed to three passes a frame,
    // and then the goal, where the result takes over.
    long goalArea = 0;
    while (goalArea < built->getStageChipLength() && built->getStageChip(goalArea)->getCourseIndex() != 2) ++goalArea;
    stage->setDistance(int(float(goalArea) * StageManager::kChipLength));
    ASSERT_TRUE(pumpUntil([&] { return stage->isGoalArea(); }, 60));
    // A new player's hint of the goal area holds the race until it is tapped away.
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (race->isPaused()) tap(160, 284);
            return !race->isPaused();
        },
        600));
    tap(160, 300);
    tap(160, 300);
    ASSERT_EQ(race->getGameSpeed(), 3);
    // The cut-ins, loaded until the result shows (this player has not
    // downloaded their sheets, which go with them).
    std::vector<std::string> cutIns;
    for (const hz::Handle<Character>& racer : team->getCharacters())
        if (hz::KeyframeLibrary::get().hasData(racer->getChParam()->getKtinImgName()))
            cutIns.push_back(racer->getChParam()->getKtinImgName());
    ASSERT_FALSE(cutIns.empty());
    stage->setDistance(int(built->getStageRoadMax()));
    ASSERT_TRUE(pumpUntil([&] { return result != nullptr; }, 60));
    for (const std::string& cutIn : cutIns)
        EXPECT_FALSE(hz::KeyframeLibrary::get().hasData(cutIn)) << cutIn << " stays after the goal";

    // Race passes and result steps of the next frame.
    auto frame = [&] {
        const int passes = team->getFrame(), steps = result->steps;
        stepFrames(1);
        return std::pair(team->getFrame() - passes, result->steps - steps);
    };
    bool running = false;
    for (int i = 0; i < 900 && !running; ++i) running = frame() == std::pair(3, 3);
    ASSERT_TRUE(running) << "three passes a frame, the result stepped in each";

    hz::Handle<HoldingCutIn> cutIn(hz::create<HoldingCutIn>());
    SkilManager::getInstance()->entry(cutIn.get());
    for (int i = 0; i < cutIn->held; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame(), std::pair(0, 1)) << "no race pass; the result once, in the first";
        EXPECT_EQ(cutIn->steps, i + 1) << "the skills too are stepped once a frame";
    }
    EXPECT_EQ(frame(), std::pair(3, 3)) << "the race runs on once the cut-in is over";
    TestRun::setGoalResultMaker(nullptr);
}

}  // namespace
