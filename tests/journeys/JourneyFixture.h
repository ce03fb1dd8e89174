// The real game, its Java activity and its embedded service on a data folder
// of the test's own, played through the driver: launched again as a new run of
// the process would be, stepped until the screen a journey waits for is there,
// and tapped where a player taps. The way a new player goes from the title to
// the home screen is here once.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Driver.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "files/KeyValueStore.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "support/ServiceDatabase.h"

namespace journey_test {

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
        launch();
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(data);
    }

    // Starts the game on the data folder, as a new run of the process does.
    void launch() {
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

    // Steps a frame at a time until `holds`, for at most `seconds` of game time.
    bool stepUntil(const std::function<bool()>& holds, int seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (holds()) return true;
            driver->frames(1);
        }
        return holds();
    }
    // The screen shows `text` and no scene change is under way.
    bool shows(const char* text) { return !hz::Director::get().isInTransition() && driver->showsText(text); }
    void press(hz::Vec2 at) {
        driver->tap(at);
        driver->frames(6);
    }
    // The first run as a player plays it, to the home screen with the welcome.
    // A legal page has slid in: its accept button takes taps.
    bool pageOpened() {
        return stepUntil([&] { return driver->takesTapAt(kAccept); }, 2);
    }
    void reachHome() {
        ASSERT_NO_FATAL_FAILURE(reachNamePage());
        ASSERT_NO_FATAL_FAILURE(typeName("かえってきた"));
        for (const char* page : {kTerms, kPrivacy}) {
            ASSERT_TRUE(shows(page) && pageOpened()) << page;
            press(kAccept);
        }
        ASSERT_TRUE(stepUntil([&] { return shows(kWelcome); }, 5)) << "the home screen with the tutorial's welcome";
    }
    // Splash, title and download, up to the name page.
    void reachNamePage() {
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return shows(kNamePrompt); }, 120)) << "the name page after the download";
    }
    void typeName(const std::string& name) {
        driver->tap(kNameBox);
        const std::string typed = driver->execute("type " + name);
        ASSERT_EQ(typed.rfind("{\"ok\":true", 0), 0u) << typed;
        press(kNameOk);
    }

    std::filesystem::path data;
    std::unique_ptr<playtest::Driver> driver;
};

}  // namespace journey_test
