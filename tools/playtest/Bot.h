// The journeys' bot: plays the game as far as it goes, as a player would,
// writing a picture of every screen it passes.
#pragma once

#include <string>

namespace playtest {

class Driver;

// Writes numbered shots into `folder`; false when a step did not hold.
bool playJourney(Driver& driver, const std::string& folder);

}  // namespace playtest
