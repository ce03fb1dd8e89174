/*
 * Implements the life of a skill and the singleton that runs all skills of the race.
 * SkilManager::update walks the held list once a pass, calls each skill's update, drops those that
 * no longer exist and merges their states into one. The base SkilObject::update leads from the
 * cut-in through efficacy_action to a countdown and endSkilAction, while the activation gauge is
 * filled separately by update_skilActivationTimer. Effects are shared through SkilStatus, and a
 * mutex guards adding to, walking and clearing the list. The free functions at the end interpret
 * the codes of the skill records.
 */
#include "race/skills/SkilManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/master/CharacterParameter.h"
#include "data/master/SkilParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/RacerSprites.h"
#include "ui/ScreenParts.h"
#include "ui/SkilCutIn.h"

namespace {

constexpr const char* kStatusSheet = "system/win_sta_01.png";
constexpr hz::Rect kTimeMeterBack{96, 308, 152, 32};
constexpr hz::Rect kTimeMeterFront{248, 308, 152, 32};
constexpr float kTimeMeterWidth = 152;
constexpr hz::Vec2 kCutInPoint{160, 284};

// A function-local static is built on first use, so the slot does not depend on the order in which
// globals are initialised.
hz::Handle<SkilManager>& instanceSlot() {
    static hz::Handle<SkilManager> instance;
    return instance;
}

}  // namespace

// ---- SkilObject --------------------------------------------------------------

SkilObject* SkilObject::create(Character* racer) { return hz::create<SkilObject>(racer, nullptr); }

bool SkilObject::init(Character* racer, hz::Node* layer) {
    _currentCharacter = racer;
    _layer = layer;
    return true;
}

// The token is nulled first: callbacks that still hold a copy then read null instead of a dangling
// pointer. The nodes are removed by hand because their parent would otherwise keep them on screen.
SkilObject::~SkilObject() {
    *_token = nullptr;
    for (hz::Handle<hz::Sprite>* meter : {&_timeMeterBack, &_timeMeterFront})
        if (*meter) (*meter)->removeFromParent();
    if (_cutIn) _cutIn->removeFromParent();
}

SkilParameter* SkilObject::skilRecord() const {
    return _currentCharacter ? _currentCharacter->getSkilParameter() : nullptr;
}

void SkilObject::dropCutIn() {
    if (!_cutIn) return;
    _cutIn->removeFromParent();
    _cutIn = nullptr;
}

int SkilObject::update(float) {
    if (!_isExist) {
        _skilMoveType = -1;
        return -1;
    }
    if (_cutIn && !_cutIn->getIsExist()) {
        dropCutIn();
        efficacy_action();
        // Must follow efficacy_action, which sets _timer; the meter measures its share against
        // this total.
        _timerTotal = _timer;
        // An effect that could not start (no record) has already gone idle.
        if (_skilMoveType == -1) return -1;
        _skilMoveType = 1;
        return 1;
    }
    if (_skilMoveType == 1) {
        // The pass that applied the effect returned above without counting. With _timer at 2, two
        // passes count down to 0 and the third ends the effect.
        if (_timer-- < 1) {
            endSkilAction();
            _skilMoveType = -1;
            hideTimeMeter();
        } else {
            placeTimeMeter();
        }
    }
    StageManager* stage = StageManager::peekInstance();
    if (stage && stage->isGoalArea()) hideTimeMeter();
    return _skilMoveType;
}

void SkilObject::placeTimeMeter() {
    if (!_timeMeterBack || !_timeMeterFront || !_currentCharacter) return;
    CharacterSprite* body = _currentCharacter->getCharacterSprite();
    if (!body) return;
    // The meter is 152 wide at scale 0.5, so 76 on screen. Starting 38 to the left centres it on
    // the body.
    hz::Vec2 at(body->getPositionX() - 38, body->getPositionY() + 40);
    SkilManager* manager = SkilManager::peekInstance();
    bool hidden = manager && manager->getSkilStatus().isEffectHidden;
    for (hz::Sprite* meter : {_timeMeterBack.get(), _timeMeterFront.get()}) {
        meter->setPosition(at);
        meter->setVisible(!hidden);
    }
    // With 87 of 435 passes left the share is 0.2 and the front is cut to 30.4 of its 152 width.
    // The left anchor makes it shrink towards the left. A total of 0 gives an empty bar instead of
    // a division by zero.
    float share = _timerTotal > 0 ? float(_timer) / float(_timerTotal) : 0.0f;
    _timeMeterFront->setTextureRect(
        {kTimeMeterFront.origin.x, kTimeMeterFront.origin.y, kTimeMeterWidth * share, kTimeMeterFront.size.height});
}

