// The lead's speech balloons: the chance of a reaction by its incidence, one
// balloon then a cooldown, one newly unlocked reaction a racer a race, and
// the special reactions by their person's condition.
#include <gtest/gtest.h>

#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ReactionInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserReactionInfo.h"
#include "race/RaceRules.h"
#include "race/course/ReactionManager.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "support/EngineFixture.h"

namespace {

// The draw time is fixed at 2 seconds, and the pass counts in the tests below rest on it.
ReactionInfo* reaction(int id, int type, int incidence) {
    ReactionInfo* r = ReactionInfo::create();
    r->setRecordID(id);
    r->setReactionType(type);
    r->setIncidence(incidence);
    r->setDrawTime(2);
    return r;
}

// The tests share the manager singletons, so SetUp prepares them for a race under way and TearDown
// drops them. Each test then builds its own team with racer(), hands over a reaction list and
// moves time on with pass().
class ReactionsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        layer = hz::Layer::create();
        scene->addChild(layer);
        StageManager::getInstance()->setIsInterval(false);
        CharacterManager::getInstance()->setDrawLayer(layer);
        reactions = ReactionManager::getInstance();
    }
    void TearDown() override {
        // Without these releases the team, the balloon and its cooldown would carry over into the
        // next test.
        ReactionManager::releaseInstance();
        CharacterManager::releaseInstance();
        StageManager::releaseInstance();
        scene->removeAllChildren();
        EngineFixture::TearDown();
    }
    // A racer of person 1 with the special condition `condition` on `target`.
    Character* racer(int person, int condition = 0, int target = 0) {
        CharacterParameter* card = CharacterParameter::create();
        card->setNameIndex(unsigned(person));
        CharacterUserParameter* owned = CharacterUserParameter::create();
        card->setUserChParameter(owned);
        CharacterCommonParameter* common = CharacterCommonParameter::create();
        common->setSpReactionConditionType(condition);
        common->setSpReactionTgtID(target);
        UserCCParameter* records = UserCCParameter::create();
        records->setCCParam(common);
        card->setUCCParaemter(records);
        Character* member = Character::createWithParameter(card);
        CharacterManager* team = CharacterManager::getInstance();
        // The new racer is linked behind the last one before it is added; afterwards back() would
        // be the new racer itself. The first racer has nobody to link to.
        if (!team->getCharacters().empty()) {
            member->setFrontCharacter(team->getCharacters().back());
            team->getCharacters().back()->setBackCharacter(member);
        }
        team->addCharacter(member);
        // Positions are worked out again for the whole team, as each addition changes who is last.
        // The player stays the first racer added, so a test's first call to racer() makes the
        // lead.
        for (const hz::Handle<Character>& each : team->getCharacters()) each->updateTeamPosition(true);
        team->setPlayer(team->getCharacters().front());
        return member;
    }
    // Sixty passes make one second.
    void pass(int n) {
        for (int i = 0; i < n; ++i) reactions->update(1.0f / 60);
    }

    hz::Scene* scene = nullptr;
    hz::Layer* layer = nullptr;
    // Fetched anew in each SetUp, since TearDown releases the instance.
    ReactionManager* reactions = nullptr;
};

TEST_F(ReactionsTest, TheChanceByIncidenceThenOneBalloonAndItsCooldown) {
    racer(1, 2);
    hz::HandleVector<ReactionInfo> list;
    list.pushBack(reaction(1, 1, 100));  // never passes its chance
    list.pushBack(reaction(2, 1, 0));    // always does
    reactions->setReactions(list);
    // A draw of 999 fails the first reaction's incidence of 100 but passes the second's 0, so the
    // balloon comes from the second.
    EXPECT_TRUE(reactions->checkReaction(0, 1, 0, fixedDraws({999})));
    EXPECT_TRUE(reactions->getBalloon()->isVisible());
    EXPECT_FALSE(reactions->checkReaction(0, 1, 0, fixedDraws({999}))) << "a balloon shows";
    // 120 passes are 2 seconds, the whole draw time, so the balloon has just gone and only the
    // cooldown can refuse the next check.
    pass(120);
    EXPECT_FALSE(reactions->getBalloon()->isVisible());
    EXPECT_FALSE(reactions->checkReaction(0, 1, 0, fixedDraws({999}))) << "the cooldown";
    // 180 more passes bring it to 5 seconds since the balloon appeared, by when the cooldown is
    // over.
    pass(180);
    EXPECT_TRUE(reactions->checkReaction(0, 1, 0, fixedDraws({999})));
}

TEST_F(ReactionsTest, APersonWithoutASpecialConditionShowsNone) {
    racer(1, 0);
    hz::HandleVector<ReactionInfo> list;
    list.pushBack(reaction(1, 1, 0));
    reactions->setReactions(list);
    // An incidence of 0 passes its chance, so the refusal comes from the lead's condition of 0.
    EXPECT_FALSE(reactions->checkReaction(0, 1, 0, fixedDraws({0})));
}

TEST_F(ReactionsTest, OneNewReactionARacerARace) {
    Character* lead = racer(1, 2);
    hz::HandleVector<ReactionInfo> list;
    list.pushBack(reaction(1, 1, 0));
    list.pushBack(reaction(2, 1, 0));
    // Reaction 2 is opened before the first check, so it counts as known, while reaction 1 has no
    // record yet.
    UserReactionInfo* known = UserReactionInfo::create();
    known->setRecordID(2);
    known->open();
    lead->getCCParam()->addUserReactionInfo(known);
    reactions->setReactions(list);
    // Showing reaction 1 uses up the lead's one new reaction: the flag is set and an opened record
    // is added for it.
    ASSERT_TRUE(reactions->checkReaction(0, 1, 0, fixedDraws({0})));
    EXPECT_TRUE(lead->getNewReactionFlag());
    EXPECT_TRUE(lead->getCCParam()->searchUserReactionInfo(1)->getIsOpenLimit());
    pass(300);
    // Reaction 1 is no longer new; of the rest only the one known before the race may show.
    EXPECT_TRUE(reactions->isReaction(0, list[1], 0, lead));
    list.pushBack(reaction(3, 1, 0));
    // Reaction 3 has no record and the flag is already set, so it is refused even at incidence 0.
    EXPECT_FALSE(reactions->isReaction(0, list[2], 0, lead));
}

TEST_F(ReactionsTest, SpecialReactionsByCondition) {
    // For kind 1, x carries the person of the rival met; a behind of 0 means the lead runs alone.
    struct Case {
        const char* what;
        int condition, target, kind;
        float x;
        int behind;
        bool shows;
    };
    const Case cases[] = {
        {"the rival met is the target", 1, 7, 1, 7, 0, true},
        {"another rival", 1, 7, 1, 8, 0, false},
        {"a skill fired", 2, 0, 2, 0, 0, true},
        {"the goal area, with the target behind", 3, 5, 3, 0, 5, true},
        {"the goal area, someone else behind", 3, 5, 3, 0, 6, false},
        {"another kind of event", 2, 0, 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty team, or racer() would add to the last case's and its lead
        // would not be in front. The new manager needs its draw layer again.
        CharacterManager::releaseInstance();
        CharacterManager::getInstance()->setDrawLayer(layer);
        Character* lead = racer(1, c.condition, c.target);
        if (c.behind) racer(c.behind);
        // Kind and condition must agree, and so must the person where a target counts: target 7
        // matches x 7 but not 8, and target 5 matches a follower 5 but not 6.
        EXPECT_EQ(reactions->isSpecialReaction(c.kind, nullptr, c.x, lead), c.shows);
    }
}

}  // namespace
