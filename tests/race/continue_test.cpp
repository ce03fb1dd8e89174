// The continue after a game over: its price, a shortage that changes
// nothing, and a paid continue whose save fails offline: the coins are spent
// once and kept on the device, the error window also leads back to the
// continue window, and trying again charges nothing more; the race goes on
// once the save has gone through.
#include <gtest/gtest.h>

#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "race/course/StageManager.h"
#include "race/windows/GameOver.h"
#include "scenes/StartupFixture.h"
#include "ui/MessageWindow.h"
#include "ui/NoticeWindow.h"

namespace {

using startup_test::StartupFixture;

constexpr hz::Vec2 kContinueButton{160 - 70, 568 - 152 - 100};

class ContinueTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (!prepared) return;
        loadPlayer();
        scene = runScene();
        StageManager::getInstance();
        backend()->removeFromParentAndCleanup(false);
        scene->addChild(backend(), 1100000);
        gameOver = GameOver::create([this] { ++continued; });
        scene->addChild(gameOver, GameOver::kDrawOrder);
    }
    void TearDown() override {
        if (prepared) {
            scene->removeAllChildren();
            StageManager::releaseInstance();
        }
        StartupFixture::TearDown();
    }
    UserParameter* user() { return Global::getInstance()->getUserParam(); }
    void openWindow() {
        gameOver->openContinueWindow();
        stepFrames(20);
    }

    hz::Scene* scene = nullptr;
    GameOver* gameOver = nullptr;
    int continued = 0;
};

TEST_F(ContinueTest, WithTooFewCoinsNothingChanges) {
    user()->setGoldCoin(0);
    user()->setChargeGoldCoin(0);
    openWindow();
    tap(kContinueButton.x, kContinueButton.y);
    stepFrames(10);
    ASSERT_NE(gameOver->getShortageNotice(), nullptr);
    EXPECT_EQ(StageManager::getInstance()->getGainItems().continueCounter, 0);
    EXPECT_FALSE(backend()->getIsConnect());
    EXPECT_FALSE(gameOver->isContinuePaid());
}

TEST_F(ContinueTest, AContinueWhoseSaveFailsIsPaidOnceAndLeadsBack) {
    user()->setGoldCoin(10);
    user()->setChargeGoldCoin(0);
    openWindow();
    tap(kContinueButton.x, kContinueButton.y);
    EXPECT_EQ(user()->getAllGoldCoin(), 9);
    EXPECT_TRUE(gameOver->isContinuePaid());
    EXPECT_EQ(StageManager::getInstance()->getGainItems().continueCounter, 1);
    // Offline, the save fails and its error window offers a way back too.
    ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 120));
    stepFrames(20);
    NoticeWindow* error = backend()->getErrorWindow();
    EXPECT_TRUE(backend()->hasErrorWayOn());
    tap(160, 284 - 120 - 30);  // "もどる", under the window
    stepFrames(20);
    EXPECT_EQ(backend()->getErrorWindow(), nullptr) << "the error window went";
    EXPECT_NE(gameOver->getContinueWindow(), nullptr);
    EXPECT_NE(error, nullptr);
    EXPECT_EQ(continued, 0);
    // Going on again charges nothing; this time the save goes through.
    tap(kContinueButton.x, kContinueButton.y);
    EXPECT_EQ(user()->getAllGoldCoin(), 9);
    EXPECT_EQ(StageManager::getInstance()->getGainItems().continueCounter, 1);
    ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::save_user_data, 2));
    answer(ZUZAzuvaveManager::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return continued == 1; }, 120));
    stepFrames(30);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(gameOver->isContinuePaid()) << "the next continue is paid anew";
    // The next continue of the race costs 3.
    EXPECT_EQ(continuePrice(StageManager::getInstance()->getGainItems().continueCounter), 3);
}

}  // namespace
