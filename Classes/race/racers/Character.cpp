/*
 * Drives a racer through each pass of a race and keeps its team's line linked. The pass runs the
 * goal-area stretch before stamina, body, face icon and skill gauge, so a hand-over made there
 * already counts for the later steps. The front and back links decide the order of the line; the
 * stored place number is derived from them by updateTeamPosition, and walks by place need the two
 * to agree. Live stamina sits on the owned-card copy reached through card(), while the skill
 * manager's shared status scales speed and stamina use. Face gestures feed back into the same
 * place changes that move the line.
 */
#include "race/racers/Character.h"

#include <algorithm>
#include <cmath>

#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserCCParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/TouchDispatcher.h"
#include "race/RaceRules.h"
#include "race/course/ReactionManager.h"
#include "race/course/StageManager.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/GoalAreaRenderings.h"
#include "race/skills/SkilManager.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kShadowImage = "system/shadow_01.png";
constexpr hz::Rect kShadowCut{0, 0, 104, 64};
constexpr float kShadowScale = 0.35f;
constexpr int kShadowOrder = 300000;
constexpr hz::Size kSweatSize{80, 80};
// Share of the maximum at or below which a leading racer sweats: with a maximum of 1000, from 400
// down.
constexpr float kSweatThreshold = 0.4f;
// Share of the maximum that one sweat stage covers; up to the threshold above this gives stages 0,
// 1 and 2.
constexpr float kSweatStage = 0.2f;
// Added to an exhausted leader's y in a pass. A larger y is further back: the ranking in
// CharacterManager::update counts a smaller y as ahead.
constexpr float kExhaustedDrift = 5;
constexpr hz::Size kBoxSize{17, 80};
constexpr float kSuitedShift = 10;

bool mainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }

void playSE(const char* name) { AudioManager::getInstance()->playSE(name, false, 1.0f, 0.0f, 1.0f); }

}  // namespace

// The card is attached only after creation has finished, so init and anything it calls must work
// without one.
Character* Character::createWithParameter(CharacterParameter* chParam) {
    Character* racer = hz::create<Character>();
    if (racer) racer->_chParam = chParam;
    return racer;
}

Character* Character::createTestWithFileName(const std::string& image, const std::string& faceImage, bool withFace) {
    auto* racer = new Character();
    // Until autorelease is called the new object belongs to this function, so a failed setup has
    // to delete it here.
    if (!racer->initTestWithFileName(image, faceImage, withFace)) {
        delete racer;
        return nullptr;
    }
    racer->autorelease();
    return racer;
}

// Stops at the first sprite that cannot be made. No card is set, so the stamina and speed rules
// take their no-card branches for this racer.
bool Character::initTestWithFileName(const std::string& image, const std::string& faceImage, bool withFace) {
    if (!init()) return false;
    _tag = kRacingTag;
    _characterSprite = CharacterSprite::createWithFileName(image, 0, true);
    if (!_characterSprite) return false;
    if (withFace) {
        _faceSprite = FaceSprite::createWithFileName(faceImage, true);
        if (!_faceSprite) return false;
    }
    createChShadowSprite();
    createChSweat();
    return true;
}

bool Character::init() {
    if (!Node::init()) return false;
    setIsGoalAreaRendition(false);
    return true;
}

Character::~Character() {
    // A neighbour's link is cleared only if it still points here. After removePosition this racer
    // keeps its old links while the neighbours are already joined to each other, and clearing
    // blindly would cut that new joint.
    if (_frontCharacter && _frontCharacter->_backCharacter == this) _frontCharacter->_backCharacter = nullptr;
    if (_backCharacter && _backCharacter->_frontCharacter == this) _backCharacter->_frontCharacter = nullptr;
    // The face may be kept alive by its layer after this racer is gone, and its callback holds a
    // bare pointer to the racer.
    if (_faceSprite) _faceSprite->setTouchCallBack(nullptr);
}

