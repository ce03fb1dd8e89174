// The bot: plays the game from a fresh install as a sensible player would,
// by touch: the first run and the main tutorial, then races from the course
// map (the highest course it can hope to win, or the next to open), the
// result and its windows, its best cards levelled with its silver and kept
// in the party, the gacha drawn when it can be paid, and, when the tickets
// are spent, the game's clock let run on until they have come back. It
// writes a picture of each screen and window the first time it meets one,
// and again every 100th race, and prints a progress line every ten races.
#pragma once

#include <string>

namespace playtest {

class Driver;

struct BotOptions {
    std::string shotsDir;
    int races = 0;        // the races at most (0: no limit)
    double days = 0;      // the game days at most (0: no limit)
    int lastCourse = 32;  // raced once (won, with `untilWon`), it ends the play
    bool untilWon = false;
};

// Plays until the last course has been raced or a limit is met; prints its
// progress and a summary line of JSON on standard output. False when a step
// did not hold (the log says which; its picture is in the shots).
bool playTheGame(Driver& driver, const BotOptions& options);

}  // namespace playtest
