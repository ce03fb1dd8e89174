// The tutorial's race where the party or the course cannot give a step what
// it waits for: each step then moves on, or lets the race run, by itself.
#include <gtest/gtest.h>

#include "data/master/CharacterParameter.h"
#include "data/save/Global.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/skills/SkilManager.h"
#include "scenes/StartupFixture.h"
#include "scenes/tutorial/TutorialManager.h"

namespace {

using startup_test::StartupFixture;

// The cases run on a live tutorial race. SetUp walks the main tutorial to its race, goTo steps on
// to the lesson under test, the case takes away what that lesson waits for, and tapWindow
// dismisses its window. The checks then read the step reached and whether StageManager still holds
// the race in its interval.
class TutorialRaceTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // Without a prepared game `tutorial` stays null, so TearDown tests the same flag before
        // using it.
        if (!prepared) return;
        loadPlayer();
        runScene();
        tutorial = TutorialManager::getInstance();
        tutorial->startMainTutorial();
        tutorial->nextMainScene();
        tutorial->nextMainScene();  // step 2 starts the tutorial race
        ASSERT_TRUE(pumpUntil([] { return TestRun::running() && TestRun::running()->isSetUp(); }, 900));
    }
    void TearDown() override {
        if (prepared) {
            // The manager is a singleton: windows or a running main tutorial left here would reach
            // the next test in the process.
            tutorial->removeEverything();
            tutorial->modal_remove();
            tutorial->setIsMainTutorial(false);
        }
        StartupFixture::TearDown();
    }
    // Goes forward only: a step already reached or passed just runs the ten frames.
    void goTo(int step) {
        while (tutorial->getMainTutorialStep() < step) tutorial->nextMainScene();
        stepFrames(10);
    }
    // Taps the window of the current step away once it has opened.
    void tapWindow() {
        stepFrames(10);
        tap(160, 284);
        stepFrames(10);
    }
    CharacterManager* team() { return CharacterManager::getInstance(); }

    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialRaceTest, WithoutASkillAtTheFirstSubTheFirstRacerWithOneIsFilled) {
    goTo(13);
    Character* sub = team()->getPlayerTeamPartyCharacter(2);
    ASSERT_NE(sub, nullptr);
    sub->setSkil(nullptr);
    tapWindow();
    EXPECT_TRUE(tutorial->isSelectedTutorial(14));
    // Slot 2 was emptied above, so the fill should fall to slot 0.
    Character* ace = team()->getPlayerTeamPartyCharacter(0);
    ASSERT_NE(ace->getSkil(), nullptr);
    EXPECT_TRUE(ace->getSkil()->isActivation());
    EXPECT_TRUE(StageManager::getInstance()->isInterval()) << "the lesson waits for the skill";
}

TEST_F(TutorialRaceTest, WithNoSkillAtAllTheRaceRunsOn) {
    goTo(13);
    for (int slot = 0; slot < CharacterManager::kTeamSize; ++slot)
        if (Character* racer = team()->getPlayerTeamPartyCharacter(slot)) racer->setSkil(nullptr);
    tapWindow();
    EXPECT_TRUE(tutorial->isSelectedTutorial(14));
    EXPECT_FALSE(StageManager::getInstance()->isInterval());
}

TEST_F(TutorialRaceTest, APartyThatCannotChainToTheTopRunsOnToTheGoal) {
    goTo(19);
    tutorial->closeSubWindow();  // the strips of the earlier lessons, closed by their reports
    // Set by hand, so the last interval check shows that the hold ended after this point.
    StageManager::getInstance()->setIsInterval(true);
    // No racer may suit the ground: on type 0 they all get 1, on type 2 they all get 0.
    const int ground = int(StageManager::getInstance()->getStageCourseType());
    for (int slot = 0; slot < CharacterManager::kTeamSize; ++slot)
        if (Character* racer = team()->getPlayerTeamPartyCharacter(slot))
            racer->getChParam()->setSuitableNo(ground == 0 ? 1 : 0);
    tapWindow();
    EXPECT_TRUE(tutorial->isSelectedTutorial(20));
    EXPECT_FALSE(StageManager::getInstance()->isInterval());
    EXPECT_EQ(tutorial->getInstructionWindow(), nullptr);
}

TEST_F(TutorialRaceTest, AStepWhoseAwaitedThingWasNotPlacedMovesOn) {
    // Ascending, as goTo cannot go back; moving on from 9 already lands on 10.
    for (int step : {9, 10, 11}) {
        goTo(step);
        tutorial->setAwaitedPlaced(false);
        tapWindow();
        EXPECT_TRUE(tutorial->isSelectedTutorial(step + 1)) << step;
    }
}

}  // namespace
