// The skills of a race on a small team without pictures: every active type
// applies its change when its cut-in ends and undoes it when its time runs
// out, overlapping and range-bound ones included; the ace skills and the use
// counters keep what they keep for the whole race.
#include <gtest/gtest.h>

#include <vector>

#include "data/master/CharacterParameter.h"
#include "data/master/SkilParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/skills/AceSkils.h"
#include "race/skills/ActiveSkils.h"
#include "race/skills/GoalAreaRenderings.h"
#include "race/skills/RacePresentations.h"
#include "race/skills/SkilManager.h"
#include "support/EngineFixture.h"
#include "ui/SkilCutIn.h"

namespace {

using Status = SkilManager::SkilStatus;

// The range decides when the effect holds, as the tests below use it: 0 for its whole time, -1
// while its owner leads, -3 while a sprinter leads.
SkilParameter* record(int type, float value, int range, int seconds, int condition = 0) {
    SkilParameter* skill = SkilParameter::create();
    skill->setEfficacyType(type);
    skill->setValue(value);
    skill->setEfficacyRange(range);
    skill->setMotionTime(seconds);
    skill->setMotionConditionNo(condition);
    skill->setNecessaryDistance(0);
    return skill;
}

class SkillsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        layer = hz::Layer::create();
        scene->addChild(layer);
        StageManager::getInstance()->setIsInterval(false);
        team = CharacterManager::getInstance();
        team->setDrawLayer(layer);
    }
    // The managers are singletons holding racers, skills and the status, so they are released
    // before the engine goes; otherwise factors and counters would carry over into the next test.
    void TearDown() override {
        StageManager::releaseInstance();
        CharacterManager::releaseInstance();
        SkilManager::releaseInstance();
        scene->removeAllChildren();
        EngineFixture::TearDown();
    }
    // A racer of the team at the back of the line, with these skills.
    Character* racer(int suits, SkilParameter* skill, SkilParameter* ace = nullptr) {
        CharacterParameter* card = CharacterParameter::create();
        card->setSuitableNo(suits);
        card->setSprint(300);
        card->setClimber(300);
        card->setSpirit(100);
        card->setSchoolIndex(1);
        // With no such picture the cut-in cannot load and ends at once, which is why the pass
        // counts below allow a single pass for it.
        card->setKtinImgName("no_such_cut_in");
        card->setSkilParam(skill);
        card->setAceSkilParam(ace);
        CharacterUserParameter* owned = CharacterUserParameter::create();
        owned->setDrawStaminaMax(1000);
        owned->setDrawStamina(500);
        owned->setPartyPositionNo(int(team->getCharacters().size()));
        card->setUserChParameter(owned);
        Character* member = Character::createWithParameter(card);
        // Links the neighbours in both directions before the racer joins the team; afterwards
        // back() would be the racer itself.
        if (!team->getCharacters().empty()) {
            Character* last = team->getCharacters().back();
            last->setBackCharacter(member);
            member->setFrontCharacter(last);
        }
        CharacterSprite* body = CharacterSprite::createWithFileName("", 0, false);
        member->setCharacterSprite(body);
        member->setCallBack_teamPositionChange([this] {
            for (const hz::Handle<Character>& each : team->getCharacters()) each->updateTeamPosition(false);
        });
        team->addCharacter(member);
        for (const hz::Handle<Character>& each : team->getCharacters()) each->updateTeamPosition(true);
        // Comes after the team has its positions, because an ace skill can take effect right here,
        // before the first update.
        member->entrySkil();
        team->getPlayer();  // as the team's pass caches it
        return member;
    }
    SkilManager* skills() { return SkilManager::getInstance(); }
    Status status() { return skills()->getSkilStatus(); }
    // Fires the racer's skill and runs passes until it is idle again.
    int fireAndRun(Character* member, const std::function<void(int pass)>& during = nullptr) {
        // Idle is move type -1. The callback sees the state after the update and before the queued
        // steps run, and the returned number includes the pass that turned the skill idle; the
        // bound of 10000 keeps a skill that does not end from hanging the test.
        member->getSkil()->startSkilAction();
        int pass = 0;
        do {
            skills()->update(1.0f / 60);
            if (during) during(pass);
            // What the cut-ins queue for the game thread runs between passes.
            stepFrames(1);
            ++pass;
        } while (member->getSkil()->getSkilMoveType() != -1 && pass < 10000);
        return pass;
    }

    hz::Scene* scene = nullptr;
    hz::Layer* layer = nullptr;
    CharacterManager* team = nullptr;
};