void Character::setFaceSprite(FaceSprite* face) { _faceSprite = face; }
void Character::setCharacterSprite(CharacterSprite* sprite) { _characterSprite = sprite; }
void Character::setCharacterSweat(CharacterSweat* sweat) { _characterSweat = sweat; }

int Character::nameIndex() const { return _chParam ? int(_chParam->getNameIndex()) : 0; }

// The one way to the live stamina. It turns null once releaseObj has dropped the card record,
// which the stamina methods treat as nothing to do.
CharacterUserParameter* Character::card() const { return _chParam ? _chParam->getUserChParameter() : nullptr; }

SkilParameter* Character::getSkilParameter() const { return _chParam ? _chParam->getSkilParam() : nullptr; }

SkilParameter* Character::getAceSkilParameter() const { return _chParam ? _chParam->getAceSkilParam() : nullptr; }

UserCCParameter* Character::getCCParam() const { return _chParam ? _chParam->getUCCParaemter() : nullptr; }

CharacterCommonParameter* Character::getCommonParam() const {
    UserCCParameter* person = getCCParam();
    return person ? person->getCCParam() : nullptr;
}

void Character::recoverStamina(float amount) {
    CharacterUserParameter* owned = card();
    if (!owned) return;
    // Gains above the maximum are lost: 90 of 100 plus 25 gives 100.
    owned->setDrawStamina(std::min(owned->getDrawStaminaMax(), owned->getDrawStamina() + amount));
}

void Character::refillStamina() {
    if (CharacterUserParameter* owned = card()) owned->setDrawStamina(owned->getDrawStaminaMax());
}

float Character::stamina() const {
    CharacterUserParameter* owned = card();
    return owned ? owned->getDrawStamina() : 0;
}

// ---- making -------------------------------------------------------------------

void Character::entrySkil() {
    SkilManager* manager = SkilManager::getInstance();
    CharacterUserParameter* owned = card();
    // The party slot is read here, so it must be on the card before this call; testCreateTeam sets
    // it first. A racer without an owned card also registers its ace skill.
    if (!owned || owned->getPartyPositionNo() == 0) manager->setAceSkil(this);
    _skil = manager->setSkil(this);
}

CharacterSprite* Character::createChSprite(bool fourAnimations) {
    if (!_chParam) return nullptr;
    _characterSprite =
        CharacterSprite::createWithFileName(_chParam->getImgName(), _chParam->getCh_ID(), fourAnimations);
    return _characterSprite;
}

void Character::createChShadowSprite() {
    hz::Sprite* shadow = createPicture(kShadowImage, kShadowCut);
    shadow->setScale(kShadowScale);
    shadow->setLocalZOrder(kShadowOrder);
    shadow->setCullingEnabled(false);
    _characterShadow = shadow;
}

void Character::createChSweat() {
    _characterSweat = CharacterSweat::createWithPosition({0, 0}, kSweatSize);
    // Starts hidden; update_chSprite shows it when a leader's stamina gets low.
    if (_characterSweat) _characterSweat->setVisible(false);
}

void Character::createChFaceSprite() {
    if (!_chParam) return;
    // The callback captures this racer without holding a reference, which is why both releaseObj
    // and the destructor take it off again.
    _faceSprite = FaceSprite::createWithFileName(_chParam->getFaceImgName(), true);
    if (_faceSprite)
        _faceSprite->setTouchCallBack([this](int kind, hz::Vec2 point, FaceSprite*) { faceGesture(kind, point); });
}

void Character::releaseObj() {
    // Must come before the handle is dropped: afterwards the face can no longer be reached from
    // here, yet it could still call back.
    if (_faceSprite) _faceSprite->setTouchCallBack(nullptr);
    _faceSprite = nullptr;
    _characterSprite = nullptr;
    _characterSweat = nullptr;
    _characterShadow = nullptr;
    _chParam = nullptr;
}

// ---- one pass -------------------------------------------------------------------

