// A model of one race, to judge the balance of the master data before it
// ships: the lead's speed model, stamina use and recovery, exhaustion and the
// fall off the screen, the rivals' pace with its rubber band, the middle
// result, the goal-area hand-over and the rank at the goal, all pass by pass
// in single precision as the race runs them. Left out, on purpose: objects on
// the road (a player steers round obstacles and picks coins up), skills, the
// chain combo, contacts, reactions and bond albums. Each of those helps the
// player, so a course the model wins is one a player can win.
#pragma once

#include <vector>

namespace pack::balance {

// A card as it races: its master row grown to a level.
struct Racer {
    int card = 0;
    int rarity = 1;
    int suitable = 0;  // 0 flat, 1 climb, 2 both
    float stamina = 0;
    float sprint = 0;
    float climber = 0;
    float acceleration = 0;
    float deceleration = 0;
    int flatTravel = 0;
    int flatAccelerating = 0;
    int climbTravel = 0;
    int climbAccelerating = 0;
    int recovery = 0;
};

// The statistics of a card row, before growth.
struct CardStats {
    int card = 0;
    int rarity = 1;
    int suitable = 0;
    int stamina = 0, sprint = 0, climber = 0, spirit = 0;
    float acceleration = 0, deceleration = 0;
    int flatTravel = 0, flatAccelerating = 0, climbTravel = 0, climbAccelerating = 0, recovery = 0;
};

// The card grown to `level` as the game grows it (rarities outside 1 to 5 and
// suitable numbers outside 0 to 2 grow as the nearest ones).
Racer grow(const CardStats& card, int level);

struct Rival {
    int team = 0;
    int position = 0;
    Racer racer;
    int middleInterval = 0;
    int goalInterval = 0;
    float drop = 0;
};

struct Course {
    std::vector<int> chips;  // cource_index of each chip: 0 flat, 1 climb, 2 goal area
    int roadMax = 0;
    int middle = 0;
    std::vector<Rival> rivals;  // in file order
};

struct Outcome {
    bool finished = false;    // the goal was reached
    bool gameOver = false;    // the lead fell off the screen
    int rank = 0;             // at the goal
    int middleRank = 0;       // at the middle result
    int passes = 0;           // from the start signal to the goal (60 a second)
    bool leadRanOut = false;  // a lead's stamina reached 0 before the goal area
};

// Runs the race with `party` in slot order (slot 0 the ace, slot 1 the ace
// assist). With `rotate` the player brings a rested, well-suited racer to
// the front whenever the lead tires or the ground stops suiting it; without,
// the first lead is never relieved.
Outcome race(const Course& course, const std::vector<Racer>& party, bool rotate);

}  // namespace pack::balance