void SkilObject::hideTimeMeter() {
    if (_timeMeterBack) _timeMeterBack->setVisible(false);
    if (_timeMeterFront) _timeMeterFront->setVisible(false);
}

void SkilObject::createCutIn() {
    CharacterParameter* card = _currentCharacter ? _currentCharacter->getChParam() : nullptr;
    if (!card) return;
    const std::string file = card->getKtinImgName();
    _cutIn = SkilCutIn::create(kCutInPoint.x, kCutInPoint.y, file, file + "_b", true, nullptr, 1);
}

void SkilObject::playCutIn() {
    createCutIn();
    if (_cutIn && _layer) _layer->addChild(_cutIn);
    _skilMoveType = 0;
}

bool SkilObject::isActivation() {
    SkilParameter* record = skilRecord();
    return record && !_inAction && float(_activationTimer) >= record->getNecessaryDistance();
}

// Empties the gauge and sets _inAction, which blocks isActivation until endSkilAction clears it.
// An override of endSkilAction must therefore call the base or clear the flag itself if the skill
// is to be used again.
void SkilObject::startSkilAction() {
    _activationTimer = 0;
    _inAction = true;
    if (SkilParameter* record = skilRecord()) {
        SkilManager* manager = SkilManager::getInstance();
        SkilManager::SkilStatus status = manager->getSkilStatus();
        countSkilUse(status, record->getEfficacyType());
        manager->setSkilStatus(status);
    }
}

void SkilObject::update_skilActivationTimer() {
    SkilParameter* record = skilRecord();
    StageManager* stage = StageManager::peekInstance();
    // A null record also covers a missing racer, since skilRecord answers null for both. That test
    // has to stay first, because the next one dereferences _currentCharacter.
    if (!record || !_currentCharacter->getChParam() || !stage) return;
    if (stage->isInterval() || stage->isGoalArea()) return;
    _activationTimer = race_rules::gaugeAfterPass(_activationTimer, stage->getStageSpeed().speed,
                                                  _skilActivationTimerRevision, record->getNecessaryDistance());
}

void SkilObject::addSkilActivationTimer(int units) { _activationTimer = addWithin(_activationTimer, units); }

void SkilObject::createTimeMeter() {
    // A second call keeps the existing pair, so a skill that starts again does not stack meters.
    if (_timeMeterBack) return;
    _timeMeterBack = createPicture(kStatusSheet, kTimeMeterBack);
    _timeMeterFront = createPicture(kStatusSheet, kTimeMeterFront);
    for (hz::Sprite* meter : {_timeMeterBack.get(), _timeMeterFront.get()}) {
        meter->setScale(0.5f);
        meter->setAnchorPoint({0, 0.5f});
        meter->setVisible(false);
        if (_layer) _layer->addChild(meter);
    }
}

// ---- SkilManager -------------------------------------------------------------

std::mutex& SkilManager::listLock() {
    static std::mutex lock;
    return lock;
}

SkilManager* SkilManager::getInstance() {
    if (!instanceSlot()) instanceSlot() = create();
    return instanceSlot().get();
}

SkilManager* SkilManager::peekInstance() { return instanceSlot().get(); }

void SkilManager::releaseInstance() {
    // The slot is emptied before the teardown, so peekInstance and live already answer null while
    // nodes and skills are being removed. The local handle keeps the manager alive until the end
    // of the function.
    hz::Handle<SkilManager> old = std::exchange(instanceSlot(), nullptr);
    if (!old) return;
    old->removeFromParent();
    old->removeAllChildren();
    {
        std::lock_guard<std::mutex> hold(listLock());
        old->_skils.clear();
    }
}

SkilManager* SkilManager::create() { return hz::create<SkilManager>(); }

bool SkilManager::init() {
    if (!Layer::init()) return false;
    setLocalZOrder(kDrawOrder);
    return true;
}

SkilManager::~SkilManager() = default;

