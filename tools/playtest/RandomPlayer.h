// Random players: touches spread at random over whatever screens the game
// shows, in runs of the game that are killed at random moments and started
// again on the same data folder. After every start the saves must load and
// the game must get home; a screen it cannot leave for home, a missing asset
// or a run that dies by itself ends the play as a failure. While the main
// tutorial runs, a player mostly does what it asks, so that the play leaves
// it by touch and goes on to the screens it keeps locked.
#pragma once

#include <string>
#include <vector>

#include "Driver.h"

namespace playtest {

struct RandomPlay {
    unsigned long seed = 1;
    long touches = 3000;   // over all the runs together
    std::string dataDir;   // the players' folders go in here, one after another
    std::string shotsDir;  // pictures (and the visible nodes) of where a check failed; empty: none
    // The arguments of this program to hand on to each run (the frame).
    std::vector<std::string> hostArguments;
};

// The supervisor: plays players one after another, each a new data folder,
// with runs of this program on it until the touches are spent; kills most
// runs at a random moment, and prints one line of JSON with what the runs
// met: the touches on each screen, the coverage of the screens a player can
// reach and those never met. 0 when every check held.
int playRandomly(const RandomPlay& play, const std::string& program, const std::string& startTime);

// One run of the game (started by the supervisor): checks the start, plays up
// to `touches` touches from `seed`, and tells the supervisor on standard
// output how far it is. 0 when it spent its touches and every check held.
int playOneRun(Driver& driver, unsigned long seed, long touches, const std::string& shotsDir);

}  // namespace playtest
