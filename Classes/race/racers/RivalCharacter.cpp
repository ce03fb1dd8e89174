/*
 * Each pass, update lets the goal-area hook run, places the body, then tests it against the
 * player's lead. A runner with a drawable one in front copies a point from that runner's history;
 * one without works out its own point in leaderBasePoint from the distance covered, and only such
 * a runner adds to that distance. The line's order therefore decides who may move freely, and both
 * hand-overs, changePosition_front and goalArea, have to pass the distance on along with the
 * place.
 */
#include "race/racers/RivalCharacter.h"

#include <algorithm>

#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "graphics/Sprite.h"
#include "race/RaceRules.h"
#include "race/course/ReactionManager.h"
#include "race/course/StageManager.h"
#include "race/course/StageObject.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/AudioManager.h"

namespace {

// The height at which a leader level with the player in distance is drawn.
constexpr float kScreenY = 300;
constexpr float kJiggleStep = 10;
constexpr float kRepel = 20;
constexpr float kTutorialRivalStep8Y = 254;
constexpr float kTutorialRivalStep9Y = 410;
constexpr hz::Vec2 kTutorialObjectPoint{110, -1000};
constexpr int kObstacleKind = 1;

}  // namespace

RivalCharacter* RivalCharacter::createWithParameter(CharacterParameter* card, int teamNo, int teamPositionNo,
                                                    int resultPoint, int middleInterval, int goalInterval, float drop) {
    RivalCharacter* rival = hz::create<RivalCharacter>();
    if (!rival) return nullptr;
    rival->setTeamNo(teamNo);
    rival->setTeamPositionNo(teamPositionNo);
    rival->_resultPoint = resultPoint;
    rival->_middleInterval = middleInterval;
    rival->_goalInterval = goalInterval;
    rival->_drop = drop;
    rival->setChParam(card);
    // The head start counts as distance already covered: with the stage at 0 and an interval of
    // 200, the leader first aims at y = 0 - 200 + 300 = 100.
    rival->_distanceCovered = middleInterval;
    return rival;
}

bool RivalCharacter::init() {
    if (!Character::init()) return false;
    setTag(kRivalTag);
    setTeamNo(0);
    setTeamPositionNo(0);
    return true;
}

CharacterSprite* RivalCharacter::createChSprite() {
    CharacterParameter* card = getChParam();
    CharacterSprite* body = Character::createChSprite(!card || card->getNameIndex() != 0);
    if (body) body->setBaseMoveSpeed({1, 1});
    return body;
}

float RivalCharacter::getMoveSpeed(unsigned climbing) {
    CharacterParameter* card = getChParam();
    if (!card) return 0;
    float stat = float(climbing != 0 ? card->getClimber() : card->getSprint());
    // The stat is spread over the passes of a second, so the result is distance per pass. Without
    // a card it is 0.
    return stat / race_rules::kPassesPerSecond * getSuitableRevision(climbing);
}

