// The thumb of a sensible racer, reading the race through the driver's
// statistics: it steers round what is ahead, relieves a tired or ill-suited
// lead, raises the chain, fires ready skills when they fit the ground and
// taps the goal area up to its top speed. The race journeys and the bot
// race with it.
#pragma once

#include <picojson.h>

#include <functional>

#include "core/Geometry.h"

namespace playtest {

class Driver;

inline constexpr hz::Vec2 kPauseButton{28, 538};
// The team's faces on the right, the lead's the lowest.
inline constexpr float kFaceX = 302;
inline constexpr float kFaceBottom = 105.5f;
inline constexpr float kFaceStep = 51;
// A lead below this stamina is relieved (of about 600).
inline constexpr double kTired = 180;

inline float faceY(double place) { return kFaceBottom + kFaceStep * float(place); }

class RacePlayer {
public:
    explicit RacePlayer(Driver& driver) : _driver(driver) {}

    // The race's figures of the statistics; empty when no race runs.
    picojson::object race();
    static double num(const picojson::object& o, const char* key);
    static bool flag(const picojson::object& o, const char* key);
    static picojson::array team(const picojson::object& r);

    // Drags the face at `place` to the front: that racer takes the lead.
    void slideToFront(double place);
    // Racers who suit the ground under them take the lead in turn, a pass
    // or so apart, until the chain is at its top (or twelve turns went by).
    void raiseTheChain();
    // A drag sideways on the road: the lead moves by `dx`.
    void steerBy(float dx);
    // Steers the lead clear of the obstacles and rivals just ahead of it;
    // true when it had to.
    bool dodge(const picojson::object& r);
    // One turn of the thumb, every ten frames or so; `cooldown` (frames)
    // keeps a rotation or a skill from following another at once.
    void playAPass(int& cooldown);
    // Plays the race to its goal (or its game over), within `seconds` of
    // game time; `eachPass` sees the race's figures before each turn of the
    // thumb. False when it did not end in time.
    bool playToTheEnd(int seconds = 300, const std::function<void(const picojson::object&)>& eachPass = nullptr);

private:
    void press(hz::Vec2 at);

    Driver& _driver;
};

}  // namespace playtest
