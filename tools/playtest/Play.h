// What every player of the driver does: a tap that lets the screen answer,
// waiting for a screen to come, reading what it shows.
#pragma once

#include <functional>
#include <string>

#include "Driver.h"
#include "core/Geometry.h"

namespace playtest {

// Steps `every` frames at a time until `holds`, for at most `seconds` of game time.
bool stepUntil(Driver& driver, const std::function<bool()>& holds, int seconds, int every = 1);
// A tap, and six frames for the screen to answer it.
void press(Driver& driver, hz::Vec2 at);
// The screen shows `text` and no scene change is under way.
bool shows(Driver& driver, const std::string& text);

}  // namespace playtest
