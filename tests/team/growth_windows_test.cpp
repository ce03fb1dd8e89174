// The level-up and skill-up windows on screen: a confirmation spends once,
// waits for the service, and offers a way on when the service cannot be
// reached; a card without a skill gets a window that can only be closed.
#include <gtest/gtest.h>

#include <filesystem>

#include "TeamFixture.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/CharacterUserParameter.h"
#include "data/save/SaveFiles.h"
#include "team/TeamParts.h"
#include "team/cards/LevelUpWindow.h"
#include "ui/NoticeWindow.h"

namespace {

using team_test::TeamFixture;
using Z = ZUZAzuvaveManager;

constexpr float kConfirmX = 160, kConfirmY = 284 - 150;
constexpr float kGoOnX = 160, kGoOnY = 284 - 150;

class GrowthWindowsTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        if (IsSkipped()) return;
        scene = runScene();
        scene->addChild(backend());
        card = user().getUserCharacters().at(0);
        card->setChLevel(2);
        user().setSilverCoin(1'000'000);
    }
    LevelUpWindow* openLevelUp() {
        LevelUpWindow* window = LevelUpWindow::create([this] { ++closed; });
        window->setCharacterLevelUp(card);
        scene->addChild(window, 1000000);
        stepFrames(40);  // slid in
        return window;
    }
    hz::Scene* scene = nullptr;
    CharacterUserParameter* card = nullptr;
    int closed = 0;
};

TEST_F(GrowthWindowsTest, ConfirmingTwiceSpendsOnceAndTheAnswerFinishesTheWindow) {
    LevelUpWindow* window = openLevelUp();
    const int silver = user().getSilverCoin();
    tap(kConfirmX, kConfirmY);
    tap(kConfirmX, kConfirmY);
    EXPECT_EQ(card->getChLevel(), 3);
    EXPECT_LT(user().getSilverCoin(), silver);
    EXPECT_TRUE(window->isSaving());
    ASSERT_TRUE(backend()->getIsConnect());
    answer(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return !window->isSaving(); }, 60));
    EXPECT_EQ(window->getMessageLabel(), nullptr) << "the question is gone";
    EXPECT_EQ(card->getChLevel(), 3);
}

TEST_F(GrowthWindowsTest, AnUnreachableServiceLetsThePlayerGoOnWithTheDevicesSave) {
    LevelUpWindow* window = openLevelUp();
    tap(kConfirmX, kConfirmY);
    // With no activity to carry it, the request fails: the error window.
    ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 30));
    stepFrames(10);
    EXPECT_TRUE(window->isSaving());
    tap(kGoOnX, kGoOnY);
    ASSERT_TRUE(pumpUntil([&] { return !window->isSaving() && !backend()->getIsConnect(); }, 60));
    EXPECT_EQ(backend()->getErrorWindow(), nullptr);
    EXPECT_EQ(window->getMessageLabel(), nullptr) << "finished: the level stands";
    reloadFromFiles();
    EXPECT_EQ(user().getUserCharacters().at(0)->getChLevel(), 3);
    // The client takes requests again.
    EXPECT_TRUE(backend()->connect_save_user_data());
}

// The device cannot save the step: nothing is spent or raised, the player is
// told so, and the confirmation stands to be tried again or closed.
TEST_F(GrowthWindowsTest, AStepTheDeviceCannotSaveIsToldAndSpendsNothing) {
    LevelUpWindow* window = openLevelUp();
    const int silver = user().getSilverCoin();
    std::filesystem::remove(writable / SaveFiles::kJournalName);
    std::filesystem::create_directories(writable / SaveFiles::kJournalName / "x");  // no set lands
    tap(kConfirmX, kConfirmY);
    EXPECT_EQ(card->getChLevel(), 2);
    EXPECT_EQ(user().getSilverCoin(), silver);
    EXPECT_FALSE(window->isSaving());
    EXPECT_FALSE(backend()->getIsConnect()) << "nothing for the service";
    ASSERT_NE(window->getNotice(), nullptr);
    tap(kConfirmX, kConfirmY);  // behind the notice: nothing
    EXPECT_EQ(card->getChLevel(), 2);
    stepFrames(20);
    tap(160, 240);  // the notice's OK
    ASSERT_TRUE(pumpUntil([&] { return window->getNotice() == nullptr; }, 30));
    std::filesystem::remove_all(writable / SaveFiles::kJournalName);
    tap(kConfirmX, kConfirmY);
    EXPECT_EQ(card->getChLevel(), 3) << "tried again once it can be saved";
}

TEST_F(GrowthWindowsTest, AWindowWithNothingToRaiseCanStillBeClosed) {
    card->getChParam()->setSkilIndex(0);
    LevelUpWindow* window = LevelUpWindow::create([this] { ++closed; });
    window->setSkilLevelUp(card);
    scene->addChild(window, 1000000);
    stepFrames(40);
    EXPECT_EQ(window->getConfirmButton(), nullptr);
    ASSERT_NE(window->getMessageLabel(), nullptr);
    EXPECT_EQ(window->getMessageLabel()->getString(), LevelUpWindow::kNoSkilText);
    tap(298, 284 + 196);
    EXPECT_EQ(closed, 1);
}

}  // namespace