// Gives the factor a timed type changes. Types 2, 3, 5, 9 and 11 share the default, the move
// speed; 4 and 10 set flags instead and are checked apart, as are the further fields of 3 and 11.
float field(const Status& s, int type) {
    switch (type) {
        case 1:
            return s.spiritRevision;
        case 6:
            return s.staminaConsumptionRevision;
        case 7:
            return s.sprintRevision;
        case 8:
            return s.climberRevision;
        case 12:
            return s.staminaRecoveryRevision;
        default:
            return s.moveSpeedRevision;
    }
}

TEST_F(SkillsTest, EveryTimedTypeAppliesWhileItRunsAndUndoesAtItsEnd) {
    for (int type = 1; type <= 12; ++type) {
        SCOPED_TRACE(type);
        const Status before = status();
        Character* member = racer(2, record(type, 1.5f, 0, 1));
        bool seenApplied = false;
        int passes = fireAndRun(member, [&](int) {
            Status now = status();
            if (member->getSkil()->getSkilMoveType() != 1) return;
            seenApplied = true;
            if (type == 4) {
                EXPECT_TRUE(now.isItemAbsorption);
            } else if (type == 10) {
                EXPECT_TRUE(now.isParamExchange);
            } else {
                EXPECT_FLOAT_EQ(field(now, type), 1.5f);
            }
            if (type == 3) {
                EXPECT_FLOAT_EQ(now.spiritRevision, 1.5f);
            }
            if (type == 11) {
                // Deceleration goes the other way from the other factors: a value of 1.5 shows
                // here as 0.5, as far below 1 as they are above it.
                EXPECT_FLOAT_EQ(now.decelerationRevision, 0.5f);
            }
            if (type <= 5) {
                // Types 1 to 5 also turn off the status's permission to fire skills, which has to
                // be given back at the end.
                EXPECT_FALSE(now.isSkilActivationEnable);
            }
        });
        // Without this the test would pass for a skill that never reached its effect, as the
        // checks above would not have run.
        EXPECT_TRUE(seenApplied);
        EXPECT_EQ(passes, 62);  // the pass that ends the cut-in, 60 + 1 passes of effect
        const Status after = status();
        for (float Status::*f : {&Status::spiritRevision, &Status::moveSpeedRevision, &Status::sprintRevision,
                                 &Status::climberRevision, &Status::accelerationRevision, &Status::decelerationRevision,
                                 &Status::staminaConsumptionRevision, &Status::staminaRecoveryRevision})
            EXPECT_FLOAT_EQ(after.*f, before.*f);
        EXPECT_FALSE(after.isItemAbsorption);
        EXPECT_FALSE(after.isParamExchange);
        EXPECT_TRUE(after.isSkilActivationEnable);
        EXPECT_TRUE(team->isTouchable());
    }
    // The use counters stay: 3, 4, 5 and 10 special, the other eight ability-up.
    EXPECT_EQ(status().specialSkillUseCnt, 4);
    EXPECT_EQ(status().abilityUpSkillUseCnt, 8);
}

TEST_F(SkillsTest, OverlappingSkillsOnOneFieldLeaveItAsItWas) {
    Character* first = racer(2, record(9, 1.5f, 0, 1));
    Character* second = racer(2, record(12, 1.2f, 0, 2));
    Character* third = racer(2, record(9, 1.25f, 0, 2));
    first->getSkil()->startSkilAction();
    // The first runs from pass 0 for one second, the third from pass 20 for two, and the second,
    // on another field, from pass 30. At pass 40 both speeds multiply to 1.875. The first ends
    // before the third: if each put back the value it had found, the third would leave 1.5 behind,
    // so a skill has to take out its own factor alone.
    for (int pass = 0; pass < 300; ++pass) {
        if (pass == 20) third->getSkil()->startSkilAction();
        if (pass == 30) second->getSkil()->startSkilAction();
        skills()->update(1.0f / 60);
        if (pass == 40) {
            EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.5f * 1.25f);
        }
    }
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.0f);
    EXPECT_FLOAT_EQ(status().staminaRecoveryRevision, 1.0f);
}

TEST_F(SkillsTest, ARangeBoundSkillFollowsTheLead) {
    Character* lead = racer(0, record(7, 1.5f, -3, 5));  // sprinters only
    Character* climber = racer(1, nullptr);
    lead->getSkil()->startSkilAction();
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().sprintRevision, 1.5f);
    // The skill's five seconds are not over when the climber takes the lead; the factor is taken
    // off for as long as he leads and comes back with the sprinter.
    climber->changePosition(0);
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().sprintRevision, 1.0f);
    lead->changePosition(0);
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().sprintRevision, 1.5f);
}

