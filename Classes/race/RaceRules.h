// The rules of a race as plain functions: the speed step, stamina, the
// chain, wall and contact losses, rival speeds, gauge fill, the status
// display's gauge, the game-over test and the random placements. The race's
// objects call them; the tests call them without drawing anything.
//
// Every random draw of the race comes from lrand48. A rule that draws takes a
// DrawSource, so that a test can hand it a fixed row of numbers instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Geometry.h"

// One draw of a non-negative long, as lrand48 gives it.
using DrawSource = std::function<long()>;
// The game's own draws.
DrawSource gameDraws();
// Draws that repeat the given numbers in turn, for the tests.
DrawSource fixedDraws(std::vector<long> numbers);

namespace race_rules {

// The player's speed record: the lead moves at `speed` and eases towards
// `secondTarget` by `acceleration` per pass.
struct Speed {
    float speed = 6.0f;
    float target = 6.0f;
    float secondTarget = 6.0f;
    float acceleration = 0;
    bool reached = false;
};

// Passes per second of the stat scale.
inline constexpr float kPassesPerSecond = 60.0f;
// The lowest speed a hit or a contact leaves.
inline constexpr float kLowestHitSpeed = 3.0f;

// One step of the speed model towards `newTarget`: a new target sets the
// acceleration from the card's acceleration (speeding up) or deceleration
// (slowing down) times the status factors; then the speed moves and snaps to
// the target within 1.0 of it. A target that cannot be eased towards (an
// acceleration time of 0) is taken at once.
void stepSpeed(Speed& speed, float newTarget, float cardAcceleration, float cardDeceleration, float accelerationFactor,
               float decelerationFactor);

// Per-pass move speed of a player racer: stat / 60 x suitability (x 0.4 when
// exhausted outside the goal-area run) x the move factor, at least 2.0.
float racerMoveSpeed(float stat, float suitability, bool exhausted, float moveFactor);
// 1.2 when the card suits the terrain (or both), 0.8 otherwise.
float suitability(int suitableNo, unsigned climbing);

// The speed lost on a knock-away obstacle or a rival contact:
// speed x 50 / (spirit factor x spirit); applied, speed and target fall by
// it and the speed stays at least 3.0.
float contactLoss(float speed, float spiritFactor, unsigned spirit);
// A wall costs a fixed 150 / (spirit factor x spirit).
float wallLoss(float spiritFactor, unsigned spirit);
// Takes `loss` off the speed (no lower than 3.0); the target becomes
// `target` (a contact sets it to speed - loss, a wall lowers it by loss).
void applyLoss(Speed& speed, float loss, float target);

// The distance a rival leader covers in one pass: its per-pass speed,
// 0.8 of it when more than 480 ahead of the player, 1.2 of it when more than
// 480 behind, unless its adjustment is off.
int rivalLeaderStep(int moveSpeed, int gapToPlayer, bool adjustmentOff);

// The skill gauge after one pass at `speed`, capped at the necessary distance.
int gaugeAfterPass(int gauge, float speed, float fillFactor, float necessaryDistance);

// The chain combo's record and one well-suited or broken rotation.
struct Chain {
    int count = 0;
    int chainedType = -1;
    float factor = 1.0f;
};
struct ChainOutcome {
    bool rose = false;     // the count grew (a toast and the statistic)
    bool refresh = false;  // the display changes
};
// The rotation keeps the chain when the speed is not rising, the lead has
// stamina, the course is not the goal area, the course type is the chained
// one (or none) and the new lead suits it.
ChainOutcome chainRotation(Chain& chain, float acceleration, float leadStamina, int courseType, int suitableNo);

// Lead stamina use per pass for the course type and whether the speed rises.
float staminaUse(int courseType, bool accelerating, int spAcc, int spTravel, int clAcc, int clTravel,
                 float consumptionFactor);

// The status display's progress gauge for `distance` of `roadMax`: the caps'
// and the middle's heights in points.
struct GaugeFill {
    float cap = 0;
    float middle = 0;
};
GaugeFill progressGauge(int distance, unsigned roadMax);
// "%dm" below 1000, else "%.1fkm".
std::string distanceText(int distance);

// The course map's bar height scale for a run of `length` chips of `chips`.
float courseBarScale(long chips, long length);

// The lead has left the top of the screen.
bool hasLeftScreen(float spriteY, float spriteHeight);

// ---- random placements of the course builder -----------------------------
// x of an extra coin: 160 + (-31 u)^k until it lies in [97, 222].
float extraCoinX(const DrawSource& draw);
// The x of the special CD and of the black many: (d mod 30) x 4.1666665 + 97.
float laneX30(const DrawSource& draw);
// (d mod 100) x 1.25 + 97.
float laneX100(const DrawSource& draw);
// Bounded draws: at most this many tries before a draw gives up.
inline constexpr int kDrawTries = 64;

}  // namespace race_rules
