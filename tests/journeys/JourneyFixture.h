// The real game, its Java activity and its embedded service on a data folder
// of the test's own, played through the driver: launched again as a new run of
// the process would be, stepped until the screen a journey waits for is there,
// and tapped where a player taps. What every journey shares is here once: a
// new player's way from the title to the home screen, the main tutorial left
// behind, the home screen with its popups closed, an account on the service,
// a screen's hints read and the shots of the screens on the way (written to
// the folder named by HZ_JOURNEY_SHOTS, when it is set).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Driver.h"
#include "Play.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "scene/Director.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "support/EngineFixture.h"
#include "support/Screens.h"
#include "support/ServiceDatabase.h"

namespace journey_test {

using hz::test::centreOf;
using hz::test::childOf;
using hz::test::findIn;
using hz::test::shown;

inline constexpr hz::Vec2 kAnywhere{160, 300};
inline constexpr hz::Vec2 kNameBox{165, 284};
inline constexpr hz::Vec2 kNameOk{160, 194};
inline constexpr hz::Vec2 kAccept{228, 39};
inline constexpr hz::Vec2 kDecline{92, 39};
inline constexpr hz::Vec2 kWindow{160, 284};
inline constexpr const char* kNamePrompt = "プレイヤー名を入力してください";
inline constexpr const char* kTerms = "【サンプル】利用規約";
inline constexpr const char* kPrivacy = "【サンプル】プライバシーポリシー";
inline constexpr const char* kWelcome = "ころころランナーズへ";

class JourneyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data =
            std::filesystem::temp_directory_path() / ("hz-journey-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        ASSERT_NO_FATAL_FAILURE(launch());
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(data);
    }

    // Starts the game on the data folder, as a new run of the process does.
    virtual void launch() {
        driver.reset();
        // What a new process has not: the client of the last run and the settings read then.
        ZUZAzuvaveManager::purgeInstance();
        hz::KeyValueStore::get().reset();
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = hz::test::contentPackagePath();
        driver = std::make_unique<playtest::Driver>(options);
        ASSERT_TRUE(driver->start()) << driver->error();
    }
    // A count out of the embedded service's database.
    long serviceCount(const char* sql) const { return hz::test::serviceCount(data / "service.db", sql); }
    // The sessions the embedded service has opened: one a login.
    long sessions() const { return serviceCount("SELECT COUNT(*) FROM sessions"); }

    // Steps `every` frames at a time until `holds`, for at most `seconds` of game time.
    bool stepUntil(const std::function<bool()>& holds, int seconds, int every = 1) {
        return playtest::stepUntil(*driver, holds, seconds, every);
    }
    // The screen shows `text` and no scene change is under way.
    bool shows(const char* text) { return playtest::shows(*driver, text); }
    void press(hz::Vec2 at) { playtest::press(*driver, at); }
    // The first run as a player plays it, to the home screen with the welcome.
    // A legal page has slid in: its accept button takes taps.
    bool pageOpened() {
        return stepUntil([&] { return driver->takesTapAt(kAccept); }, 2);
    }
    void reachHome() {
        ASSERT_NO_FATAL_FAILURE(reachNamePage());
        ASSERT_NO_FATAL_FAILURE(typeName(playerName));
        // The terms and the privacy policy, each accepted once it has opened.
        for (const char* page : {kTerms, kPrivacy}) {
            ASSERT_TRUE(stepUntil([&] { return shows(page) && driver->takesTapAt(kAccept); }, 10)) << page;
            press(kAccept);
        }
        ASSERT_TRUE(stepUntil([&] { return shows(kWelcome); }, 5)) << "the home screen with the tutorial's welcome";
    }
    // Splash, title and download, up to the name page.
    void reachNamePage() {
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        // The download retries a failed archive after a wait of wall time: a
        // loaded machine may need more game time than a quiet one.
        ASSERT_TRUE(stepUntil([&] { return shows(kNamePrompt); }, 600, 10)) << "the name page after the download";
    }
    void typeName(const std::string& name) {
        driver->tap(kNameBox);
        const std::string typed = driver->execute("type " + name);
        ASSERT_EQ(typed.rfind("{\"ok\":true", 0), 0u) << typed;
        press(kNameOk);
    }