void Character::update(float dt) {
    if (_isGoalAreaRendition) update_goalArea(dt);
    update_stamina();
    update_chSprite(dt);
    update_faceSprite(dt);
    update_skil(dt);
}

// Above 1 the road suits the racer, below 1 it does not; the run animation and the face icon's
// shift compare against 1. Without a card the answer is a fixed 1.2.
float Character::getSuitableRevision(unsigned climbing) const {
    return _chParam ? race_rules::suitability(_chParam->getSuitableNo(), climbing) : 1.2f;
}

bool Character::isExhausted() const {
    CharacterUserParameter* owned = card();
    // The stamina is cut to a whole number first, so 0.9 already counts as empty. A missing owned
    // card counts as empty too, and the goal-area run lifts the state altogether.
    return (!owned || int(owned->getDrawStamina()) == 0) && !_isGoalAreaRendition;
}

float Character::getMoveSpeed(unsigned climbing) {
    if (!_chParam) return 0;
    SkilManager::SkilStatus status = SkilManager::getInstance()->getSkilStatus();
    // Flat road uses the sprint stat and other road the climber stat, and a parameter exchange
    // swaps them: flat with exchange takes the climber stat. Each stat keeps its own revision, so
    // the factor follows the stat and not the road.
    bool sprint = (climbing == 0) != status.isParamExchange;
    float stat = sprint ? float(_chParam->getSprint()) * status.sprintRevision
                        : float(_chParam->getClimber()) * status.climberRevision;
    return race_rules::racerMoveSpeed(stat, getSuitableRevision(climbing), isExhausted(), status.moveSpeedRevision);
}

void Character::update_stamina() {
    CharacterUserParameter* owned = card();
    StageManager* stage = StageManager::peekInstance();
    // Between stages stamina stands still, for recovery as well as for use.
    if (!_chParam || !owned || !stage || stage->isInterval()) return;
    float s = owned->getDrawStamina();
    const float most = owned->getDrawStaminaMax();
    SkilManager::SkilStatus status = SkilManager::getInstance()->getSkilStatus();
    // Having a racer in front is what decides between resting and working, so a place change
    // switches a racer from one to the other on its next pass.
    if (_frontCharacter) {
        // The card's recovery is a per-second figure, spread here over the passes of a second.
        s += float(_chParam->getStaminaRecovery()) / race_rules::kPassesPerSecond * status.staminaRecoveryRevision;
    } else {
        // While a skill has switched consumption off the leader keeps its stamina; followers above
        // still recover.
        if (!status.isStaminaConsumption) return;
        if (s > 0) {
            float use = race_rules::staminaUse(int(stage->getStageCourseType()),
                                               stage->getStageSpeed().acceleration > 0, _chParam->getSpStaminaDecAcc(),
                                               _chParam->getSpStaminaDecTravel(), _chParam->getClStaminaDecAcc(),
                                               _chParam->getClStaminaDecTravel(), status.staminaConsumptionRevision);
            // In the goal area a leader with nobody behind has no one to hand over to, so its
            // stamina is not used up.
            bool lastRunner = stage->isGoalArea() && !_backCharacter;
            if (!lastRunner) s = std::max(0.0f, s - use);
        }
    }
    owned->setDrawStamina(std::min(s, most));
}

