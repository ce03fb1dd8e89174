// The tutorial manager without the screens it steers: the main tutorial's
// step counter, the reports of the waiting steps, the windows and their taps,
// the cover and the pointer arrow. Each test has a manager of its own on a
// bare scene; the pictures are not needed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "race/course/StageManager.h"
#include "race/racers/CharacterManager.h"
#include "scene/Director.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "support/EngineFixture.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"

namespace {

constexpr hz::Vec2 kWindowCentre{160, 284};
constexpr int kOpenFrames = 4;  // the windows open and close in 0.05 s

class TutorialManagerTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        tutorial = TutorialManager::create();
        tutorial->adoptBy(*scene);
    }

    // Runs the main tutorial on to `step` (each step's action shows what it shows).
    void goToStep(int step) {
        tutorial->startMainTutorial();
        while (tutorial->getMainTutorialStep() < step) tutorial->nextMainScene();
        stepFrames(kOpenFrames);
    }
    // A strip as an instruction step opens it.
    NoticeWindow* openStrip() {
        NoticeWindow* strip = tutorial->createSubDefaultWindow();
        strip->windowOpen();
        tutorial->addChild(strip);
        stepFrames(kOpenFrames);
        return strip;
    }
    // A window as a window step opens it, whose tap runs `then`.
    NoticeWindow* openWindow(std::function<void()> then) {
        NoticeWindow* window = tutorial->createMainTutorialWindow(5, 4);
        tutorial->setWindowTappedAction(std::move(then));
        window->windowOpen();
        tutorial->addChild(window);
        return window;
    }

    // Held: the tutorial's race step replaces the running scene.
    hz::Handle<hz::Scene> scene;
    hz::Handle<TutorialManager> tutorial;
};

TEST_F(TutorialManagerTest, StepCounterRunsFromStartToItsEndAndStaysOver) {
    EXPECT_EQ(tutorial->getMainTutorialStep(), -1);
    EXPECT_FALSE(tutorial->getIsMainTutorial());

    tutorial->startMainTutorial();
    EXPECT_EQ(tutorial->getMainTutorialStep(), 0);
    EXPECT_TRUE(tutorial->getIsMainTutorial());
    EXPECT_TRUE(tutorial->isSelectedTutorial(0));
    EXPECT_FALSE(tutorial->isSelectedTutorial(1));
    // Step 0 greets with its window over the cover.
    ASSERT_NE(tutorial->getTutorialWindow(), nullptr);
    EXPECT_TRUE(tutorial->isCovered());

    while (tutorial->getMainTutorialStep() < 33) EXPECT_TRUE(tutorial->nextMainScene());
    EXPECT_TRUE(tutorial->isSelectedTutorial(33));
    EXPECT_EQ(tutorial->getOpenPublishScene(), nullptr);

    // Step 34 shows the transfer code and ends the main tutorial itself, so
    // that every screen behaves as for any player from then on.
    EXPECT_TRUE(tutorial->nextMainScene());
    EXPECT_EQ(tutorial->getMainTutorialStep(), 34);
    EXPECT_FALSE(tutorial->getIsMainTutorial());
    ASSERT_NE(tutorial->getOpenPublishScene(), nullptr);
    EXPECT_EQ(tutorial->getOpenPublishScene()->getParent(), tutorial.get());
    for (int step = -1; step <= 35; ++step) EXPECT_FALSE(tutorial->isSelectedTutorial(step)) << step;

    EXPECT_FALSE(tutorial->nextMainScene());
    EXPECT_FALSE(tutorial->getIsMainTutorial());
    EXPECT_EQ(tutorial->getMainTutorialStep(), 34);
    EXPECT_FALSE(tutorial->nextMainScene()) << "over for good";
}

TEST_F(TutorialManagerTest, RecallRunsTheFirstPartyStepUnderTheCoverWhateverTheStep) {
    for (int before : {-1, 3, 30}) {
        tutorial = TutorialManager::create();
        tutorial->adoptBy(*scene);
        if (before >= 0) goToStep(before);
        tutorial->modal_remove();
        tutorial->recallMainTutorial();
        EXPECT_TRUE(tutorial->isSelectedTutorial(26)) << before;
        EXPECT_TRUE(tutorial->isCovered()) << before;
    }
}

