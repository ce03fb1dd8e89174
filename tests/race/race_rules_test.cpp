// The race's rules as plain functions: the speed step, move speed, losses,
// rival speeds, the gauge, the chain, stamina use, the status gauge, the
// continue price, the passes to the goal and the random placements. Each
// table fixes the numbers, draws included.
#include <gtest/gtest.h>

#include <cmath>

#include "race/RaceRules.h"
#include "race/skills/ActiveSkils.h"
#include "race/skills/GoalAreaRenderings.h"
#include "race/skills/SkilManager.h"
#include "race/windows/GameOver.h"

namespace {

using namespace race_rules;

TEST(RaceRules, SpeedEasesToItsTargetAndSnapsWithinOne) {
    // Towards 10 from 6 with acceleration 7: 4 / 180 a pass, taken once within 1.0.
    Speed s;
    stepSpeed(s, 10.0f, 7, 5, 1, 1);
    EXPECT_FLOAT_EQ(s.acceleration, 4.0f / 180.0f);
    int passes = 1;
    while (s.acceleration != 0 && passes < 1000) {
        stepSpeed(s, 10.0f, 7, 5, 1, 1);
        ++passes;
    }
    EXPECT_EQ(s.speed, 10.0f);
    EXPECT_TRUE(s.reached);
    EXPECT_NEAR(passes, 135, 1);  // 3.0 of the 4.0 at 4 / 180 a pass
    // Slowing down uses the card's deceleration.
    stepSpeed(s, 8.0f, 7, 5, 1, 1);
    EXPECT_FLOAT_EQ(s.acceleration, -2.0f / 300.0f);
}

TEST(RaceRules, ATargetThatCannotBeEasedTowardsIsTakenAtOnce) {
    struct Case {
        const char* name;
        float acceleration, deceleration, factor, target;
    };
    const Case cases[] = {
        {"acceleration 10", 10, 5, 1, 9},
        {"deceleration 0", 7, 0, 1, 4},
        {"a factor of 0", 7, 5, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speed s;
        stepSpeed(s, c.target, c.acceleration, c.deceleration, c.factor, c.factor);
        EXPECT_EQ(s.speed, c.target);
        EXPECT_EQ(s.acceleration, 0);
    }
}

TEST(RaceRules, MoveSpeedBySuitabilityExhaustionAndItsFloor) {
    EXPECT_FLOAT_EQ(suitability(2, 0), 1.2f);
    EXPECT_FLOAT_EQ(suitability(2, 1), 1.2f);
    EXPECT_FLOAT_EQ(suitability(0, 1), 0.8f);
    EXPECT_FLOAT_EQ(racerMoveSpeed(360, 1.2f, false, 1), 7.2f);
    EXPECT_FLOAT_EQ(racerMoveSpeed(360, 1.2f, true, 1), 2.88f);
    EXPECT_FLOAT_EQ(racerMoveSpeed(75, 1.2f, false, 1), 2.0f);  // 1.5 is raised to 2.0
}

TEST(RaceRules, HitsAndContactsCostSpeedDownToThree) {
    Speed s;
    s.speed = s.target = 10;
    float loss = contactLoss(s.speed, 1.0f, 100);
    applyLoss(s, loss, s.speed - loss);
    EXPECT_FLOAT_EQ(s.speed, 5.0f);
    EXPECT_FLOAT_EQ(s.target, 5.0f);
    Speed slow;
    slow.speed = 3.5f;
    applyLoss(slow, 1.0f, 2.5f);
    EXPECT_FLOAT_EQ(slow.speed, 3.0f);
    EXPECT_FLOAT_EQ(wallLoss(1.0f, 100), 1.5f);
    // A card without spirit loses everything but the floor, never divides by 0.
    EXPECT_TRUE(std::isfinite(contactLoss(8, 1.0f, 0)));
}

TEST(RaceRules, RivalLeadersEaseOffAheadAndPushOnBehind) {
    struct Case {
        int ms, gap;
        bool off;
        int step;
    };
    const Case cases[] = {{10, -480, false, 10}, {10, -481, false, 8}, {10, 481, false, 12},
                          {4, -481, false, 3},   {4, 481, false, 4},   {10, -481, true, 10}};
    for (const Case& c : cases) EXPECT_EQ(rivalLeaderStep(c.ms, c.gap, c.off), c.step) << c.ms << " at " << c.gap;
}

TEST(RaceRules, TheGaugeFillsBySpeedAndStopsAtItsDistance) {
    EXPECT_EQ(gaugeAfterPass(0, 6.5f, 1.0f, 400), 6);
    EXPECT_EQ(gaugeAfterPass(398, 6.5f, 1.0f, 400), 400);
    EXPECT_EQ(gaugeAfterPass(100, 6.0f, 2.0f, 400), 112);
}

TEST(RaceRules, TheChainArmsThenRisesToFourAndBreaks) {
    Chain chain;
    auto rotate = [&](float acceleration, int type, int suits) {
        return chainRotation(chain, acceleration, 100, type, suits);
    };
    EXPECT_FALSE(rotate(0, 0, 0).refresh);  // the first well-suited rotation arms it
    EXPECT_EQ(chain.count, 0);
    EXPECT_TRUE(rotate(0, 0, 2).rose);
    EXPECT_EQ(chain.count, 1);
    EXPECT_FLOAT_EQ(chain.factor, 1.05f);
    for (int i = 0; i < 3; ++i) rotate(0, 0, 0);
    EXPECT_EQ(chain.count, 4);
    EXPECT_FLOAT_EQ(chain.factor, 1.2f);
    ChainOutcome capped = rotate(0, 0, 0);
    EXPECT_FALSE(capped.rose);
    EXPECT_EQ(chain.count, 4);
    // A rotation while the speed still rises, or by a climber on the flat, breaks it.
    EXPECT_TRUE(rotate(0.1f, 0, 0).refresh);
    EXPECT_EQ(chain.count, 0);
    EXPECT_EQ(chain.chainedType, -1);
    EXPECT_FLOAT_EQ(chain.factor, 1.0f);
    rotate(0, 1, 1);
    rotate(0, 1, 0);
    EXPECT_EQ(chain.count, 0);
    // The goal area never chains.
    rotate(0, 2, 2);
    EXPECT_EQ(chain.chainedType, -1);
}

TEST(RaceRules, StaminaUseByCourseTypeAndSpeed) {
    EXPECT_FLOAT_EQ(staminaUse(0, true, 120, 60, 240, 180, 1), 2.0f);
    EXPECT_FLOAT_EQ(staminaUse(0, false, 120, 60, 240, 180, 1), 1.0f);
    EXPECT_FLOAT_EQ(staminaUse(1, false, 120, 60, 240, 180, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(staminaUse(2, true, 120, 60, 240, 180, 1), 1.0f);
}

TEST(RaceRules, TheProgressGaugeAndTheDistanceText) {
    // A road of 262 units fills one point a unit.
    struct Gauge {
        int distance;
        float cap, middle;
    };
    const Gauge gauges[] = {{0, 0, 0}, {30, 15, 0}, {40, 20, 0}, {262, 20, 222}, {400, 20, 222}};
    for (const Gauge& g : gauges) {
        GaugeFill fill = progressGauge(g.distance, 262);
        EXPECT_FLOAT_EQ(fill.cap, g.cap) << g.distance;
        EXPECT_FLOAT_EQ(fill.middle, g.middle) << g.distance;
    }
    EXPECT_EQ(distanceText(0), "0m");
    EXPECT_EQ(distanceText(999), "999m");
    EXPECT_EQ(distanceText(1000), "1.0km");
    EXPECT_EQ(distanceText(12345), "12.3km");
    // A course of 10 chips: 6, 3 and 1 chips give bars of 158.4, 79.2 and 26.4 points.
    EXPECT_NEAR(96 * courseBarScale(10, 6), 158.4f, 1e-3f);
    EXPECT_NEAR(96 * courseBarScale(10, 3), 79.2f, 1e-3f);
    EXPECT_NEAR(96 * courseBarScale(20, 1), 13.2f, 1e-3f);
}

TEST(RaceRules, ContinuesCostMoreUpToTwelve) {
    const int prices[] = {1, 3, 6, 9, 12, 12, 12};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(continuePrice(i), prices[i]) << "after " << i;
}

TEST(RaceRules, PassesToTheGoal) {
    EXPECT_EQ(rivalPassesToGoal(1000, 5, 900), 1);  // already there: the loop runs once
    EXPECT_EQ(rivalPassesToGoal(0, 5.9f, 100), 20);
    // A rival too slow to move still arrives, one unit a pass.
    EXPECT_EQ(rivalPassesToGoal(0, 0.5f, 50), 50);
    GoalRun run;
    run.speed = run.target = run.moveSpeed = 10;
    run.roadLength = 1000;
    run.stamina = 100;
    run.usePerPass = 1;
    GoalRunResult result = simulateGoalRun(run);
    EXPECT_EQ(result.passes, 100);
    EXPECT_FLOAT_EQ(result.staminaLeft, 0);
    // A run whose speed truncates to 0 still ends.
    run.speed = run.target = 0.2f;
    EXPECT_EQ(simulateGoalRun(run).passes, 1000);
}

TEST(RaceRules, RangeCodesAndUseCategories) {
    struct Case {
        int range, place, suits;
        unsigned school;
        bool in;
    };
    const Case cases[] = {{0, 4, 0, 1, true},  {-1, 0, 0, 1, true},  {-1, 1, 0, 1, false}, {-2, 3, 2, 1, true},
                          {-3, 3, 0, 1, true}, {-4, 3, 0, 1, false}, {-5, 1, 0, 1, true},  {-5, 2, 0, 1, false},
                          {2, 3, 0, 2, true},  {2, 3, 0, 3, false},  {-9, 0, 0, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(efficacyRangeHolds(c.range, c.place, c.suits, c.school), c.in) << c.range << " at " << c.place;
    SkilManager::SkilStatus status;
    for (int type : {3, 10, 1, 11, 13, 14, 16}) countSkilUse(status, type);
    EXPECT_EQ(status.specialSkillUseCnt, 2);
    EXPECT_EQ(status.abilityUpSkillUseCnt, 2);
    EXPECT_EQ(status.recoverySkillUseCnt, 2);
}

TEST(RaceRules, TheAllAbilityFactorStaysPositive) {
    EXPECT_FLOAT_EQ(twoMinusFactor(1.3f), 0.7f);
    EXPECT_GT(twoMinusFactor(2.0f), 0);
    EXPECT_GT(twoMinusFactor(3.5f), 0);
}

TEST(RaceRules, PlacementsFromFixedDraws) {
    // k = 0 gives 161; a draw outside the lane is drawn again.
    EXPECT_FLOAT_EQ(extraCoinX(fixedDraws({0, 0})), 161.0f);
    EXPECT_FLOAT_EQ(extraCoinX(fixedDraws({1L << 30, 99, 1L << 30, 20})), 160.0f - 15.5f);
    EXPECT_FLOAT_EQ(laneX30(fixedDraws({29})), 29 * 4.1666665f + 97);
    EXPECT_FLOAT_EQ(laneX100(fixedDraws({50})), 159.5f);
    // A draw that never lands in the lane gives up at the middle.
    EXPECT_FLOAT_EQ(extraCoinX(fixedDraws({1L << 30, 99})), 160.0f);
}

}  // namespace