void Character::update_chSprite(float) {
    if (!_characterSprite) return;
    // Counted down before the positions are worked out; the racer in second place reads this
    // counter below to know whether to wait.
    if (_changePositionDelay > 0) --_changePositionDelay;
    StageManager* stage = StageManager::peekInstance();
    const bool leads = !_frontCharacter;
    CharacterUserParameter* owned = card();
    bool exhausted = false;
    if (_characterSweat && _chParam && owned) {
        int st = int(owned->getDrawStamina());
        int most = int(owned->getDrawStaminaMax());
        float limit = kSweatThreshold * float(most);
        // Only the leader sweats, so falling back in the line hides the sweat even while stamina
        // is still low.
        if (float(st) <= limit && leads) {
            if (st == 0 && !_isGoalAreaRendition) {
                exhausted = true;
                if (!mainTutorial()) _characterSprite->setPositionY(_characterSprite->getPositionY() + kExhaustedDrift);
            }
            if (!_characterSweat->isVisible()) {
                _characterSweat->setVisible(true);
                // The bond scene starts as the sweat first appears outside the goal area. The flag
                // is cleared before the call, so the scene does not start again unless the flag is
                // set anew.
                if (_isBond && !(stage && stage->isGoalArea())) {
                    _isBond = false;
                    SkilManager::getInstance()->playSkil_bondAlbumRendering(this);
                }
            }
            // Rounds up to a stage: with a maximum of 1000, 300 left gives 1.5 and so stage 2, 150
            // gives stage 1, and 0 gives stage 0.
            _characterSweat->changeAnimation(int(std::ceil(float(st) / (kSweatStage * float(most)))));
        } else if (_characterSweat->isVisible()) {
            _characterSweat->setVisible(false);
        }
        // History entry 0 is still the place stored at the end of the previous pass, because
        // shiftHistory runs last.
        _characterSweat->setPosition(_positionHistory[0]);
        _characterSweat->setLocalZOrder(_characterSprite->getLocalZOrder() + 1);
    }
    // Once the goal is reached the animation is left alone, so whatever was set for the finish
    // stays.
    if (!(stage && stage->isGoal())) {
        // Only a leader's animation depends on the road: above 1 fast, below 1 or exhausted slow,
        // exactly 1 normal. The goal-area run is fast whatever the revision.
        float r = getSuitableRevision(stage ? stage->getStageCourseType() : 0);
        int animation = CharacterSprite::kNormalRun;
        if (!leads) {
            animation = CharacterSprite::kNormalRun;
        } else if ((!exhausted && r > 1) || _isGoalAreaRendition) {
            animation = CharacterSprite::kFastRun;
        } else if (exhausted || r < 1) {
            animation = CharacterSprite::kSlowRun;
        }
        _characterSprite->changeAnimation(animation);
    }
    hz::Vec2 base;
    if (leads || !_frontCharacter->getCharacterSprite()) {
        // The leader keeps its own x, which steering writes into the base position, and is always
        // drawn to the fixed lead line in y.
        base = {_chMBasePosition.x, kLeadBaseY};
    } else if (_teamPositionNo == 1 && _frontCharacter->getChangePositionDelay() > 0) {
        // While a new leader is still on its way to the front, the racer now second holds its own
        // base instead of trailing it.
        base = _chMBasePosition;
    } else {
        // A follower aims at an older position of the racer in front: place 1 uses entry 1, place
        // 5 entry 5, so the trail gets looser towards the back.
        base = _frontCharacter->getCharacterPos(std::min(_teamPositionNo, 6));
    }
    _chMBasePosition = base;
    // The origin stands for no usable position, as getCharacterPos answers outside its history;
    // the body then stays where it is.
    if (base != hz::Vec2(0, 0)) _characterSprite->update_position(base, false);
    // Reaching the base line ends the wait early, so the second racer starts to follow before the
    // full delay is over.
    if (_characterSprite->getPositionY() <= base.y) _changePositionDelay = 0;
    shiftHistory();
}

void Character::shiftHistory() {
    // Copying from the back end keeps the overlapping move right: p0 to p5 become p0, p0 to p4,
    // and then entry 0 takes the new position. A forward copy would smear p0 over the whole array.
    std::copy_backward(_positionHistory.begin(), _positionHistory.end() - 1, _positionHistory.end());
    _positionHistory[0] = _characterSprite->getPosition();
    // The shadow lies half the drawn height from the body's position: a height of 100 at scale 0.5
    // moves it by 25.
    if (_characterShadow)
        _characterShadow->setPosition(
            _positionHistory[0].x,
            _positionHistory[0].y - _characterSprite->getContentSize().height * _characterSprite->getScaleY() * 0.5f);
}

