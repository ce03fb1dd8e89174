// What the team journeys share: the real game, its Java activity and its
// service, with a player who has passed the main tutorial and has an account;
// the home screen, idle, from which every journey starts by touch; the
// screens on top of it; and the service's copy of the player's save, which
// each saved change must reach.
// Each journey is a program of its own, since a process keeps one game.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "data/save/SaveFiles.h"
#include "journeys/JourneyFixture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"

namespace team_journey {

using Child = HomeScene::ChildScreen;

// The home screen's buttons and the first face below it (design points).
inline constexpr hz::Vec2 kPartyButton{271, 568 - 258};
inline constexpr hz::Vec2 kGachaButton{271, 568 - 306};
inline constexpr hz::Vec2 kAlbumsButton{80, 568 - 110};
inline constexpr hz::Vec2 kReactionsButton{28, 568 - 110};
inline constexpr hz::Vec2 kFirstFace{75, 80};

class TeamJourney : public journey_test::JourneyFixture {
protected:
    UserParameter& user() { return *Global::getInstance()->getUserParam(); }
    ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }

    // A new player's first run to the home screen; the tutorial then counts
    // as finished (its last steps make the account, as here), `prepare`
    // gives the player what the journey spends, and the device and the
    // service both keep that save. Ends on the home screen, idle.
    void reachIdleHome(const std::function<void(UserParameter&)>& prepare) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->setIsMainTutorial(false);
        tutorial->removeEverything();
        tutorial->modal_remove();
        tutorial->leaveScreen();
        int finished = -1;
        backend().setConnectFinishCallback([&](int request) { finished = request; });
        ASSERT_TRUE(backend().connect_user_registration());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::user_registration; }, 10));
        if (prepare) prepare(user());
        ASSERT_TRUE(Global::getInstance()->localSave_blocks({SaveBlock::ud}));
        ASSERT_TRUE(Global::getInstance()->localSave_all_user_data());
        ASSERT_TRUE(backend().connect_save_user_data());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::save_user_data; }, 10));
        backend().clearCallbacks();
        backend().reset();
        hz::Director::get().replaceScene(HomeScene::createScene());
        driver->frames(120);
        ASSERT_TRUE(stepUntil(
            [&] {
                HomeScene* shownHome = home();
                if (shownHome && shownHome->isIdle()) return true;
                // A tap that met the standing picture opened its card's page: back.
                if (shownHome && shownHome->getChildScreen(Child::Character)) {
                    press({28, 500});
                    driver->frames(30);
                    return false;
                }
                // The login bonus and the notices each close at one of these.
                for (hz::Vec2 at : {hz::Vec2{300, 490}, hz::Vec2{290, 475}, hz::Vec2{160, 240}}) press(at);
                driver->frames(30);
                return false;
            },
            120))
            << "the home screen, idle";
        ASSERT_TRUE(savedEverywhere());
    }

    // The running scene's home screen, when no scene change is under way.
    HomeScene* home() {
        hz::Scene* scene = hz::Director::get().getRunningScene();
        if (!scene || hz::Director::get().isInTransition()) return nullptr;
        for (const hz::Handle<hz::Node>& child : scene->getChildren())
            if (auto* screen = dynamic_cast<HomeScene*>(child.get())) return screen;
        return nullptr;
    }
    template <class Screen>
    Screen* child(Child which) {
        HomeScene* shownHome = home();
        return shownHome ? dynamic_cast<Screen*>(shownHome->getChildScreen(which)) : nullptr;
    }
    // Taps a home button and waits for its screen to be up and slid in, its
    // hints read.
    template <class Screen>
    Screen* open(hz::Vec2 at, Child which) {
        press(at);
        if (!stepUntil([&] { return child<Screen>(which) != nullptr; }, 3)) return nullptr;
        driver->frames(40);
        passHints();
        return child<Screen>(which);
    }
    // A screen's one-time hints, as a player reads them: a tap on each page.
    void passHints(const std::string& name = "") {
        TutorialManager* tutorial = TutorialManager::getInstance();
        for (int page = 0; page < 20 && tutorial->getIsSubTutorial(); ++page) {
            driver->frames(20);
            if (page == 0 && !name.empty()) shot(name + "-hint");
            press(journey_test::kWindow);
        }
        driver->frames(20);
    }
    bool homeIdle() {
        HomeScene* shownHome = home();
        return shownHome && shownHome->isIdle();
    }

    // The service has answered the last save (or nothing was asked).
    bool serviceDone() { return !backend().getIsConnect(); }
    // The player's records as they stand are in the device's files and in
    // the service's copy, once the service has answered.
    bool savedEverywhere() {
        if (!stepUntil([&] { return serviceDone(); }, 10)) return false;
        bool saved = true;
        for (SaveBlock block :
             {SaveBlock::ud, SaveBlock::up, SaveBlock::uba, SaveBlock::uc, SaveBlock::ui, SaveBlock::umm}) {
            const std::string records = Global::getInstance()->blockText(block);
            const char* name = saveFileName(block);
            if (SaveFiles::read(name).text != records) {
                ADD_FAILURE() << "the device's \"" << name << "\" is not the records'";
                saved = false;
            }
            if (serviceBlock(name) != records) {
                ADD_FAILURE() << "the service's \"" << name << "\" is not the records'";
                saved = false;
            }
        }
        return saved;
    }
    std::string serviceBlock(const char* column) const {
        std::string text;
        sqlite3* db = nullptr;
        const std::string sql = std::string("SELECT ") + column + " FROM saves";
        if (sqlite3_open_v2((data / "service.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &row, nullptr) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW)
                if (const unsigned char* value = sqlite3_column_text(row, 0))
                    text = reinterpret_cast<const char*>(value);
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return text;
    }

    // A picture of the screen as it stands, into the folder named by
    // HZ_JOURNEY_SHOTS when it is set, to be looked at.
    void shot(const std::string& name) {
        const char* folder = std::getenv("HZ_JOURNEY_SHOTS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(driver->shot((std::filesystem::path(folder) / (name + ".png")).string())) << name;
    }
};

}  // namespace team_journey
