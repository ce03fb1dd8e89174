// What the team journeys share, beyond every journey's: a player who has
// passed the main tutorial and has an account, on the home screen, idle,
// from which every journey starts by touch; the screens on top of it; and
// the service's copy of the player's save, which each saved change must
// reach.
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
    // A new player's first run to the home screen; the tutorial then counts
    // as finished (its last steps make the account, as here), `prepare`
    // gives the player what the journey spends, and the device and the
    // service both keep that save. Ends on the home screen, idle.
    void reachIdleHome(const std::function<void(UserParameter&)>& prepare) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        ASSERT_NO_FATAL_FAILURE(leaveMainTutorial());
        ASSERT_NO_FATAL_FAILURE(keepAccount(prepare));
        ASSERT_NO_FATAL_FAILURE(openIdleHome());
        ASSERT_TRUE(savedEverywhere());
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
};

}  // namespace team_journey