TEST_F(SkillsTest, TheOnceTypesHealFillAndConvertWithoutUndo) {
    Character* healer = racer(2, record(13, 300, 0, 0));
    Character* filler = racer(2, record(14, 0.5f, 0, 0));
    Character* other = racer(2, record(2, 1.2f, 0, 1));
    // The heal reaches the other racers too, and firing again shows the cap: 800 + 300 stops at
    // 1000.
    fireAndRun(healer);
    EXPECT_FLOAT_EQ(healer->stamina(), 800);
    EXPECT_FLOAT_EQ(other->stamina(), 800);
    fireAndRun(healer);
    EXPECT_FLOAT_EQ(healer->stamina(), 1000);  // never above the maximum
    fireAndRun(filler);
    EXPECT_EQ(other->getSkil()->getActivationTimer(), 500);
    EXPECT_EQ(filler->getSkil()->getActivationTimer(), 0);  // not its own
    // Both kinds count as recovery: two heals and one fill.
    EXPECT_EQ(status().recoverySkillUseCnt, 3);
}

TEST_F(SkillsTest, AceSkillsKeepWhatTheyKeep) {
    StageManager::getInstance()->setIsInterval(true);
    Character* ace = racer(0, nullptr, record(2, 1.3f, -1, 0));
    Character* assist = racer(0, nullptr);
    // An ace skill needs no firing and can hold from the moment its racer joins.
    EXPECT_FLOAT_EQ(status().sprintRevision, 1.3f);
    skills()->update(1.0f / 60);
    // Both racers are sprinters, so a range of -1 asks for the owner in front, not just for one of
    // the same kind.
    assist->changePosition(0);
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().sprintRevision, 1.0f);
    ace->changePosition(0);
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().sprintRevision, 1.3f);
}

TEST_F(SkillsTest, TheStartDashRestoresWhatItRaised) {
    StageManager::getInstance()->setIsInterval(true);
    racer(0, nullptr, record(10, 1.2f, 0, 3));
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.0f);  // not before the start
    StageManager::getInstance()->setIsInterval(false);
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.2f);
    EXPECT_FLOAT_EQ(status().spiritRevision, 1.5f);
    // The pass that applied the dash has gone by; 180 more at 1/60 are its three seconds, and the
    // one after them undoes it.
    for (int pass = 0; pass < 180; ++pass) skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.2f);
    skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.0f);
    EXPECT_FLOAT_EQ(status().spiritRevision, 1.0f);
}

TEST_F(SkillsTest, AceSkillsOfTheStartAndOfCreationStay) {
    StageManager::getInstance()->setIsInterval(true);
    racer(0, nullptr, record(14, 2, 0, 0));
    EXPECT_EQ(status().gameOverEvasionCount, 0);
    StageManager::getInstance()->setIsInterval(false);
    skills()->update(1.0f / 60);
    EXPECT_EQ(status().gameOverEvasionCount, 2);
    // Starts the second half with a fresh status and team; the new team manager has not been given
    // the layer, so it is set again.
    SkilManager::releaseInstance();
    CharacterManager::releaseInstance();
    team = CharacterManager::getInstance();
    team->setDrawLayer(layer);
    racer(0, nullptr, record(11, 2, 0, 0));
    // The record's time is 0 seconds, yet after 100 passes the factor still stands.
    for (int pass = 0; pass < 100; ++pass) skills()->update(1.0f / 60);
    EXPECT_FLOAT_EQ(status().placementCoinRevision, 2.0f);
}

TEST_F(SkillsTest, AnAllAbilityValueOfTwoOrMoreIsUndoneWhole) {
    // Mirrored about 1 as in the test of the timed types, 2 would turn the deceleration into 0 and
    // 2.5 into -0.5. A field multiplied by 0 cannot be divided back, so the factor has to stay
    // above 0 in each pass and return to 1.
    for (float value : {2.0f, 2.5f}) {
        Character* member = racer(2, record(11, value, 0, 1));
        bool positive = true;
        fireAndRun(member, [&](int) { positive = positive && status().decelerationRevision > 0; });
        EXPECT_TRUE(positive) << value;
        EXPECT_FLOAT_EQ(status().decelerationRevision, 1.0f) << value;
        EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.0f) << value;
    }
}

TEST_F(SkillsTest, ALateStepOfTheUnrivalledChainAddsNothing) {
    Character* member = racer(2, record(3, 1.2f, 0, 0));
    hz::Layer* track = hz::Layer::create();
    layer->addChild(track);
    member->getCharacterSprite()->removeFromParent();
    // Gives the body a parent of its own, so that the effects counted below cannot be mixed up
    // with other nodes of the layer.
    track->addChild(member->getCharacterSprite());
    member->getSkil()->startSkilAction();
    // Cut-in, effect and its end in three passes, before any queued step runs.
    for (int pass = 0; pass < 3; ++pass) skills()->update(1.0f / 60);
    EXPECT_EQ(member->getSkil()->getSkilMoveType(), -1);
    // Now steps queued during those passes get their turn, with the skill already idle; they have
    // to leave the track without a new effect.
    stepFrames(5);
    int effects = 0;
    for (const hz::Handle<hz::Node>& child : track->getChildren())
        if (dynamic_cast<SkilCutIn*>(child.get())) ++effects;
    EXPECT_EQ(effects, 0);
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.0f);
}