// Advances the distance first and then derives the point from it. False means there is no stage,
// or the tutorial's obstacle could not be placed; base is untouched then and the caller skips the
// rest of its pass.
bool RivalCharacter::leaderBasePoint(hz::Vec2& base) {
    StageManager* stage = StageManager::peekInstance();
    if (!stage) return false;
    // The fraction is dropped, so 7.9 a pass counts as 7. Every non-zero road type uses the
    // climbing stat.
    int ms = int(getMoveSpeed(stage->getStageRoadType() != 0 ? 1 : 0));
    bool adjustmentOff = _isMoveRevDisable || stage->isGoalArea();
    _distanceCovered += race_rules::rivalLeaderStep(ms, stage->getDistance() - _distanceCovered, adjustmentOff);
    TutorialManager* tutorial = TutorialManager::getInstance();
    if (tutorial->getIsMainTutorial()) {
        // Overwrites the step just added, so in the main tutorial the rival's target depends on
        // the player's distance alone.
        _distanceCovered = kTutorialDistance;
        float y = _characterSprite->getPositionY();
        if (_tutorialRival && tutorial->isSelectedTutorial(8) && y >= kTutorialRivalStep8Y) {
            tutorial->nextMainScene();
        } else if (_tutorialRival && tutorial->isSelectedTutorial(9) && y >= kTutorialRivalStep9Y) {
            // The obstacle the next step waits for; the tutorial moves on
            // whether or not it could be placed.
            const RowTable& kinds = stage->getObjectKinds();
            auto kind = kinds.find(kObstacleKind);
            StageObject* obstacle =
                kind == kinds.end() ? nullptr : stage->createStageObject(kTutorialObjectPoint, kind->second);
            CharacterManager* team = CharacterManager::peekInstance();
            if (obstacle && stage->getStageInfo()) {
                if (team && team->getDrawLayer())
                    if (hz::Sprite* sprite = obstacle->createObjectSprite()) team->getDrawLayer()->addChild(sprite);
                stage->getStageInfo()->addStageObject(obstacle);
            }
            tutorial->setAwaitedPlaced(obstacle && stage->getStageInfo());
            tutorial->nextMainScene();
            if (!obstacle || !stage->getStageInfo()) return false;
        }
    }
    // With the player at 1000 and the rival at 1100, y is 1000 - 1100 + 300 = 200, a hundred below
    // the level line. x stays where it was.
    base = {_chMBasePosition.x, float(stage->getDistance() - _distanceCovered + int(kScreenY))};
    // During an interval the runner idles around its interval point. A new height is drawn once
    // the body stands exactly on the old one, from 40 below to 40 above in steps of 10; until then
    // the old target is kept, or it would change every pass.
    if (stage->isInterval() && !tutorial->getIsMainTutorial() && _chMBasePosition.y > 0) {
        base.y = _characterSprite->getPositionY() == _chMBasePosition.y
                     ? _intervalPos.y + kJiggleStep * float(lrand48() % 9) - 40
                     : _chMBasePosition.y;
    }
    if (stage->isInterval() && stage->getStageInfo()) {
        hz::Rect own = getBoundingBox(0.7f, 1.0f);
        float half = own.size.width * 0.5f;
        hz::HandleVector<hz::Object> rivals = stage->getStageInfo()->getStageRivalCharacters();
        for (const hz::Handle<hz::Object>& each : rivals) {
            auto* other = static_cast<RivalCharacter*>(each.get());
            // Followers are passed over, because they take their place from the runner in front
            // and not from this test.
            if (other == this || other->getFrontCharacter()) continue;
            if (!other->getBoundingBox(0.7f, 1.0f).intersects(own)) continue;
            // Sidesteps by half its own box width, away from the other's base point, and to the
            // left when both share the same x. A step beyond the steering limits is dropped and
            // the next rival is tried; the first accepted step ends the search.
            float x = base.x <= other->getChMBasePosition().x ? base.x - half : base.x + half;
            if (x < CharacterManager::kSteerLeft || x > CharacterManager::kSteerRight) continue;
            base.x = x;
            break;
        }
    }
    return true;
}

void RivalCharacter::update_chSprite(float) {
    if (!_characterSprite) return;
    StageManager* stage = StageManager::peekInstance();
    hz::Vec2 base = _chMBasePosition;
    if (_frontCharacter && _frontCharacter->getCharacterSprite()) {
        // The place in the line picks the history entry, capped at 6, so runners from the sixth
        // place back all ask for entry 6.
        base = _frontCharacter->getCharacterPos(std::min(_teamPositionNo, 6));
    } else {
        if (!leaderBasePoint(base)) return;
    }
    setChMBasePosition(base);
    int animation = CharacterSprite::kNormalRun;
    // Followers keep the normal run. The first runner goes by how the course suits it: above 1
    // fast, below 1 slow, and always fast during the goal-area rendition.
    if (_teamPositionNo == 0) {
        float r = getSuitableRevision(stage ? stage->getStageCourseType() : 0);
        animation = r > 1 || _isGoalAreaRendition ? CharacterSprite::kFastRun
                                                  : (r < 1 ? CharacterSprite::kSlowRun : CharacterSprite::kNormalRun);
    }
    _characterSprite->changeAnimation(animation);
    // A base point of exactly (0, 0) counts as not set, and the body then stays where it is.
    if (base != hz::Vec2(0, 0)) _characterSprite->update_position(base, false);
    shiftHistory();
    if (stage && !stage->isGoalArea() && !stage->isInterval()) {
        float y = _characterSprite->getPositionY();
        // Thins out the reaction checks: y = 120.7 is cut to 120 and passes, 121 does not.
        if (int(y) % 4 == 0 && y >= 0 && y <= hz::Director::get().getWinSize().height)
            if (ReactionManager* reactions = ReactionManager::peekInstance())
                reactions->checkReaction(1, 3, float(nameIndex()));
    }
}

