// The result's two small windows: the course record writes its figures with
// group separators and leaves the best score out without a course record;
// the share texts carry the score as a plain number and the store link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "race/result/PrideContributionWindow.h"
#include "race/result/StageRecordWindow.h"
#include "support/EngineFixture.h"
#include "text/Label.h"

namespace {

class ResultWindowsTest : public hz::test::EngineFixture {
protected:
    // The course hangs on a singleton that outlives the test, so it is taken off here, or a later
    // test would still find it.
    void TearDown() override {
        Global::getInstance()->getStageBringSthItem()->userStageInfo = nullptr;
        EngineFixture::TearDown();
    }
    // Collects in drawing order, so the comparison below checks the order of the rows as well as
    // their text; nodes that are not labels are passed over.
    static std::vector<std::string> texts(hz::Node& node) {
        std::vector<std::string> found;
        node.walkInDrawingOrder([&](hz::Node& child, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&child)) found.push_back(label->getString());
        });
        return found;
    }
};

TEST_F(ResultWindowsTest, TheRecordShowsFourFiguresOrThreeWithoutACourse) {
    hz::Scene* scene = runScene();
    UserParameter& user = *Global::getInstance()->getUserParam();
    if (!user.getMissionManager()) user.setMissionManager(MissionManager::create());
    MissionManager& missions = *user.getMissionManager();
    missions.setStagePlayTotal(12);
    missions.setPickUpGoldCoinTotal(3);
    missions.setPickUpSilverCoinTotal(45678);
    hz::Handle<UserStageInfo> course = UserStageInfo::create();
    course->setBestScore(1234567);

    using Rows = std::vector<std::string>;
    // Without a course the score row is missing altogether, not shown as zero, and the others keep
    // their order.
    const struct {
        UserStageInfo* course;
        Rows rows;
    } cases[] = {{course.get(), {"1,234,567点", "12回", "3枚", "45,678枚"}}, {nullptr, {"12回", "3枚", "45,678枚"}}};
    for (const auto& c : cases) {
        Global::getInstance()->getStageBringSthItem()->userStageInfo = c.course;
        bool closed = false;
        hz::Handle<StageRecordWindow> window = StageRecordWindow::create([&] { closed = true; });
        ASSERT_TRUE(window);
        scene->addChild(window);
        EXPECT_EQ(texts(*window), c.rows);
        stepSeconds(1);
        tap(298, 284 + 160);  // the close button
        // Checked straight after the tap, so the callback has to have run by the time the tap
        // returns.
        EXPECT_TRUE(closed);
        // The callback holds a reference to closed, a local of this pass, so the window must leave
        // the scene before the pass ends.
        window->removeFromParent();
    }
}

TEST_F(ResultWindowsTest, TheShareTextsCarryThePlainScore) {
    const std::string facebook = PrideContributionWindow::facebookText(1234567);
    // Searching back from position 0 and asking for 0 tests how the text begins; the figure has no
    // separators here, unlike in the window.
    EXPECT_EQ(facebook.rfind("アプリ【ヒバリ坂 ころころランナーズ】で、スコア：1234567点を達成しました！\n", 0), 0u);
    EXPECT_EQ(PrideContributionWindow::twitterText(1234567), facebook + "\n#ヒバころ #ヒバリ坂");
}

}  // namespace
