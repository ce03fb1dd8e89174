// What the race journeys share, beyond every journey's: a course started as
// a player past the main tutorial would start it; the race's statistics;
// and the thumb of a sensible racer (the bot's, tools/playtest/RacePlayer.h).
// Each journey is a program of its own, since a process keeps one game.
#pragma once

#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "RacePlayer.h"
#include "core/Object.h"
#include "journeys/JourneyFixture.h"
#include "race/TestRun.h"
#include "race/result/GoalResult.h"

namespace race_journey {

using journey_test::centreOf;
using journey_test::childOf;
using journey_test::findIn;
using journey_test::kAccept;
using journey_test::kAnywhere;
using journey_test::kWindow;
using journey_test::shown;
using playtest::faceY;
using playtest::kFaceX;
using playtest::kPauseButton;
using playtest::kTired;

class RaceJourney : public journey_test::JourneyFixture {
protected:
    RaceJourney() { playerName = "はしる"; }

    // A tutorial window: waits for it, lets it open, taps it away.
    bool tapWindow(const char* title, int seconds = 30) {
        if (!stepUntil([&] { return shows(title); }, seconds, 5)) return false;
        driver->frames(12);
        press(kWindow);
        return true;
    }
    playtest::RacePlayer thumb() { return playtest::RacePlayer(*driver); }
    picojson::object race() { return thumb().race(); }
    static double num(const picojson::object& o, const char* key) { return playtest::RacePlayer::num(o, key); }
    static bool flag(const picojson::object& o, const char* key) { return playtest::RacePlayer::flag(o, key); }
    static picojson::array team(const picojson::object& r) { return playtest::RacePlayer::team(r); }
    void startCourse(int course) {
        const std::string answer = driver->execute("race " + std::to_string(course));
        ASSERT_EQ(answer.rfind("{\"ok\":true", 0), 0u) << answer;
        ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 30, 10)) << "the race is set up";
    }
    void slideToFront(double place) { thumb().slideToFront(place); }
    void raiseTheChain() { thumb().raiseTheChain(); }
    // Plays the race to its goal (or its game over), within `seconds`;
    // `eachPass` sees the race's figures before each turn of the thumb.
    void playToTheEnd(int seconds = 300, const std::function<void(const picojson::object&)>& eachPass = nullptr) {
        ASSERT_TRUE(thumb().playToTheEnd(seconds, eachPass)) << "the race ends";
    }
    // The result of the race now shown.
    GoalResult* result() {
        return TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
    }
};

}  // namespace race_journey
