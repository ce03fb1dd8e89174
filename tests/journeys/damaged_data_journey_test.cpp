// Data that cannot be read stops nothing. A returning player whose save file
// of cards, or of the party, is damaged reaches the home screen, is told in
// one notice what was restored from the service's copy or started again, and
// plays on: the login bonus that follows is granted and its save reaches the
// service. A damaged database of the embedded service is kept aside and a new
// one made; the game tells the player and goes home all the same.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>
#include <string>

#include "JourneyFixture.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "scenes/tutorial/TutorialManager.h"
#include "support/Files.h"

namespace {

using namespace journey_test;
using hz::test::readFile;
using hz::test::writeFile;

constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr int kLeaderLevel = 30;

std::string noise(std::size_t size) {
    std::mt19937 random(12);
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(random());
    return bytes;
}

class DamagedDataJourney : public JourneyFixture {
protected:
    // What the tutorial's account step keeps, written here: an account, the
    // save on the device and its copy on the service, with the leader grown
    // to level 30 on both. The tutorial is over, as it is for a player who
    // comes back (its last steps are not built yet).
    void keepAccountAndSave() {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->setIsMainTutorial(false);
        tutorial->removeEverything();
        tutorial->leaveScreen();
        ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
        int finished = -1;
        backend->setConnectFinishCallback([&](int request) { finished = request; });
        ASSERT_TRUE(backend->connect_user_registration());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::user_registration; }, 10));
        Global* global = Global::getInstance();
        global->getUserParam()->searchUserCharacterID(1)->setChLevel(kLeaderLevel);
        ASSERT_TRUE(global->localSave_blocks({SaveBlock::ud, SaveBlock::uc}));
        ASSERT_TRUE(backend->connect_save_user_data());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::save_user_data; }, 10));
        backend->clearCallbacks();
        backend->reset();
        ASSERT_GT(serviceCount("SELECT length(uc) FROM saves"), 0);
        ASSERT_EQ(serviceCount("SELECT length(ul) FROM saves"), 0) << "no login bonus yet";
    }
    // Changes the embedded service's database while the game is stopped.
    bool changeService(const char* sql) {
        sqlite3* db = nullptr;
        const bool done =
            sqlite3_open_v2((data / "service.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }
    // The title, then the home screen with the notice saying `told`.
    void reachHomeTold(const char* told) {
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return shows(told); }, 120)) << "the home screen with the notice: " << told;
        EXPECT_FALSE(driver->showsText("データの読み込みに")) << "no round of fetching the data again";
    }
    // Closes the notice; the login bonus follows and saves to the service.
    void playOn() {
        press(kNoticeOk);
        EXPECT_TRUE(stepUntil([&] { return serviceCount("SELECT length(ul) FROM saves") > 0; }, 10))
            << "the login bonus's save reaches the service";
        EXPECT_EQ(serviceCount("SELECT length(uc) FROM saves"),
                  long(Global::getInstance()->blockText(SaveBlock::uc).size()));
    }
};

TEST_F(DamagedDataJourney, DamagedCardsComeBackFromTheServicesCopy) {
    ASSERT_NO_FATAL_FAILURE(keepAccountAndSave());
    driver.reset();
    const std::string damaged = noise(400);
    writeFile(data / "uc", damaged);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(reachHomeTold("サーバーのデータから\n復元しました。"));
    EXPECT_TRUE(driver->showsText("キャラクターのデータが"));
    EXPECT_TRUE(driver->showsText("Lv.30")) << "the leader as the service kept it";
    EXPECT_EQ(readFile(data / "uc.damaged"), damaged) << "kept aside";
    ASSERT_NO_FATAL_FAILURE(playOn());
}

// A party of random bytes sent the player round the data's download for
// ever. Now it comes back from the service's copy; when that copy is
// damaged too, it is made again of the owned cards.
TEST_F(DamagedDataJourney, ADamagedPartyComesBackOrIsMadeAgain) {
    ASSERT_NO_FATAL_FAILURE(keepAccountAndSave());
    driver.reset();
    writeFile(data / "up", noise(64));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(reachHomeTold("サーバーのデータから\n復元しました。"));
    EXPECT_TRUE(driver->showsText("パーティのデータが"));

    driver.reset();
    writeFile(data / "up", noise(64));
    ASSERT_TRUE(changeService("UPDATE saves SET up = 'not a party'"));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(reachHomeTold("パーティのデータが\n読み込めなかったため、\nはじめの編成に戻しました。"));
    EXPECT_TRUE(driver->showsText("Lv.30")) << "the first owned card leads";
    EXPECT_EQ(readFile(data / "up.damaged.2").size(), 64u) << "each damaged file kept";
    EXPECT_EQ(readFile(data / "up.damaged.3").size(), 11u) << "the service's copy too";
    ASSERT_NO_FATAL_FAILURE(playOn());
}

// The service's database and the cards both damaged: the service starts on a
// new database, where the device's account is unknown, so the cards cannot
// come back from it and start again; one notice says both.
TEST_F(DamagedDataJourney, ADamagedServiceDatabaseIsKeptAsideAndANewOneMade) {
    ASSERT_NO_FATAL_FAILURE(keepAccountAndSave());
    driver.reset();
    const std::string database = noise(8192);
    writeFile(data / "service.db", database);
    writeFile(data / "uc", noise(400));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(reachHomeTold("サーバーのデータは\n新しく作り直し、"));
    EXPECT_TRUE(driver->showsText("キャラクターは\n初期状態に戻しました。"));
    EXPECT_TRUE(driver->showsText("Lv.1")) << "the starter cards";
    EXPECT_EQ(readFile(data / "service.db.damaged"), database);
    EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM accounts"), 0) << "the service is new";
    press(kNoticeOk);
    driver->frames(120);
    EXPECT_TRUE(hz::Director::get().getRunningScene() != nullptr);
}

}  // namespace