void Character::update_faceSprite(float) {
    if (!_faceSprite) return;
    _faceSprite->update_position();
    if (CharacterUserParameter* owned = card())
        _faceSprite->update_staminaGaji(owned->getDrawStamina(), owned->getDrawStaminaMax());
    StageManager* stage = StageManager::peekInstance();
    hz::Vec2 rest = CharacterManager::getFacePosition(_teamPositionNo);
    bool suited = stage && getSuitableRevision(stage->getStageCourseType()) > 1 && !stage->isGoalArea();
    // Only x is taken from the place; the y already on the icon is kept, so this pass does not
    // override a vertical offset set elsewhere. A suited racer's icon stands 10 further left.
    _faceSprite->setDiffPos({suited ? rest.x - kSuitedShift : rest.x, _faceSprite->getDiffPos().y});
}

void Character::update_skil(float) {
    StageManager* stage = StageManager::peekInstance();
    // In the goal area the gauge stops filling and the icon's glow goes out, whether or not the
    // skill was ready.
    if (stage && stage->isGoalArea()) {
        if (_faceSprite) _faceSprite->disableSkilEffect();
        return;
    }
    if (!_skil) return;
    // Runs before the face check, so a racer without an icon still fills its gauge.
    _skil->update_skilActivationTimer();
    if (!_faceSprite) return;
    CharacterManager* team = CharacterManager::peekInstance();
    int moving = SkilManager::getInstance()->getSkilMoveType();
    if (_skil->isActivation() && (moving == -1 || (team && team->isTouchable())))
        _faceSprite->enableSkilEffect();
    else
        _faceSprite->disableSkilEffect();
}

// ---- places in the line ------------------------------------------------------------

void Character::removePosition() {
    // Joins the neighbours to each other but leaves this racer's own links as they were: from A B
    // C, taking out B gives A C while B still points at both. Callers then relink or drop the
    // racer.
    if (_frontCharacter) _frontCharacter->_backCharacter = _backCharacter;
    if (_backCharacter) _backCharacter->_frontCharacter = _frontCharacter;
}

bool Character::changePosition_back(Character* other) {
    if (!other || other == this) return false;
    // Taking the racer out first matters when the two are neighbours. In A B C, moving A behind B
    // first makes B the head, then reads C as B's follower, giving B A C.
    removePosition();
    _backCharacter = other->_backCharacter;
    if (_backCharacter) _backCharacter->_frontCharacter = this;
    _frontCharacter = other;
    other->_backCharacter = this;
    _changePositionDelay = 0;
    return true;
}

bool Character::changePosition_front(Character* other) {
    if (!other || other == this) return false;
    // Leaves the line before reading the other's front link, which could otherwise still point at
    // this racer. In A B C, moving C before A gives C A B.
    removePosition();
    _frontCharacter = other->_frontCharacter;
    if (_frontCharacter) _frontCharacter->_backCharacter = this;
    other->_frontCharacter = this;
    _backCharacter = other;
    // Reads the stored place, which is still the one from before the relinking. A new leader takes
    // over the old leader's x, so the player's steering carries on, and the delay gives it time to
    // reach the lead line.
    if (other->getTeamPositionNo() == 0) {
        _changePositionDelay = kNewLeadDelay;
        CharacterSprite* body = other->getCharacterSprite();
        _chMBasePosition = {body ? body->getPositionX() : _chMBasePosition.x, kLeadBaseY};
    }
    return true;
}

// Counts the racers ahead of the given one, starting from n, so 0 gives its place; a null racer
// returns n unchanged.
int Character::getTeamPositionNo(int n, Character* from) const {
    // A line is at most a few racers long; the bound guards against a loop.
    for (Character* c = from ? from->_frontCharacter : nullptr; c && n < 64; c = c->_frontCharacter) ++n;
    return n;
}