TEST_F(TutorialManagerTest, WaitingStepsCountOnlyWhileTheirStepIsShown) {
    struct Case {
        const char* what;
        int step;
        std::vector<std::function<void(TutorialManager&)>> reports;
        int advancesOn;  // report after which the step moves on, -1 for never
    };
    auto drag = [](float d) { return [d](TutorialManager& t) { t.addOperationValue(d); }; };
    auto rotate = [](TutorialManager& t) { t.addRotationValue(1); };
    const std::vector<Case> cases = {
        {"drags are summed up to 600", 4, {drag(250), drag(250), drag(250)}, 2},
        {"one long drag", 4, {drag(599), drag(1)}, 1},
        // Without a course running the tutorial rival cannot come: it goes on.
        {"the second forward slide", 8, {rotate, rotate}, 1},
    };
    for (const Case& c : cases) {
        tutorial = TutorialManager::create();
        tutorial->adoptBy(*scene);
        // Reports before the step change nothing.
        goToStep(c.step - 1);
        for (const auto& report : c.reports) report(*tutorial);
        EXPECT_EQ(tutorial->getMainTutorialStep(), c.step - 1) << c.what;
        tutorial->nextMainScene();
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            c.reports[i](*tutorial);
            const int expected = int(i) >= c.advancesOn ? c.step + 1 : c.step;
            EXPECT_EQ(tutorial->getMainTutorialStep(), expected) << c.what << ", report " << i;
        }
    }
}

TEST_F(TutorialManagerTest, SkillAndChainReportsCloseTheStripAndLetTheRaceRunOnlyOnTheirExactCount) {
    goToStep(14);
    StageManager* stage = StageManager::getInstance();
    stage->setIsInterval(true);
    NoticeWindow* strip = openStrip();
    tutorial->addChainValue(4);  // another step's report
    EXPECT_EQ(tutorial->getInstructionWindow(), strip);
    EXPECT_TRUE(stage->isInterval());
    tutorial->addSkilValue(1);
    EXPECT_EQ(tutorial->getInstructionWindow(), nullptr);
    EXPECT_EQ(tutorial->getSkilValue(), 1);
    EXPECT_FALSE(stage->isInterval()) << "the first skill lets the race run";
    EXPECT_TRUE(tutorial->isSelectedTutorial(14)) << "the race moves the tutorial on";

    while (tutorial->getMainTutorialStep() < 20) tutorial->nextMainScene();
    stage->setIsInterval(true);
    strip = openStrip();
    for (int level : {1, 2, 3}) {
        tutorial->addChainValue(level);
        EXPECT_EQ(tutorial->getInstructionWindow(), strip) << level;
        EXPECT_TRUE(stage->isInterval()) << level;
    }
    tutorial->addChainValue(4);
    EXPECT_EQ(tutorial->getChainValue(), 4);
    EXPECT_FALSE(stage->isInterval()) << "the top of the chain lets the race run to the goal";
    EXPECT_EQ(tutorial->getInstructionWindow(), nullptr);
    EXPECT_EQ(tutorial->getChildrenCount(), 0u) << "the closing strip goes at once";
    StageManager::releaseInstance();
}

TEST_F(TutorialManagerTest, AWindowPutsDownAFacePickedUpInTheRace) {
    CharacterManager* team = CharacterManager::getInstance();
    hz::Layer* layer = hz::Layer::create();
    scene->addChild(layer);
    team->setDrawLayer(layer);
    team->setFrontDrawLayer(layer);
    team->setPlayerTeamLayer();
    team->getSelectedFace()->setVisible(true);
    tutorial->createDefaultWindow();
    EXPECT_FALSE(team->getSelectedFace()->isVisible());
    CharacterManager::releaseInstance();
}

TEST_F(TutorialManagerTest, TapClosesTheWindowAndRunsItsContinuationOnce) {
    int ran = 0;
    hz::Handle<NoticeWindow> first = openWindow([&] {
        ++ran;
        // The continuation opens the next window, which becomes the current one.
        openWindow([&] { ran += 10; });
    });
    stepFrames(kOpenFrames);
    tap(kWindowCentre.x, kWindowCentre.y);
    EXPECT_EQ(ran, 1);
    NoticeWindow* second = tutorial->getTutorialWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // A tap while the first still closes and the second still opens runs nothing.
    tap(kWindowCentre.x, kWindowCentre.y);
    EXPECT_EQ(ran, 1);
    stepFrames(kOpenFrames);
    EXPECT_EQ(first->getParent(), nullptr) << "the tapped window leaves by itself";
    EXPECT_EQ(first->getWinStatusMode(), kWindowClosing);
    tap(kWindowCentre.x, kWindowCentre.y);
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(tutorial->getTutorialWindow(), nullptr);
}