    // Taps the centre of `node` where the screen shows it.
    void pressNode(hz::Node* node) {
        ASSERT_NE(node, nullptr);
        press(centreOf(node));
    }
    // A picture of the screen as it stands, into the folder named by
    // HZ_JOURNEY_SHOTS when it is set, to be looked at.
    void shot(const std::string& name) {
        const char* folder = std::getenv("HZ_JOURNEY_SHOTS");
        if (!folder || !*folder) return;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(driver->shot((std::filesystem::path(folder) / (name + ".png")).string())) << name;
    }

    UserParameter& user() { return *Global::getInstance()->getUserParam(); }
    ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
    // The running scene's home screen, when no scene change is under way.
    HomeScene* home() { return shown<HomeScene>(); }
    bool homeIdle() {
        HomeScene* shownHome = home();
        return shownHome && shownHome->isIdle();
    }

    // The player counts as past the main tutorial: its windows and cover go.
    void leaveMainTutorial() {
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->setIsMainTutorial(false);
        tutorial->removeEverything();
        tutorial->modal_remove();
        tutorial->leaveScreen();
    }
    // A new player's first run to the home screen, past the main tutorial,
    // with its popups closed.
    void reachIdleHome() {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        ASSERT_NO_FATAL_FAILURE(idleHome());
    }
    // The home screen of a player past the main tutorial, built anew, with
    // its popups closed.
    void idleHome() {
        ASSERT_NO_FATAL_FAILURE(leaveMainTutorial());
        ASSERT_NO_FATAL_FAILURE(openIdleHome());
    }
    // The home screen built anew, with its popups closed.
    void openIdleHome() {
        hz::Director::get().replaceScene(HomeScene::createScene());
        driver->frames(120);
        ASSERT_NO_FATAL_FAILURE(waitForIdleHome());
    }
    // The home screen with its popups closed.
    void waitForIdleHome() {
        ASSERT_TRUE(stepUntil(
            [&] {
                HomeScene* shownHome = home();
                if (shownHome && shownHome->isIdle()) return true;
                // A tap that met the standing picture opened its card's page: back.
                if (shownHome && shownHome->getChildScreen(HomeScene::ChildScreen::Character)) {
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
    // An account on the service, which holds the device's data from now on;
    // `prepare` first gives the player what the journey spends, saved on the
    // device.
    void keepAccount(const std::function<void(UserParameter&)>& prepare = nullptr) {
        int finished = -1;
        backend().setConnectFinishCallback([&](int request) { finished = request; });
        ASSERT_TRUE(backend().connect_user_registration());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::user_registration; }, 10));
        if (prepare) {
            prepare(user());
            ASSERT_TRUE(Global::getInstance()->localSave_blocks({SaveBlock::ud}));
            ASSERT_TRUE(Global::getInstance()->localSave_all_user_data());
        }
        ASSERT_TRUE(backend().connect_save_user_data());
        ASSERT_TRUE(stepUntil([&] { return finished == ZUZAzuvaveManager::save_user_data; }, 10));
        backend().clearCallbacks();
        backend().reset();
        driver->frames(60);
    }
    // A screen's one-time hints, as a player reads them: a tap on each page
    // (the first pictured as `name`-hint, when a name is given).
    void passHints(const std::string& name = "") {
        TutorialManager* tutorial = TutorialManager::getInstance();
        for (int page = 0; page < 20 && tutorial->getIsSubTutorial(); ++page) {
            driver->frames(20);
            if (page == 0 && !name.empty()) shot(name + "-hint");
            press(kWindow);
        }
        driver->frames(20);
    }

    std::filesystem::path data;
    std::unique_ptr<playtest::Driver> driver;
    // The name a new player types on the name page.
    std::string playerName = "かえってきた";
};

}  // namespace journey_test