// Steps along the links from the stored place: from place 2, place 0 is two steps to the front.
// Answers null for the racer's own place and for one beyond either end.
Character* Character::getTeamCharacter(int place) {
    int here = _teamPositionNo;
    if (place == here) return nullptr;
    Character* c = this;
    while (c && here != place) {
        c = place < here ? c->_frontCharacter : c->_backCharacter;
        here += place < here ? -1 : 1;
    }
    return c;
}

bool Character::changePosition(int n) {
    if (n == _teamPositionNo) return false;
    Character* target = getTeamCharacter(n);
    if (!target) return false;
    // Going back lands behind the target and going forward lands before it, so the racer ends at
    // place n either way. In A B C, A to 2 gives B C A and C to 0 gives C A B; those between shift
    // by one.
    if (n > _teamPositionNo)
        changePosition_back(target);
    else
        changePosition_front(target);
    // The relinking above changed no place numbers; the callback set by testCreateTeam renews them
    // for the whole team before the code below goes on.
    if (_teamPositionChange) _teamPositionChange();
    if (n == 0 || !_frontCharacter || !target->_frontCharacter) {
        // If this racer has nobody in front it leads; otherwise it stepped back by one and the
        // target took the lead, as when A swaps with B.
        Character* lead = !_frontCharacter ? this : target;
        if (CharacterManager* team = CharacterManager::peekInstance()) team->setPlayer(lead);
        if (ReactionManager* reactions = ReactionManager::peekInstance()) reactions->checkReaction(0, 1, 0);
        // Takes whichever of the two now leads, provided it has a card, since the combo is updated
        // with the new leader's suitability.
        Character* suited = nullptr;
        for (Character* c : {this, target})
            if (!suited && !c->_frontCharacter && c->_chParam) suited = c;
        if (suited)
            if (StageManager* stage = StageManager::peekInstance())
                stage->updateRunChainCombo(suited->_chParam->getSuitableNo());
    }
    return true;
}

// Recounts the place from the links and moves the sprite and icon offsets with it. Force applies
// the offsets even for an unchanged place, which newly made sprites need.
bool Character::updateTeamPosition(bool force) {
    int place = getTeamPositionNo(0, this);
    if (place == _teamPositionNo && !force) return false;
    _teamPositionNo = place;
    if (_characterSprite) _characterSprite->setTeamRelativePos(CharacterManager::getTeamRelativePosition(place));
    if (_faceSprite) _faceSprite->setDiffPos(CharacterManager::getFacePosition(place));
    return true;
}

// Entry 0 is the newest position. An index outside the six entries gives the origin, which
// update_chSprite reads as do not move.
hz::Vec2 Character::getCharacterPos(int i) const {
    return i >= 0 && i < int(_positionHistory.size()) ? _positionHistory[std::size_t(i)] : hz::Vec2(0, 0);
}

hz::Rect Character::getBoundingBox(float sx, float sy) const {
    if (!_characterSprite) return {};
    // A fixed box centred on the body, whatever the image's size. Factors 2 and 1 give 34 by 80,
    // starting 17 left of the centre.
    float w = kBoxSize.width * sx, h = kBoxSize.height * sy;
    return {_characterSprite->getPositionX() - w / 2, _characterSprite->getPositionY() - h / 2, w, h};
}

void Character::setIsGoalAreaRendition(bool on) {
    _isGoalAreaRendition = on;
    _goalAreaFrame = 0;
    _goalAreaStaminaRate = 0;
    _goalAreaRole = 0;
    // Role 1 has a racer behind to hand over to, role 2 runs alone to the end. The back link must
    // therefore be settled before this is called with true.
    if (on) _goalAreaRole = _backCharacter ? 1 : 2;
}

// ---- touches ------------------------------------------------------------------------

bool Character::onTouchBegan(hz::Touch* touch) {
    if (_faceSprite) _faceSprite->onTouchBegan(touch);
    return true;
}

