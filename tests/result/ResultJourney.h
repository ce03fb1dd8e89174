// What the result's journeys share: the race journeys' player and its way
// home, a player past the main tutorial with an account on the service, a
// new run of the game on the same data (as after a kill), the screens of
// the running scene, the result itself, and the shots of each of its steps
// (written to the folder named by HZ_RESULT_SHOTS, when it is set).
// The game is started anew for each journey, as a new run of the process.
#pragma once

#include <cstdlib>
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

template <class Screen>
Screen* shown() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}

template <class Child>
Child* childOf(hz::Node* parent) {
    if (!parent) return nullptr;
    for (const hz::Handle<hz::Node>& node : parent->getChildren())
        if (auto* child = dynamic_cast<Child*>(node.get())) return child;
    return nullptr;
}

// The centre of a node on the screen.
inline hz::Vec2 centreOf(hz::Node* node) {
    const hz::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
}

class ResultJourney : public RaceJourney {
protected:
    UserParameter& user() { return *Global::getInstance()->getUserParam(); }
    GoalResult* result() {
        return TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
    }
    long serviceCount(const char* sql) const { return hz::test::serviceCount(data / "service.db", sql); }

    void shot(const std::string& name) {
        if (const char* folder = std::getenv("HZ_RESULT_SHOTS"))
            driver->shot(std::string(folder) + "/" + name + ".png");
    }

    void SetUp() override {
        data =
            std::filesystem::temp_directory_path() / ("hz-result-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        ASSERT_NO_FATAL_FAILURE(launch());
    }
    // Starts the game on the data folder, as a new run of the process does.
    void launch() {
        driver.reset();
        // What a new process has not: the client of the last run and the settings read then.
        ZUZAzuvaveManager::purgeInstance();
        hz::KeyValueStore::get().reset();
        TutorialManager::getInstance()->removeEverything();
        TutorialManager::getInstance()->setIsSubTutorial(false);
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = hz::test::contentPackagePath();
        driver = std::make_unique<playtest::Driver>(options);
        ASSERT_TRUE(driver->start()) << driver->error();
    }
    // The game killed and started again on the same data, to its home screen.
    void launchAgain() {
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 600, 10)) << "the home screen";
        ASSERT_NO_FATAL_FAILURE(idleHome());
    }

    // The home screen of a player past the main tutorial, with its popups closed.
    void reachIdleHome() {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        ASSERT_NO_FATAL_FAILURE(idleHome());
    }
    void idleHome() {
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->setIsMainTutorial(false);
        tutorial->removeEverything();
        tutorial->modal_remove();
        tutorial->leaveScreen();
        hz::Director::get().replaceScene(HomeScene::createScene());
        driver->frames(120);
        ASSERT_TRUE(stepUntil(
            [&] {
                HomeScene* home = shown<HomeScene>();
                if (home && home->isIdle()) return true;
                // A tap that met the standing picture opened its card's page: back.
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

    // An account on the service, which holds the device's data from now on.
    void keepAccount() {
        ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
        int finished = -1;
        backend->setConnectFinishCallback([&](int request) { finished = request; });
        ASSERT_TRUE(backend->connect_user_registration());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::user_registration; }, 10));
        ASSERT_TRUE(backend->connect_save_user_data());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::save_user_data; }, 10));
        backend->clearCallbacks();
        backend->reset();
        driver->frames(60);
    }

    // Sub-tutorial hints: a tap on each page.
    void passHints() {
        TutorialManager* tutorial = TutorialManager::getInstance();
        for (int i = 0; i < 20 && tutorial->getIsSubTutorial(); ++i) {
            driver->frames(20);
            press(kWindow);
        }
        driver->frames(20);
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

    // The race journeys' player to the goal or a game over.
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
            240, 10));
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
