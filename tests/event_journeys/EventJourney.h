// What the journeys into a race by the tournament and the event share, beyond
// the race journeys': a race played to its end and the result's phases gone
// through to the home screen. With HZ_JOURNEY_SHOTS set to a folder, each
// screen on the way is also pictured there.
#pragma once

#include <string>

#include "race_journeys/RaceJourney.h"
#include "team/cards/LevelUpWindow.h"

namespace event_journey {

using race_journey::RaceJourney;

constexpr hz::Vec2 kTournamentButton{271, 568 - 162};
constexpr hz::Vec2 kEventButton{271, 568 - 210};
constexpr hz::Vec2 kBack{28, 568 - 80};
constexpr hz::Vec2 kNoticeOk{160, 224};

using journey_test::findIn;
using journey_test::shown;

class EventJourney : public RaceJourney {
protected:
    // The score phase once it stands, with a level-up notice closed; then next.
    void leaveTheScore(const std::string& shotName) {
        ASSERT_TRUE(stepUntil(
            [&] { return result() && result()->getPhase() == 1 && result()->getChildren().size() > 3; }, 30, 5))
            << "the score";
        driver->frames(90);
        shot(shotName);
        if (auto* levelUp = dynamic_cast<LevelUpWindow*>(result()->getWindow())) {
            // A level-up: its window closes on its own button.
            driver->frames(30);
            pressNode(levelUp->getConfirmButton());
            driver->frames(20);
        }
        driver->frames(30);
        press({220, 284 - 150});
        ASSERT_TRUE(stepUntil([&] { return !result() || result()->getPhase() >= 2; }, 10, 5)) << "the gains";
    }
    // From the gains on to the home screen; `atPhase` runs once each frame
    // step while the result shows phase 3 and answers whether it acted.
    void throughToHome(const std::function<bool(GoalResult&)>& atPhase3) {
        ASSERT_TRUE(stepUntil(
            [&] {
                if (!TestRun::running()) return true;
                GoalResult* r = result();
                if (TutorialManager::getInstance()->getIsSubTutorial()) {
                    press(race_journey::kWindow);  // the album hint
                } else if (r && r->getPhase() == 2) {
                    press({160, 284 - 118 + 50}), press({160, 284 - 188 + 50});
                } else if (r && r->getPhase() == 3) {
                    if (!atPhase3(*r)) press({234, 31});
                } else if (r && r->getPhase() == 4) {
                    press(kNoticeOk);  // the device holds it; the service's word
                }
                driver->frames(20);
                return false;
            },
            90, 10))
            << "home after the save";
        ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 10));
    }
};

}  // namespace event_journey