TEST_F(TutorialManagerTest, CoverSwallowsTouchesForTheScreenBelowUntilTakenDown) {
    int pressed = 0;
    hz::Menu* menu = addMenu(*scene);
    menu->addChild(Global::createMenuItem(nullptr, {0, 0, 40, 40}, [&](hz::Node*) { ++pressed; }, {1, 1}, {60, 60}));

    tutorial->modal_entry();
    tutorial->modal_entry();  // twice changes nothing
    EXPECT_NE(tutorial->getChildByTag(TutorialManager::kCoverTag), nullptr);
    tap(60, 60);
    EXPECT_EQ(pressed, 0);

    // Emptying the node takes the dim layer but not the listener.
    tutorial->removeEverything();
    EXPECT_EQ(tutorial->getChildByTag(TutorialManager::kCoverTag), nullptr);
    tap(60, 60);
    EXPECT_EQ(pressed, 0);

    tutorial->modal_remove();
    tap(60, 60);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(tutorial->isCovered());
}

TEST_F(TutorialManagerTest, ClosingStripsWithNoneOpenChangesNothing) {
    tutorial->closeSubWindow();
    EXPECT_EQ(tutorial->getChildrenCount(), 0u);
    hz::Handle<NoticeWindow> strip = openStrip();
    // Its centre stands 22 points above the bottom of what the phone shows.
    EXPECT_FLOAT_EQ(strip->getPosition().y + strip->getWindowPosition().y, visibleOrigin().y + 22);
    tutorial->closeSubWindow();
    tutorial->closeSubWindow();
    stepFrames(kOpenFrames);
    EXPECT_EQ(strip->getParent(), nullptr);
}

TEST_F(TutorialManagerTest, ArrowBobsTwentyPointsAwayByItsAngle) {
    struct Case {
        float angle;
        hz::Vec2 away;
    } cases[] = {{90, {0, 20}},   {45, {0, 20}},   {135, {20, 0}}, {180, {20, 0}},
                 {200, {0, -20}}, {270, {0, -20}}, {0, {-20, 0}},  {300, {-20, 0}}};
    const hz::Vec2 from(100, 200);
    for (const Case& c : cases) {
        hz::Sprite* arrow = TutorialManager::createYajirusiSprite(from, c.angle);
        scene->addChild(arrow);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.angle);
        EXPECT_EQ(arrow->getAnchorPoint(), hz::Vec2(1, 0.5f));
        // Over a whole bob it reaches the far point exactly and never leaves the line.
        hz::Vec2 farthest = from;
        for (int frame = 0; frame < 70; ++frame) {
            stepFrames(1);
            const hz::Vec2 off = arrow->getPosition() - from;
            EXPECT_FLOAT_EQ(c.away.x == 0 ? off.x : off.y, 0) << c.angle;
            if (off.length() > (farthest - from).length()) farthest = arrow->getPosition();
        }
        EXPECT_EQ(farthest, from + c.away) << c.angle;
        arrow->removeFromParent();
    }
}

TEST_F(TutorialManagerTest, PauseAndResumeRunTheRaceActionsWhenSet) {
    tutorial->action_pause();  // nothing set: nothing happens
    std::vector<std::string> calls;
    tutorial->setGamePauseAction([&] { calls.push_back("pause"); });
    tutorial->setGameResumeAction([&] { calls.push_back("resume"); });
    tutorial->action_pause();
    tutorial->action_resume();
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(TutorialManagerTest, WindowTextsComeByStepAndOthersAreEmpty) {
    EXPECT_EQ(TutorialManager::loadMainTutorialTitle(0), "ようこそ\nころころランナーズへ");
    EXPECT_EQ(TutorialManager::loadMainTutorialMsg(33), "以上でチュートリアルは終了です。\nお疲れ様でした。");
    for (int strip : {4, 8, 14, 20, 25, 29, 30, 31, 34, -1, 35}) {
        EXPECT_EQ(TutorialManager::loadMainTutorialTitle(strip), "") << strip;
        EXPECT_EQ(TutorialManager::loadMainTutorialMsg(strip), "") << strip;
    }
}

}  // namespace
