// The missions: which are cleared is judged on opening, rewards are taken
// all at once with one save, a reward taken is never paid again, the cleared
// total counts rewarded missions, and the arrows page through the list no
// further than its ends. A refused save or one that cannot start is told; a
// reward that cannot be saved on the device is not granted.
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
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"

namespace {

using startup_test::StartupFixture;
using Z = ZUZAzuvaveManager;

constexpr float kReceiveAllX = 160, kReceiveAllY = 284 - 170;
// The receive button of the second row (the first gacha draw's mission).
constexpr float kSecondReceiveX = 232, kSecondReceiveY = 284 - 96 + 192 - 64 * 2 + 18;
constexpr float kSummaryOkX = 160, kSummaryOkY = 210, kNoticeOkX = 160, kNoticeOkY = 240;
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
        loadPlayer();
        scene = runScene();
        scene->addChild(backend());
    }
    MissionScene* open() {
        auto* missions = MissionScene::create([this] { ++closed; });
        scene->addChild(missions);
        stepFrames(30);  // slid in
        return missions;
    }
    // Two cleared missions: one gacha draw (500 silver coins) and one
    // ten-draw (3 tickets); the screen open, its first hint read.
    MissionScene* openWithTwoCleared() {
        MissionManager* statistics = user().getMissionManager();
        statistics->setGatshaPlayTotal(1);
        statistics->setTenGatshaPlayTotal(1);
        MissionScene* missions = open();
        TutorialManager* tutorial = TutorialManager::getInstance();
        for (int page = 0; page < 10 && tutorial->getIsSubTutorial(); ++page) {
            tap(160, 284);
            stepFrames(30);
        }
        EXPECT_FALSE(tutorial->getIsSubTutorial());
        return missions;
    }
    // Closes the summary once it stands open.
    void takeSummary(MissionScene& missions) {
        ASSERT_TRUE(pumpUntil([&] { return missions.getMessageWindow() != nullptr; }, 30));
        stepFrames(10);
        tap(kSummaryOkX, kSummaryOkY);
        stepFrames(20);
        ASSERT_EQ(missions.getMessageWindow(), nullptr);
    }
    // The text of the open notice, then its OK.
    std::string takeNotice(MissionScene& missions) {
        if (!pumpUntil([&] { return missions.getNotice() && missions.getNotice()->isTapAllowed(); }, 60)) return "";
        std::string said;
        missions.getNotice()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
        });
        tap(kNoticeOkX, kNoticeOkY);
        stepFrames(20);
        return said;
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
    tapToRequest(kReceiveAllX, kReceiveAllY);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_EQ(user().getUserTicket(), tickets + 3);
    ASSERT_TRUE(stepUntilRequest(Z::save_user_data, 1));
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

// A mission just taken by its own button is not paid again by receive all.
TEST_F(MissionsTest, ReceiveAllPaysNoMissionTwice) {
    const int silver = user().getSilverCoin(), tickets = user().getUserTicket();
    MissionScene* missions = openWithTwoCleared();
    tapToRequest(kSecondReceiveX, kSecondReceiveY);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    answer(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    takeSummary(*missions);
    ASSERT_EQ(missions->getPendingCount(), 1);
    tapToRequest(kReceiveAllX, kReceiveAllY);
    answer(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return missions->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*missions), "チケット3枚\nを受け取りました！");
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_EQ(user().getUserTicket(), tickets + 3);
}

// The service refused the save, or it could not be sent: the rewards stand,
// saved on the device, and the player is told. Saved nowhere, nothing is
// granted and the missions can be taken again.
TEST_F(MissionsTest, EveryFailureOfItsSavesIsTold) {
    struct Case {
        const char* what;
        int silverAfter;
        bool summary;
        const char* told;
    };
    const Case cases[] = {
        {"refused", 500, true, kServiceSaveLaterText},
        {"not sent", 500, true, kServiceSaveLaterText},
        {"not saved", 0, false, kRewardNotSavedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        ASSERT_TRUE(SaveFiles::write("um", ""));  // no mission taken yet
        Global::getInstance()->loadUserData();
        const int silver = user().getSilverCoin();
        if (what == "not sent") {
            ASSERT_TRUE(SaveFiles::write("uba", "garbage"));  // a block whose file was not read
            Global::getInstance()->localLoad_user_bondAlbums();
        }
        MissionScene* missions = openWithTwoCleared();
        // A folder where the journal goes: no set of saves lands.
        if (what == "not saved") {
            std::filesystem::remove(writable / "ujournal");
            std::filesystem::create_directories(writable / "ujournal" / "x");
        }
        tapToRequest(kSecondReceiveX, kSecondReceiveY);
        if (what == "refused") {
            ASSERT_TRUE(stepUntilRequest(Z::save_user_data, 1));
            backend()->setErrorStatus("401", "refused", "");
        }
        if (c.summary) takeSummary(*missions);
        EXPECT_EQ(takeNotice(*missions), c.told);
        EXPECT_EQ(user().getSilverCoin(), silver + c.silverAfter);
        EXPECT_EQ(user().searchUserMissionInfo(kFirstDraw)->getReceipt(), c.silverAfter > 0);
        EXPECT_EQ(missions->getPendingCount(), c.silverAfter > 0 ? 1 : 2);
        EXPECT_FALSE(backend()->getIsConnect());
        tap(298, 284 + 206);
        EXPECT_EQ(closed, 1);
        closed = 0;
        missions->removeFromParent();
        std::filesystem::remove_all(writable / "ujournal");
        ASSERT_TRUE(SaveFiles::write("uba", ""));
    }
}

}  // namespace
