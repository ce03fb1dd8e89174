// What the journeys into a race by the tournament and the event share: a
// player past the main tutorial on an idle home screen, the screens of the
// road found in the running scene, a race played to its end and the
// result's phases gone through to the home screen. With HZ_SHOTS set to a
// folder, each screen on the way is also pictured there.
#pragma once

#include <cstdlib>
#include <string>

#include "race/result/GoalResult.h"
#include "race_journeys/RaceJourney.h"
#include "team/cards/LevelUpWindow.h"

namespace event_journey {

using race_journey::RaceJourney;

constexpr hz::Vec2 kTournamentButton{271, 568 - 162};
constexpr hz::Vec2 kEventButton{271, 568 - 210};
constexpr hz::Vec2 kBack{28, 568 - 80};
constexpr hz::Vec2 kNoticeOk{160, 224};

template <class Screen>
Screen* shown() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}

// The first child of `parent`, at any depth, that is a `T`.
template <class T>
T* findIn(hz::Node* parent) {
    if (!parent) return nullptr;
    for (const hz::Handle<hz::Node>& child : parent->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child.get())) return found;
        if (T* deeper = findIn<T>(child.get())) return deeper;
    }
    return nullptr;
}

class EventJourney : public RaceJourney {
protected:
    void shot(const std::string& name) {
        const char* folder = std::getenv("HZ_SHOTS");
        if (!folder || !*folder) return;
        const std::string answer = driver->execute("shot " + std::string(folder) + "/" + name + ".png");
        EXPECT_EQ(answer.rfind("{\"ok\":true", 0), 0u) << answer;
    }
    // The home screen of a player past the main tutorial, with its popups closed.
    void reachIdleHome() {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->setIsMainTutorial(false);
        tutorial->removeEverything();
        tutorial->modal_remove();
        tutorial->leaveScreen();
        hz::Director::get().replaceScene(HomeScene::createScene());
        driver->frames(120);
        ASSERT_NO_FATAL_FAILURE(waitForIdleHome());
    }
    // The home screen with its popups closed.
    void waitForIdleHome() {
        ASSERT_TRUE(stepUntil(
            [&] {
                HomeScene* home = shown<HomeScene>();
                if (home && home->isIdle()) return true;
                if (home && home->getChildScreen(HomeScene::ChildScreen::Character)) {
                    press({28, 500});
                    driver->frames(30);
                    return false;
                }
                // The login bonus, the notices and the service's word each close at one of these.
                for (hz::Vec2 at : {hz::Vec2{300, 490}, hz::Vec2{290, 475}, hz::Vec2{160, 240}}) press(at);
                driver->frames(30);
                return false;
            },
            120, 10))
            << "the home screen, idle";
    }
    // Sub-tutorial hints: a tap on each page.
    void passHints() {
        TutorialManager* tutorial = TutorialManager::getInstance();
        for (int i = 0; i < 20 && tutorial->getIsSubTutorial(); ++i) {
            driver->frames(20);
            press(race_journey::kWindow);
        }
        driver->frames(20);
    }
    // Taps the centre of `node` where the screen shows it.
    void pressNode(hz::Node* node) {
        ASSERT_NE(node, nullptr);
        const hz::Rect box = node->getBoundingBox();
        press(node->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    }
    // Plays the race to its goal (or its game over).
    void playToTheEnd() {
        int cooldown = 0;
        ASSERT_TRUE(stepUntil(
            [&] {
                picojson::object r = race();
                if (flag(r, "goal") || flag(r, "gameOver")) return true;
                playAPass(cooldown);
                cooldown -= 10;
                return false;
            },
            300, 10))
            << "the race ends";
    }
    GoalResult* result() {
        return TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
    }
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
