// The race scene on the built master data: a course that cannot be built
// whole is not raced (a notice says so and the player goes home, nothing of
// the race kept); course 1 builds whole, with its chips, objects and rivals,
// and runs its standing start.
#include <gtest/gtest.h>

#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/racers/CharacterManager.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scenes/StartupFixture.h"
#include "scenes/home/HomeScene.h"

namespace {

using startup_test::StartupFixture;

class RaceSceneTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (!prepared) return;
        installScreenArchives();
        Global::getInstance()->loadUserData();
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
        ASSERT_TRUE(pumpUntil([&] { return runningScreen<HomeScene>() != nullptr; }, 120)) << "home";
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

}  // namespace
