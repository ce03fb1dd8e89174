// The missions: which are cleared is judged on opening, rewards are taken
// all at once with one save, the cleared total counts rewarded missions,
// and the arrows page through the list no further than its ends.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "data/player/MissionManager.h"
#include "data/player/UserMissionInfo.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "input/Menu.h"
#include "scenes/rewards/MissionScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"

namespace {

using startup_test::StartupFixture;
using Z = ZUZAzuvaveManager;

constexpr float kReceiveAllX = 160, kReceiveAllY = 284 - 170;
// The missions of one gacha draw (500 silver coins) and of one ten-draw (3 tickets).
constexpr int kFirstDraw = 2, kFirstTenDraw = 5;

TEST(MissionArrows, PageThroughTheListWithinItsEnds) {
    struct Case {
        bool down;
        float from;
        int rows;
        float to;
    };
    const Case cases[] = {
        {false, 0, 7, -192},   {false, -192, 7, -256}, {false, -256, 7, -256}, {true, -256, 7, 0}, {true, -200, 7, 0},
        {true, -191, 7, -191}, {true, -100, 7, -100},  {true, -448, 10, -192}, {false, 0, 2, 0},   {false, -64, 4, -64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down << " " << c.from << " " << c.rows);
        EXPECT_EQ(c.down ? MissionScene::lowerArrowTarget(c.from) : MissionScene::upperArrowTarget(c.from, c.rows),
                  c.to);
    }
}

class MissionsTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        Global::getInstance()->loadUserData();
        scene = runScene();
        scene->addChild(backend());
    }
    static UserParameter& user() { return *Global::getInstance()->getUserParam(); }
    MissionScene* open() {
        auto* missions = MissionScene::create([this] { ++closed; });
        scene->addChild(missions);
        stepFrames(30);  // slid in
        return missions;
    }
    static std::string shownText(hz::Node& node) {
        std::string shown;
        node.walkInDrawingOrder([&](hz::Node& each, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&each))
                if (label->getString().find("受け取りました") != std::string::npos) shown = label->getString();
        });
        return shown;
    }

    hz::Scene* scene = nullptr;
    int closed = 0;
};

TEST_F(MissionsTest, TwoClearedMissionsAreTakenAtOnceAndStayCleared) {
    MissionManager* statistics = user().getMissionManager();
    ASSERT_NE(statistics, nullptr);
    statistics->setGatshaPlayTotal(1);
    statistics->setTenGatshaPlayTotal(1);
    const int silver = user().getSilverCoin(), tickets = user().getUserTicket();

    MissionScene* missions = open();
    TutorialManager* tutorial = TutorialManager::getInstance();
    EXPECT_TRUE(tutorial->getIsSubTutorial()) << "the first opening shows the hint";
    for (int page = 0; page < 10 && tutorial->getIsSubTutorial(); ++page) {
        tap(160, 284);
        stepFrames(30);
    }
    ASSERT_FALSE(tutorial->getIsSubTutorial());
    EXPECT_EQ(missions->getPendingCount(), 2);
    EXPECT_EQ(statistics->getMissionClearTotal(), 2);
    ASSERT_TRUE(missions->getReceiveAllButton()->isEnabled());
    tap(kReceiveAllX, kReceiveAllY);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_EQ(user().getUserTicket(), tickets + 3);
    ASSERT_TRUE(stepUntilRequest(Z::save_user_data, 3));
    answer(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return missions->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*missions), "シルバーコイン500枚\nチケット3枚\nを受け取りました！");
    EXPECT_FALSE(missions->getReceiveAllButton()->isEnabled());
    stepFrames(10);
    tap(160, 210);  // OK
    stepFrames(20);
    ASSERT_EQ(missions->getMessageWindow(), nullptr);
    tap(298, 284 + 206);
    ASSERT_EQ(closed, 1);
    missions->removeFromParent();

    // The statistics fall back (the record is kept): still cleared, still taken.
    statistics->setGatshaPlayTotal(0);
    MissionScene* again = open();
    EXPECT_EQ(again->loadMissionDatas().size() + 2, user().getUserMissionsInfo().size());
    EXPECT_TRUE(user().searchUserMissionInfo(kFirstDraw)->getReceipt());
    EXPECT_TRUE(user().searchUserMissionInfo(kFirstTenDraw)->getReceipt());
    EXPECT_EQ(statistics->getMissionClearTotal(), 2) << "rewarded missions count as cleared";
    EXPECT_EQ(again->getPendingCount(), 0);
    EXPECT_FALSE(tutorial->getIsSubTutorial()) << "the hint shows only once";
}

}  // namespace
