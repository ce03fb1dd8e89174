// What the race journeys share: the real game, its Java activity and its
// service driven by touch; a new player's way home; the race's statistics;
// and the thumb of a player who relieves a tired lead and fires ready skills.
// Each journey is a program of its own, since a process keeps one game.
#pragma once

#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "Driver.h"
#include "core/Object.h"
#include "race/TestRun.h"
#include "scene/Director.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "support/EngineFixture.h"

namespace race_journey {

constexpr hz::Vec2 kAnywhere{160, 300};
constexpr hz::Vec2 kWindow{160, 284};
constexpr hz::Vec2 kPauseButton{28, 538};
constexpr hz::Vec2 kAccept{228, 39};
constexpr float kFaceX = 302;
constexpr float kFaceBottom = 105.5f;
constexpr float kFaceStep = 51;

inline float faceY(double place) { return kFaceBottom + kFaceStep * float(place); }

class RaceJourney : public ::testing::Test {
protected:
    void SetUp() override {
        data =
            std::filesystem::temp_directory_path() / ("hz-race-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = hz::test::contentPackagePath();
        driver = std::make_unique<playtest::Driver>(options);
        ASSERT_TRUE(driver->start()) << driver->error();
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(data);
    }

    bool stepUntil(const std::function<bool()>& holds, int seconds, int every = 1) {
        for (int frame = 0; frame < seconds * 60; frame += every) {
            if (holds()) return true;
            driver->frames(every);
        }
        return holds();
    }
    bool shows(const char* text) { return !hz::Director::get().isInTransition() && driver->showsText(text); }
    void press(hz::Vec2 at) {
        driver->tap(at);
        driver->frames(6);
    }
    // A tutorial window: waits for it, lets it open, taps it away.
    bool tapWindow(const char* title, int seconds = 30) {
        if (!stepUntil([&] { return shows(title); }, seconds, 5)) return false;
        driver->frames(12);
        press(kWindow);
        return true;
    }
    void reachHome() {
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        // The download retries a failed archive after a wait of wall time: a
        // loaded machine may need more game time than a quiet one.
        ASSERT_TRUE(stepUntil([&] { return shows("プレイヤー名を入力してください"); }, 600, 10)) << "the name page";
        driver->tap({165, 284});
        ASSERT_EQ(driver->execute("type はしる").rfind("{\"ok\":true", 0), 0u);
        press({160, 194});
        // The terms and the privacy policy, each accepted once it has opened.
        for (const char* page : {"【サンプル】利用規約", "【サンプル】プライバシーポリシー"}) {
            ASSERT_TRUE(stepUntil([&] { return shows(page) && driver->takesTapAt(kAccept); }, 10)) << page;
            press(kAccept);
        }
        ASSERT_TRUE(stepUntil([&] { return shows("ころころランナーズへ"); }, 5)) << "the home screen";
    }
    // The race's figures of the statistics.
    picojson::object race() {
        picojson::value stats;
        picojson::parse(stats, driver->statsJson());
        const picojson::value& r = stats.get("race");
        return r.is<picojson::object>() ? r.get<picojson::object>() : picojson::object();
    }
    static double num(const picojson::object& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->second.is<double>() ? it->second.get<double>() : -1;
    }
    static bool flag(const picojson::object& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->second.is<bool>() && it->second.get<bool>();
    }
    picojson::array team(const picojson::object& r) {
        auto it = r.find("team");
        return it == r.end() ? picojson::array() : it->second.get<picojson::array>();
    }
    void startCourse(int course) {
        const std::string answer = driver->execute("race " + std::to_string(course));
        ASSERT_EQ(answer.rfind("{\"ok\":true", 0), 0u) << answer;
        ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 30, 10)) << "the race is set up";
    }
    void slideToFront(double place) {
        driver->down({kFaceX, faceY(place)});
        driver->move({kFaceX, (faceY(place) + 100) / 2});
        driver->up({kFaceX, 100});
    }
    // The thumb of a player: a tired or ill-suited lead hands over to the
    // follower that suits the ground best; ready skills of suited racers fire.
    void playAPass(int& cooldown) {
        picojson::object r = race();
        const int ground = int(num(r, "courseType"));
        if (flag(r, "goalArea")) {
            press(kWindow);  // the goal area's hints, and a faster game
            return;
        }
        picojson::object lead;
        for (const picojson::value& v : team(r))
            if (num(v.get<picojson::object>(), "place") == 0) lead = v.get<picojson::object>();
        auto suits = [ground](const picojson::object& m) {
            int s = int(num(m, "suits"));
            return s == ground || s == 2;
        };
        if (cooldown > 0 || lead.empty()) return;
        const bool tired = num(lead, "stamina") < 180;
        if (tired || !suits(lead)) {
            double bestPlace = -1, bestScore = -1;
            for (const picojson::value& v : team(r)) {
                const picojson::object& m = v.get<picojson::object>();
                if (num(m, "place") <= 0) continue;
                double score = (suits(m) ? 1000 : 0) + num(m, "stamina");
                if (num(m, "stamina") < 250) continue;
                if (score > bestScore) bestScore = score, bestPlace = num(m, "place");
            }
            if (bestPlace > 0) {
                slideToFront(bestPlace);
                cooldown = 90;
                return;
            }
        }
        for (const picojson::value& v : team(r)) {
            const picojson::object& m = v.get<picojson::object>();
            if (flag(m, "skillReady") && num(m, "place") > 0 && suits(m) && num(m, "stamina") > 300) {
                press({kFaceX, faceY(num(m, "place"))});
                cooldown = 90;
                return;
            }
        }
    }

    std::filesystem::path data;
    std::unique_ptr<playtest::Driver> driver;
};

}  // namespace race_journey
