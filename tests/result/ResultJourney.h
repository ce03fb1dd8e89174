// What the result's journeys share, beyond the race journeys': a new run of
// the game on the same data (as after a kill), a course entered from the
// tournament's map by touch and the result's score phase.
// The game is started anew for each journey, as a new run of the process.
#pragma once

#include <string>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "input/MenuItem.h"
#include "race/result/GoalResult.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "race/tournament/TounamentSelectScene.h"
#include "race_journeys/RaceJourney.h"
#include "support/ServiceDatabase.h"

namespace result_journey {
using namespace race_journey;

class ResultJourney : public RaceJourney {
protected:
    // Starts the game on the data folder, as a new run of the process does:
    // no tutorial of the last run stands either.
    void launch() override {
        TutorialManager::getInstance()->removeEverything();
        TutorialManager::getInstance()->setIsSubTutorial(false);
        RaceJourney::launch();
    }
    // The game killed and started again on the same data, to its home screen.
    void launchAgain() {
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 600, 10)) << "the home screen";
        ASSERT_NO_FATAL_FAILURE(idleHome());
    }

    // Home → 大会 → the course's button on the map → 次へ → start, by touch.
    void enterCourse(int index) {
        press({271, 568 - 162});  // 大会
        ASSERT_TRUE(stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) << "the map";
        passHints();
        TounamentSelectScene* map = shown<TounamentSelectScene>();
        ASSERT_NE(map, nullptr);
        hz::MenuItemSprite* button = courseButton(*map, index);
        ASSERT_NE(button, nullptr) << "course " << index << " is on the map";
        press(centreOf(button));
        driver->frames(30);
        press({230, 34});  // next
        ASSERT_TRUE(stepUntil([&] { return shown<TounamentParticipationScene>() != nullptr; }, 5)) << "the entry";
        passHints();
        press({160, 34});  // start
        ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 60, 10)) << "the race";
    }
    static hz::MenuItemSprite* courseButton(TounamentSelectScene& map, int index) {
        for (const hz::Handle<hz::Node>& child : map.getStageMenu()->getChildren()) {
            auto* button = dynamic_cast<hz::MenuItemSprite*>(child.get());
            auto* progress = button ? dynamic_cast<UserStageInfo*>(button->getUserObject()) : nullptr;
            if (progress && progress->getStageIndex() == index) return button;
        }
        return nullptr;
    }

    // The result's score phase with its panel built.
    GoalResult* scorePhase() {
        GoalResult* shownResult = nullptr;
        stepUntil(
            [&] {
                shownResult = result();
                return shownResult && shownResult->getPhase() == 1 && shownResult->getChildren().size() > 3;
            },
            30, 5);
        return shownResult;
    }
};

}  // namespace result_journey