TEST_F(SkillsTest, TheSpecialItemAndTheProtectionEndOnTheirTimers) {
    Character* lead = racer(2, nullptr);
    Kira_Rina* boost = Kira_Rina::create(lead, skills());
    skills()->entry(boost);
    // The protection starts at once and is given no racer. It is the shorter of the two, 361
    // updates against 437, so one loop sees both end.
    skills()->playSkil_recoveryGameOver(nullptr);
    EXPECT_TRUE(status().isInvincible);
    int passes = 0;
    while (boost->getSkilMoveType() != -1 && passes < 2000) {
        skills()->update(1.0f / 60);
        ++passes;
        if (passes == 10) {
            EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.5f);
        }
    }
    EXPECT_EQ(passes, 1 + 436);           // the cut-in's pass, then 435 + 1
    EXPECT_FALSE(status().isInvincible);  // the protection's 361 updates are over too
    EXPECT_TRUE(status().isStaminaConsumption);
    EXPECT_FLOAT_EQ(status().moveSpeedRevision, 1.0f);
}

TEST_F(SkillsTest, TheAceBonusAndTheAssistsCountStandTheRaceOnlyWhileTheyPlay) {
    Character* ace = racer(2, nullptr);
    StageManager* stage = StageManager::getInstance();
    stage->addGainItem_silverCoin(300);
    stage->addGainItem_goldCoin(3);
    // Passes the race stands for a presentation, until it has gone.
    auto standing = [&](SkilObject* presentation) {
        int passes = 0;
        for (int i = 0; i < 1000 && skills()->getSkils().contains(presentation); ++i) {
            skills()->update(1.0f / 60);
            stepFrames(1);
            // The manager's move type is 0 while the race stands for a presentation, so those
            // passes are counted and the others only move time on.
            if (skills()->getSkilMoveType() == 0) ++passes;
        }
        EXPECT_FALSE(skills()->getSkils().contains(presentation));
        return passes;
    };
    // No album pairs this ace: only the coins, 300 + 3 x 100, past the maximum.
    hz::Handle<SkilObject> bonus(skills()->playSkil_goalAreaRenderingAce(ace));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(standing(bonus), 0);
    EXPECT_EQ(static_cast<SkilRenderingAce*>(bonus.get())->getBonusTotal(), 600);
    // 500 + 600 goes past the maximum of 1000, so the maximum is raised along with the stamina
    // instead of cutting the bonus off.
    EXPECT_FLOAT_EQ(ace->stamina(), 1100);
    EXPECT_FLOAT_EQ(ace->getCharacterUserParameter()->getDrawStaminaMax(), 1100);

    // The assist's cut-in cannot load and ends at once; each coin panel stands.
    hz::Handle<SkilObject> count(skills()->playSkil_goalAreaRenderingAceAssist(ace));
    ASSERT_NE(count, nullptr);
    // Silver and gold were both gained, which makes two panels.
    EXPECT_EQ(standing(count), 2 * SkilRenderingAceAssist::kPanelPasses);
    EXPECT_EQ(static_cast<SkilRenderingAceAssist*>(count.get())->getPhase(), 4);
    EXPECT_EQ(skills()->playSkil_goalAreaRenderingAce(nullptr), nullptr);
}

TEST_F(SkillsTest, TheExchangeIsWantedForTheSkillsTimeAndAppliedInRange) {
    Character* lead = racer(0, record(10, 1, -3, 5));  // while a sprinter leads
    Character* climber = racer(1, nullptr);
    auto* exchange = static_cast<TimedSkil*>(lead->getSkil());
    exchange->startSkilAction();
    // Wanted follows the skill's time, while applied also asks for the right leader; the status
    // flag goes with the second.
    auto expect = [&](bool wanted, bool applied) {
        EXPECT_EQ(exchange->wantExchange(), wanted);
        EXPECT_EQ(exchange->isExchangeApplied(), applied);
        EXPECT_EQ(status().isParamExchange, applied);
    };
    skills()->update(1.0f / 60);
    expect(true, true);
    climber->changePosition(0);
    skills()->update(1.0f / 60);
    expect(true, false);
    lead->changePosition(0);
    skills()->update(1.0f / 60);
    expect(true, true);
    // Five seconds are 300 passes, so the bound leaves ample room. A sprinter still leads at the
    // end and yet both fall, because the time has run out.
    for (int i = 0; i < 1000 && exchange->getSkilMoveType() != -1; ++i) skills()->update(1.0f / 60);
    expect(false, false);
}

}  // namespace