void Character::onTouchMoved(hz::Touch*) {}

void Character::onTouchEnded(hz::Touch* touch) {
    if (_faceSprite) _faceSprite->onTouchEnded(touch);
}

void Character::onPause() {
    // The casts give the list a single element type, which three different sprite pointers would
    // not.
    for (hz::Node* node : {static_cast<hz::Node*>(_characterSprite.get()), static_cast<hz::Node*>(_faceSprite.get()),
                           static_cast<hz::Node*>(_characterSweat.get())})
        if (node) node->pause();
}

void Character::onResume() {
    for (hz::Node* node : {static_cast<hz::Node*>(_characterSprite.get()), static_cast<hz::Node*>(_faceSprite.get()),
                           static_cast<hz::Node*>(_characterSweat.get())})
        if (node) node->resume();
}

void Character::faceGesture(int kind, hz::Vec2 point) {
    SkilManager* skills = SkilManager::getInstance();
    // Refuses taps and slides alike while the move type is 0 or activation is switched off.
    if (skills->getSkilMoveType() == 0 || !skills->getSkilStatus().isSkilActivationEnable) return;
    CharacterManager* team = CharacterManager::peekInstance();
    if (kind == FaceSprite::kTap) {
        // A tap on an icon whose gauge is not full does nothing at all, not even a sound.
        if (!_skil || !_skil->isActivation()) return;
        if (mainTutorial()) TutorialManager::getInstance()->addSkilValue(1);
        _skil->startSkilAction();
        playSE("hiba_06");
        changePosition(0);
        // changePosition does nothing for a racer that already leads, so the player is set here as
        // well.
        if (team) team->setPlayer(this);
        if (ReactionManager* reactions = ReactionManager::peekInstance()) reactions->checkReaction(2, 3, 0);
        return;
    }
    hz::Vec2 f0 = CharacterManager::getFacePosition(0) - hz::Vec2(30.5f, 25.5f);
    hz::Vec2 f5 = CharacterManager::getFacePosition(5) - hz::Vec2(30.5f, 25.5f);
    // A finger released past either end of the column counts as the nearest end, so n stays
    // between 0 and 5.
    float y = std::clamp(point.y, f0.y + 1, f5.y + 1);
    // Whole face steps above the lower edge of place 0: a release 2.5 steps up gives place 2.
    int n = int((y - (f0.y + 1)) / CharacterManager::kFaceStep);
    // From place 3 or further back any move forward goes right to the lead: place 4 released at 2
    // becomes 0, while place 2 released at 1 stays 1.
    if (_teamPositionNo >= 3 && n < _teamPositionNo) n = 0;
    if (mainTutorial() && n < _teamPositionNo) TutorialManager::getInstance()->addRotationValue(1);
    // Does nothing if the place is the racer's own or no racer stands there, such as place 5 in a
    // team of three.
    changePosition(n);
    playSE("hiba_04");
}

// ---- the goal-area run ----------------------------------------------------------------

