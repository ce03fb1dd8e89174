/*
 * Holds the arithmetic of a race, apart from the objects that move and draw. Speed and Chain
 * records belong to the caller and are changed in place by stepSpeed, applyLoss and chainRotation;
 * the other rules only compute from their arguments. Random placements take their numbers from the
 * DrawSource they are given.
 */
#include "race/RaceRules.h"

#include <fmt/format.h>
#include <cmath>
#include <cstdlib>

DrawSource gameDraws() {
    return [] { return lrand48(); };
}

DrawSource fixedDraws(std::vector<long> numbers) {
    std::size_t next = 0;
    // The lambda is mutable because it counts its own draws. A copied source therefore continues
    // separately from its original. An empty row gives 0 and avoids a remainder by zero.
    return [numbers = std::move(numbers), next]() mutable {
        if (numbers.empty()) return 0L;
        long n = numbers[next % numbers.size()];
        ++next;
        return n;
    };
}

namespace race_rules {

void stepSpeed(Speed& s, float newTarget, float cardAcceleration, float cardDeceleration, float accelerationFactor,
               float decelerationFactor) {
    if (newTarget != s.target) {
        s.target = s.secondTarget = newTarget;
        float d = newTarget - s.speed;
        // g is a time in seconds. With speed 6, target 12, card acceleration 5 and factor 1 it is
        // 5 s, or 300 passes, so the speed gains 0.02 per pass. A card value of 10 leaves no time.
        float g = d > 0 ? (10.0f - cardAcceleration) * accelerationFactor
                        : (d < 0 ? cardDeceleration * decelerationFactor : 0.0f);
        float passes = g * kPassesPerSecond;
        if (passes > 0) {
            s.acceleration = d / passes;
        } else {
            // No time to ease over (or a factor that is not positive): the
            // speed takes the target at once rather than stand still.
            s.acceleration = 0;
            if (d != 0) {
                s.speed = s.secondTarget;
                s.reached = true;
            }
        }
    }
    s.speed += s.acceleration;
    if (s.acceleration != 0) {
        // Snapping inside this window also stops the speed from stepping past the target: rising
        // to 12, it jumps there once it reaches 11.
        bool slowingDone = s.acceleration < 0 && s.speed <= s.secondTarget + 1.0f;
        bool risingDone = s.acceleration > 0 && s.speed >= s.secondTarget - 1.0f;
        if (slowingDone || risingDone) {
            s.speed = s.secondTarget;
            s.acceleration = 0;
            s.reached = true;
        }
    }
}

float suitability(int suitableNo, unsigned climbing) {
    return suitableNo == int(climbing) || suitableNo == 2 ? 1.2f : 0.8f;
}

float racerMoveSpeed(float stat, float suitability, bool exhausted, float moveFactor) {
    // For stat 300, suitability 1.2 and move factor 1 the result is 6.0, or 2.4 when exhausted.
    float factor = exhausted ? suitability * 0.4f : suitability;
    float speed = stat / kPassesPerSecond * factor * moveFactor;
    return speed < 2.0f ? 2.0f : speed;
}

float contactLoss(float speed, float spiritFactor, unsigned spirit) {
    float divisor = spiritFactor * float(spirit);
    // A divisor that is not positive costs the whole speed; applyLoss then holds the racer at the
    // lowest hit speed.
    return divisor > 0 ? speed * 50.0f / divisor : speed;
}

float wallLoss(float spiritFactor, unsigned spirit) {
    float divisor = spiritFactor * float(spirit);
    return divisor > 0 ? 150.0f / divisor : 150.0f;
}

void applyLoss(Speed& s, float loss, float target) {
    // The changed target makes the next stepSpeed with a different target plan a new easing from
    // the reduced speed.
    s.target = target;
    float left = s.speed - loss;
    s.speed = left <= kLowestHitSpeed ? kLowestHitSpeed : left;
}

int rivalLeaderStep(int moveSpeed, int gapToPlayer, bool adjustmentOff) {
    if (adjustmentOff) return moveSpeed;
    // A negative gap means the rival is ahead. The result is cut to a whole number: a move speed
    // of 7 becomes 5 ahead and 8 behind.
    if (gapToPlayer < -480) return int(float(moveSpeed) * 0.8f);
    if (gapToPlayer > 480) return int(float(moveSpeed) * 1.2f);
    return moveSpeed;
}

int gaugeAfterPass(int gauge, float speed, float fillFactor, float necessaryDistance) {
    // Summing in double keeps a large gauge from overflowing int before the caps apply. Fractions
    // are dropped on each pass, so 10 plus 6.5 gives 16.
    double filled = std::trunc(double(gauge) + double(speed * fillFactor));
    double cap = std::trunc(double(necessaryDistance));
    if (filled > cap) filled = cap;
    if (filled > 2147483647.0) filled = 2147483647.0;
    return int(filled);
}

ChainOutcome chainRotation(Chain& chain, float acceleration, float leadStamina, int courseType, int suitableNo) {
    // The value 2 means the goal area as a course type, but both terrains as a suitability.
    bool keeps = acceleration <= 0 && leadStamina > 0 && courseType != 2 &&
                 (courseType == chain.chainedType || chain.chainedType == -1) &&
                 (suitableNo == courseType || suitableNo == 2);
    if (!keeps) {
        chain = Chain();
        return {false, true};
    }
    bool armed = chain.chainedType != -1;
    chain.chainedType = courseType;
    // The first fitting rotation only arms the chain. The second raises the count to 1 and the
    // factor to 1.05; from the fifth on they stay at 4 and 1.2.
    if (!armed) return {false, false};
    bool rose = chain.count < 4;
    chain.count = std::min(chain.count + 1, 4);
    static constexpr float kFactors[] = {1.0f, 1.05f, 1.1f, 1.15f, 1.2f};
    chain.factor = kFactors[chain.count];
    return {rose, true};
}

float staminaUse(int courseType, bool accelerating, int spAcc, int spTravel, int clAcc, int clTravel,
                 float consumptionFactor) {
    // Course types other than 0 and 1 use this rate, which is 1 per pass before the factor.
    float perSecond = 60;
    if (courseType == 0) perSecond = float(accelerating ? spAcc : spTravel);
    if (courseType == 1) perSecond = float(accelerating ? clAcc : clTravel);
    return perSecond / kPassesPerSecond * consumptionFactor;
}

GaugeFill progressGauge(int distance, unsigned roadMax) {
    float a = roadMax > 0 ? float(distance) / float(roadMax) * 262.0f : 0.0f;
    GaugeFill fill;
    // Two caps and the middle add up to the filled height: 500 of 1000 gives 131, split into 20,
    // 91 and 20. Below 40 the caps alone share it.
    if (a * 0.5f >= 20) {
        fill.cap = 20;
        fill.middle = std::min(a - 40, 222.0f);
    } else {
        fill.cap = a * 0.5f;
        fill.middle = 0;
    }
    return fill;
}

std::string distanceText(int distance) {
    if (distance < 1000) return fmt::format("{}m", distance);
    return fmt::format("{:.1f}km", double(float(distance) / 1000.0f));
}

float courseBarScale(long chips, long length) {
    if (chips <= 0) return 0;
    // A run of 12 chips out of 48 gives 5.5 x 12 / 96 = 0.6875.
    return 264.0f / float(chips) * float(length) / 96.0f;
}

bool hasLeftScreen(float spriteY, float spriteHeight) { return spriteY >= 568.0f + spriteHeight; }

float extraCoinX(const DrawSource& draw) {
    // Each try uses two draws, first u, then k from 0 to 4. With u = 0.5, k = 1 gives 144.5 and is
    // taken, while k = 2 gives 400.25 and is drawn again. After the last try the result is 160.
    for (int tries = 0; tries < kDrawTries; ++tries) {
        float u = float(double(draw()) * (1.0 / 2147483648.0));
        int k = int((draw() % 100) / 20);
        float x = 160.0f + std::pow(-31.0f * u, float(k));
        if (x >= 97 && x <= 222) return x;
    }
    return 160;
}

// Gives 30 evenly spaced positions from 97 to about 217.8.
float laneX30(const DrawSource& draw) { return float(draw() % 30) * 4.1666665f + 97.0f; }

// Gives 100 positions from 97 to 220.75.
float laneX100(const DrawSource& draw) { return float(draw() % 100) * 1.25f + 97.0f; }

}  // namespace race_rules