void RivalCharacter::update(float dt) {
    if (_isGoalAreaRendition) update_goalArea(dt);
    update_chSprite(dt);
    contactWithLead();
}

void RivalCharacter::contactWithLead() {
    if (!_characterSprite) return;
    float y = _characterSprite->getPositionY();
    if (y < 0 || y > 568) return;
    CharacterManager* team = CharacterManager::peekInstance();
    Character* lead = team ? team->getPlayer() : nullptr;
    if (!lead || !lead->getCharacterSprite()) return;
    StageManager* stage = StageManager::peekInstance();
    SkilManager* skills = SkilManager::getInstance();
    SkilManager::SkilStatus status = skills->getSkilStatus();
    hz::Rect leadBox = lead->getBoundingBox(0.5f, 0.5f);
    hz::Rect own = getBoundingBox(0.5f, 0.5f);
    // The last condition leaves out a rival whose target lies below its body, that is, one already
    // pulling away from the lead.
    bool contact = !status.isInvincible && leadBox.intersects(own) && stage && !stage->isInterval() &&
                   !stage->isGoalArea() && !(_chMBasePosition.y < y);
    // The flag limits the sound to once per touch; it is cleared here when the contact ends, so
    // that the next touch sounds again.
    if (!contact) {
        _contactSounded = false;
        return;
    }
    if (!_contactSounded) {
        AudioManager::getInstance()->playSE("hiba_07", false, 1.0f, 0.0f, 1.0f);
        _contactSounded = true;
    }
    // With this skill the rival gives way instead, and the early return spares the lead both the
    // push and the loss of speed.
    if (status.isRivalRepel) {
        if (lead->getChMBasePosition().x >= _chMBasePosition.x)
            _chMBasePosition.x -= kRepel;
        else
            _chMBasePosition.y += kRepel;
        return;
    }
    // The lead is set back by half of both box heights: at y = 200 with heights 60 and 40 it goes
    // to 250. Base point and body get the same y, so it is moved at once.
    float pushed = y + (leadBox.size.height + own.size.height) * 0.5f;
    lead->setChMBasePosition(lead->getChMBasePosition().x, pushed);
    lead->getCharacterSprite()->setPositionY(pushed);
    lead->setChangePositionDelay(0);
    StageManager::StageSpeed speed = stage->getStageSpeed();
    CharacterParameter* card = lead->getChParam();
    float loss = race_rules::contactLoss(speed.speed, status.spiritRevision, card ? card->getSpirit() : 0);
    // This works on a local copy of the speed, which counts for the stage only once it is set back
    // below.
    race_rules::applyLoss(speed, loss, speed.speed - loss);
    stage->setStageSpeed(speed);
}

bool RivalCharacter::changePosition_front(Character* other) {
    bool moved = Character::changePosition_front(other);
    auto* rival = dynamic_cast<RivalCharacter*>(other);
    // A follower's own distance stands still while it trails, so a runner that takes over from a
    // leader must take the leader's distance too, or it would be drawn at an outdated gap.
    if (moved && rival && rival->getTeamPositionNo() == 0) changeInterval(rival->getDistanceCovered(), 0);
    return moved;
}

void RivalCharacter::goalArea() {
    auto* behind = dynamic_cast<RivalCharacter*>(_backCharacter);
    if (!behind || !_characterSprite) return;
    hz::Vec2 p = _characterSprite->getPosition();
    // Gathers all the runners behind on this leader's spot before the links change, while the
    // chain can still be walked from here.
    for (Character* c = _backCharacter; c; c = c->getBackCharacter())
        if (CharacterSprite* body = c->getCharacterSprite()) body->update_position(p, true);
    // Has to run before this runner's distance is set to 0 below, because the swap may copy that
    // distance to the new leader.
    behind->changePosition_front(this);
    behind->setTeamPositionNo(0);
    behind->setBackCharacter(nullptr);
    behind->setIsGoalAreaRendition(true);
    behind->updateTeamPosition(true);
    behind->setChMBasePosition(p);
    // With no one in front, update_chSprite places this runner through leaderBasePoint from now
    // on.
    _frontCharacter = nullptr;
    setIsGoalAreaRendition(false);
    _distanceCovered = 0;
}