void Character::update_goalArea(float) {
    // Only a racer with somebody behind it goes through the steps below; role 2 just keeps
    // running.
    if (_goalAreaRole != 1) return;
    StageManager* stage = StageManager::peekInstance();
    CharacterUserParameter* owned = card();
    if (!stage || !owned) return;
    const float s = owned->getDrawStamina();
    SkilManager* skills = SkilManager::getInstance();
    SkilManager::SkilStatus status = skills->getSkilStatus();
    ++_goalAreaFrame;
    if (_goalAreaFrame == 1) {
        if (_characterSprite) _characterSprite->setBaseMoveSpeed({1, 1});
        // Stamina above 300 speeds up the run in proportion: 450 gives 1.5, 240 gives 1. Speed and
        // stamina use grow by the same rate, and both are written to the status shared by all
        // skills.
        _goalAreaStaminaRate = s / 60 > 5 ? s / 300 : 1;
        status.moveSpeedRevision *= _goalAreaStaminaRate;
        status.staminaConsumptionRevision *= _goalAreaStaminaRate;
        skills->setSkilStatus(status);
    }
    // The run lasts 120 passes, or less once the stamina has fallen to 10.
    if (_goalAreaFrame == 120) return;
    // Low stamina jumps the counter to 120, so the hand-over test below starts on the next pass,
    // just as it does after a full run.
    if (_goalAreaFrame <= 119) {
        if (s > 10) return;
        _goalAreaFrame = 120;
        return;
    }
    Character* ace = _backCharacter;
    if (!ace) return;
    const unsigned roadMax = stage->getStageInfo() ? stage->getStageInfo()->getStageRoadMax() : 0;
    const int start = stage->getGoalAreaStartWave();
    // Halfway between the start of the goal area and the end of the road: with a road of 1000 and
    // a start at 600, the hand-over is due at 800.
    const long handOverAt = long(roadMax) - long((float(long(roadMax) - start)) * 0.5f);
    // Empty stamina hands over at once, even before the halfway point.
    if (!(s <= 0 || long(stage->getDistance()) >= handOverAt)) return;

    // Takes the rate from the first pass out of the shared status again. It has to happen before
    // setIsGoalAreaRendition(false) resets the rate to 0.
    status.moveSpeedRevision /= _goalAreaStaminaRate;
    status.staminaConsumptionRevision /= _goalAreaStaminaRate;
    skills->setSkilStatus(status);
    ace->changePosition_front(this);
    // Cut before the next call, which reads the back link: without it the ace would get role 1 and
    // try to hand over in turn.
    ace->setBackCharacter(nullptr);
    ace->setIsGoalAreaRendition(true);
    ace->updateTeamPosition(true);
    // Replaces the x that changePosition_front copied from this racer, so the ace starts from the
    // middle base position.
    ace->setChMBasePosition(160, kLeadBaseY);
    // Leaves the line for good. Together with place 1 and the withdrawn tag this keeps
    // CharacterManager from choosing this racer as the player again.
    _frontCharacter = nullptr;
    _teamPositionNo = 1;
    _tag = kWithdrawnTag;
    setIsGoalAreaRendition(false);
    owned->setDrawStamina(0);
    if (_faceSprite) _faceSprite->setDiffPos(CharacterManager::getFacePosition(1));
    if (CharacterManager* team = CharacterManager::peekInstance()) team->setPlayer(ace);
    float goalSpeed = 0;
    if (CharacterUserParameter* aceCard = ace->card()) {
        STAGE_GAIN_ITEM_STATUS gains = stage->getGainItems();
        // Collected items count as extra stamina when the ace's goal speed is measured: 30 silver,
        // 2 gold and any black give 30 + 200 + 60 = 290. The sum is held to the ace's maximum.
        int bonus = std::max(gains.silverCoin, 0) + (gains.goldCoin > 0 ? 100 * gains.goldCoin : 0) +
                    (gains.blackMany > 0 ? 60 : 0);
        aceCard->setDrawStamina(
            float(std::min(int(aceCard->getDrawStamina()) + bonus, int(aceCard->getDrawStaminaMax()))));
        goalSpeed = SkilRenderingGoalArea::getGoalMemberSpeed(ace);
        aceCard->setDrawStamina(s);
    }
    // One leading rival faster than the ace is enough for the full goal scene; otherwise the
    // single-combat one plays. Without an owned card the ace's speed stays 0, so any rival with a
    // positive speed counts.
    bool faceOff = false;
    for (RivalCharacter* rival : leadingRivals(false))
        if (rival && SkilRenderingGoalArea::getGoalMemberSpeedR(rival) > goalSpeed) {
            faceOff = true;
            break;
        }
    if (faceOff)
        skills->playSkil_goalAreaRendering(ace);
    else
        skills->playSkil_goalAreaRenderingSingleCombat(this, nullptr);
}
