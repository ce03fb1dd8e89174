// What a race earns at its goal: the bonus silver of the ranks and the
// pick-ups, the final silver, the score and the experience. Pure figures, in
// single precision where the game counts so; the result screen shows and
// grants them.
#pragma once

#include "race/course/StageManager.h"

namespace result_rules {

struct Score {
    int bonusSilver = 0;  // of the ranks and the pick-ups
    int finalSilver = 0;  // (silver + bonus) x coin factor, rounded
    int middlePoints = 0;
    int finalPoints = 0;
    int otherPoints = 0;  // CDs, black many, albums, chain
    int coinPoints = 0;   // gold coins and the final silver
    int score = 0;
};

// The gains as the race left them (their silver without any bonus).
Score scoreOf(int middleRank, int finalRank, const STAGE_GAIN_ITEM_STATUS& gains, float scoreRevision);

// Experience of a course: its length in whole thousands, plus that times the
// course's factor, floored.
int experienceOf(unsigned roadLength, float factor);

// Cards a race owes: one for a win, one for a first place at the middle result.
int cardsOwed(int middleRank, int finalRank);

}  // namespace result_rules
