// What a race earns at its goal: the bonus silver of the ranks and the
// pick-ups, the final silver, the score and the experience. Pure figures, in
// single precision where the game counts so; the result screen shows and
// grants them.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/Geometry.h"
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

// The rival cards drawn for `owed` cards: the rivals (card id, drop value)
// are walked in order again and again, one whose drop value is above 0
// yielding its card when the draw (0 to 99) lies in 6 to 11. Rivals that can
// drop nothing owe nothing: the list is then empty.
std::vector<int> drawCards(int owed, const std::vector<std::pair<int, float>>& rivals,
                           const std::function<long()>& draw);

// Where album j of n sits: rows of four, each row centred on x 160 with 85
// points between icons, the rows 60 points apart downwards from `top`.
hz::Vec2 albumPlace(int j, int n, float top);

}  // namespace result_rules