// Null passes straight through, so callers can hand over the result of a create call unchecked.
SkilObject* SkilManager::entry(SkilObject* skill) {
    if (!skill) return nullptr;
    std::lock_guard<std::mutex> hold(listLock());
    _skils.pushBack(skill);
    return skill;
}

void SkilManager::update(float dt) {
    _skilMoveType = -1;
    if (_skils.empty()) return;
    // The mutex is not recursive, so a skill that called entry from its own update would lock it
    // twice on the same thread.
    std::lock_guard<std::mutex> hold(listLock());
    // The list may not grow while it is walked: no skill makes a skill.
    for (std::size_t i = 0; i < _skils.size();) {
        // This handle keeps the skill alive after the erase below until the end of the loop body.
        hz::Handle<SkilObject> skill = _skils[i];
        int state = skill->update(dt);
        if (!skill->getIsExist()) {
            // The index stays put, because the next skill moves into the freed place.
            _skils.erase(i);
        } else {
            ++i;
        }
        // A 0 sticks for the rest of the pass: states 1, 0, 2 give 0, while 1, -1, 2 give 2. A
        // skill just erased still counts with its last state.
        if (_skilMoveType != 0 && state >= 0) _skilMoveType = state;
    }
}

// The first loop reaches only direct children of the manager; a skill with nodes deeper down
// passes the pause on in its own pause method.
void SkilManager::onPause() {
    for (const hz::Handle<hz::Node>& child : getChildren()) child->pause();
    for (const hz::Handle<SkilObject>& skill : _skils) skill->pause();
}

void SkilManager::onResume() {
    for (const hz::Handle<hz::Node>& child : getChildren()) child->resume();
    for (const hz::Handle<SkilObject>& skill : _skils) skill->resume();
}

// Missing data is replaced by values that match no specific code: -1 for place and terrain, and 0
// for the school, which no range of 1 or more can equal.
bool SkilManager::isCheckEfficacyRange(int range, Character* racer, int usePlace) {
    if (!racer) return false;
    CharacterParameter* card = racer->getChParam();
    CharacterUserParameter* owned = racer->card();
    int place = usePlace ? racer->getTeamPositionNo() : (owned ? owned->getPartyPositionNo() : -1);
    return efficacyRangeHolds(range, place, card ? card->getSuitableNo() : -1, card ? card->getSchoolIndex() : 0);
}

// Without a stage the answer is false even for codes that otherwise hold by default. With one, any
// code outside 1 to 7 sets no condition and holds.
bool SkilManager::isCheckMotionCondition(int condition) {
    StageManager* stage = StageManager::peekInstance();
    if (!stage) return false;
    switch (condition) {
        case 1:
            return stage->isInterval() && !stage->isGoal();
        case 2:
        case 4:
            return stage->getStageCourseType() == 1;
        case 3:
            return stage->getStageCourseType() == 0;
        case 5:
            return stage->getIsEntryRival();
        case 6:
            return stage->isGoalArea();
        case 7:
            return stage->isGoal();
        default:
            return true;
    }
}

// Types outside 1 to 15 leave the counters unchanged. The caller must write the changed copy back
// with setSkilStatus, as startSkilAction does.
void countSkilUse(SkilManager::SkilStatus& status, int efficacyType) {
    switch (efficacyType) {
        case 3:
        case 4:
        case 5:
        case 10:
        case 15:
            ++status.specialSkillUseCnt;
            break;
        case 1:
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
        case 11:
        case 12:
            ++status.abilityUpSkillUseCnt;
            break;
        case 13:
        case 14:
            ++status.recoverySkillUseCnt;
            break;
        default:
            break;
    }
}

// A positive range is itself the school number, so range 3 holds only for school 3. Zero holds for
// everyone, and negative codes test place or terrain.
bool efficacyRangeHolds(int range, int place, int suitableNo, unsigned school) {
    if (range >= 1) return school == unsigned(range);
    switch (range) {
        case 0:
            return true;
        case -1:
            return place == 0;
        case -2:
            return suitableNo == 2;
        case -3:
            return suitableNo == 0;
        case -4:
            return suitableNo == 1;
        case -5:
            // The lower bound keeps out -1, which stands for an unknown place.
            return place >= 0 && place <= 1;
        default:
            return false;
    }
}
