/*
 * Runs the tapped skills on top of SkilObject. For a timed skill a table row says which status
 * fields change; efficacy_action puts the change in through apply, update keeps it in step with
 * the range, and endSkilAction takes it out through undo. The other skills have short updates of
 * their own: wait for the cut-in to go, act once, then set _skilMoveType to -1. Effects are nodes
 * beside the racer's sprite, and their end callbacks reach the skill through a token, which tells
 * them whether it still lives.
 */
#include "race/skills/ActiveSkils.h"

#include <algorithm>

#include "animation/KeyframePlayer.h"
#include "data/master/JsonParse.h"
#include "data/master/SkilParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/course/StageObject.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "scene/Director.h"
#include "ui/SkilCutIn.h"

namespace {

using Status = SkilManager::SkilStatus;
constexpr int kEffectOrder = 405000;
constexpr int kHealOrder = 402800;
constexpr float kLowestFactor = 0.05f;

const TimedSkilKind kTimedKinds[] = {
    {1, {&Status::spiritRevision}, nullptr, 1, nullptr, nullptr, false, true, "eff_01_02", "roop_1", false},
    {2, {&Status::moveSpeedRevision}, nullptr, 1, nullptr, nullptr, false, true, "eff_02_02", "roop_1", false},
    {3,
     {&Status::moveSpeedRevision},
     &Status::spiritRevision,
     1.5f,
     nullptr,
     nullptr,
     false,
     true,
     "eff_04_01",
     "start_1",
     true},
    {4, {}, nullptr, 1, nullptr, &Status::isItemAbsorption, false, true, "eff_03_02", "roop_1", false},
    {5, {&Status::moveSpeedRevision}, nullptr, 1, nullptr, nullptr, false, true, "eff_04_01", "start_1", true},
    {6,
     {&Status::staminaConsumptionRevision},
     nullptr,
     1,
     nullptr,
     nullptr,
     true,
     false,
     "eff_05_02",
     "start_1",
     false},
    {7, {&Status::sprintRevision}, nullptr, 1, nullptr, nullptr, true, false, "eff_02_05", "roop_1", false},
    {8, {&Status::climberRevision}, nullptr, 1, nullptr, nullptr, true, false, "eff_02_08", "roop_1", false},
    {9, {&Status::moveSpeedRevision}, nullptr, 1, nullptr, nullptr, true, false, "eff_02_02", "roop_1", false},
    {10, {}, nullptr, 1, nullptr, &Status::isParamExchange, true, false, "eff_06_01", "start_1", false},
    {11,
     {&Status::moveSpeedRevision, &Status::sprintRevision, &Status::accelerationRevision},
     nullptr,
     1,
     &Status::decelerationRevision,
     nullptr,
     true,
     false,
     "eff_05_03",
     "start_1",
     false},
    {12, {&Status::staminaRecoveryRevision}, nullptr, 1, nullptr, nullptr, true, false, "eff_05_02", "start_1", false},
};

SkilManager* manager() { return SkilManager::getInstance(); }

// Makes the effect `lift` points under the sprite's position and returns it without a parent: the
// caller has to add it. Null when the racer has no sprite or the sprite has no parent, so the
// result must be tested.
SkilCutIn* effectAt(Character* racer, const char* file, const char* animation, int loops, SkilCutIn::EndCallback onEnd,
                    float lift = 40) {
    CharacterSprite* body = racer ? racer->getCharacterSprite() : nullptr;
    if (!body || !body->getParent()) return nullptr;
    return SkilCutIn::create(body->getPositionX(), body->getPositionY() - lift, file, animation, false,
                             std::move(onEnd), loops);
}

}  // namespace

// The pointer leads into the static table, so it stays valid and a skill may keep it.
const TimedSkilKind* timedSkilKind(int type) {
    for (const TimedSkilKind& kind : kTimedKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

const char* activeSkilEffectFile(int type) {
    if (const TimedSkilKind* kind = timedSkilKind(type)) return kind->effectFile;
    // The calls that play the effects of types 13 to 15 spell these names out again; a change has
    // to be made in both places.
    switch (type) {
        case 13:
            return "eff_07_02";
        case 14:
            return "eff_08_02";
        case 15:
            return "eff_09_01";
        default:
            return nullptr;
    }
}

// Value 1.3 gives 0.7; value 2 would give 0 and is raised to 0.05.
float twoMinusFactor(float value) { return std::max(2.0f - value, kLowestFactor); }

// ---- the timed skills ----------------------------------------------------------------

TimedSkil* TimedSkil::create(const TimedSkilKind& kind, Character* racer, hz::Node* layer) {
    return hz::create<TimedSkil>(kind, racer, layer);
}

bool TimedSkil::init(const TimedSkilKind& kind, Character* racer, hz::Node* layer) {
    // Only the address is kept, so the row must outlive the skill; the rows of kTimedKinds do.
    _kind = &kind;
    return SkilObject::init(racer, layer);
}

void TimedSkil::startSkilAction() {
    SkilObject::startSkilAction();
    playCutIn();
    createTimeMeter();
}

// Does nothing when already applied, so update can call it on every pass without the factors
// piling up. The flag takes _wantExchange, which efficacy_action must therefore set before it
// calls here.
void TimedSkil::apply() {
    if (_applied) return;
    Status status = manager()->getSkilStatus();
    for (auto field : _kind->byValue)
        if (field) status.*field *= _skilValue;
    if (_kind->byConstant) status.*(_kind->byConstant) *= _kind->constant;
    if (_kind->byTwoMinus) {
        _twoMinus = twoMinusFactor(_skilValue);
        status.*(_kind->byTwoMinus) *= _twoMinus;
    }
    if (_kind->flag) status.*(_kind->flag) = _wantExchange;
    manager()->setSkilStatus(status);
    _applied = true;
    _appliedValue = _skilValue;
}

// Divides by the same _skilValue that apply used, so that value must not change while the effect
// is applied. With 1.3 a speed factor of 1 goes to 1.3 and back to 1, apart from rounding, and the
// factors of other skills stay in.
void TimedSkil::undo() {
    if (!_applied) return;
    Status status = manager()->getSkilStatus();
    for (auto field : _kind->byValue)
        if (field) status.*field /= _skilValue;
    if (_kind->byConstant) status.*(_kind->byConstant) /= _kind->constant;
    if (_kind->byTwoMinus) status.*(_kind->byTwoMinus) /= _twoMinus;
    if (_kind->flag) status.*(_kind->flag) = false;
    manager()->setSkilStatus(status);
    _applied = false;
    _appliedValue = 1.0f;
}

void TimedSkil::efficacy_action() {
    SkilParameter* record = skilRecord();
    // Without a record the skill ends here with nothing applied.
    if (!record) {
        _skilMoveType = -1;
        _inAction = false;
        return;
    }
    _skilValue = record->getValue();
    _efficacyRange = record->getEfficacyRange();
    _wantExchange = _kind->flag != nullptr;
    // Applied whatever the range says; for a range-bound row update takes it out again if the lead
    // is outside.
    apply();
    if (_kind->locksFaces) {
        // The status is read afresh because apply has just stored its own; a copy taken earlier
        // would write the old factors back.
        Status status = manager()->getSkilStatus();
        status.isSkilActivationEnable = false;
        manager()->setSkilStatus(status);
        if (CharacterManager* team = CharacterManager::peekInstance()) team->setTouchable(false);
    }
    _timer = int(float(record->getMotionTime()) * 60.0f);
    showEffect(_kind->effectAnimation, _kind->chained ? 1 : 0, true);
}

// A chained row plays start_1, then roop_1, then finnish_1: each end callback starts the next
// step, and finnish_1 gets none. The callback copies the token instead of holding `this`, because
// the animation may end after the skill is gone. If no effect can be made, the skill works on
// without it and the chain stops.
void TimedSkil::showEffect(const char* animation, int loops, bool withOrder) {
    SkilCutIn::EndCallback next;
    if (_kind->chained) {
        const Token& self = token();
        std::string step = animation;
        if (step == "start_1")
            next = [self] {
                if (TimedSkil* skill = live<TimedSkil>(self)) skill->nextChainStep("roop_1", 1);
            };
        if (step == "roop_1")
            next = [self] {
                if (TimedSkil* skill = live<TimedSkil>(self)) skill->nextChainStep("finnish_1", 0);
            };
    }
    SkilCutIn* effect = effectAt(_currentCharacter, _kind->effectFile, animation, loops, std::move(next));
    if (!effect) return;
    CharacterSprite* body = _currentCharacter->getCharacterSprite();
    if (withOrder)
        body->getParent()->addChild(effect, kEffectOrder);
    else
        body->getParent()->addChild(effect);
    _effectCutIn = effect;
}

void TimedSkil::nextChainStep(const char* animation, int loops) {
    // A step that arrives once the effect is over would leave a node that
    // nothing removes: it adds nothing then.
    if (_skilMoveType != 1) return;
    // The old step is removed before showEffect overwrites the handle; afterwards nothing here
    // could reach it.
    if (_effectCutIn) _effectCutIn->removeFromParent();
    _effectCutIn = nullptr;
    showEffect(animation, loops, false);
}

int TimedSkil::update(float dt) {
    int r = SkilObject::update(dt);
    if (_effectCutIn && _currentCharacter && _currentCharacter->getCharacterSprite()) {
        CharacterSprite* body = _currentCharacter->getCharacterSprite();
        _effectCutIn->update(dt, {body->getPositionX(), body->getPositionY() - 40});
        _effectCutIn->setVisible(!manager()->getSkilStatus().isEffectHidden);
    }
    // Only while the skill works: once it has ended, a lead in range would apply the change again
    // with no end left to undo it. With no lead the state stays as it is.
    if (r == 1 && _kind->rangeBound) {
        CharacterManager* team = CharacterManager::peekInstance();
        if (Character* lead = team ? team->getPlayer() : nullptr) {
            bool inRange = SkilManager::isCheckEfficacyRange(_efficacyRange, lead, 1);
            // Back in range: applied again (a flag type whatever its value).
            if (inRange) apply();
            if (!inRange) undo();
        }
    }
    return r;
}

void TimedSkil::endSkilAction() {
    SkilObject::endSkilAction();
    if (_effectCutIn) _effectCutIn->removeFromParent();
    _effectCutIn = nullptr;
    // undo comes before _skilValue is reset: after the reset it would divide by 1 and leave the
    // factor in. If the lead was out of range, the change is out already and undo does nothing.
    undo();
    _wantExchange = false;
    if (_kind->locksFaces) {
        Status status = manager()->getSkilStatus();
        status.isSkilActivationEnable = true;
        manager()->setSkilStatus(status);
        if (CharacterManager* team = CharacterManager::peekInstance()) team->setTouchable(true);
    }
    _skilValue = 1.0f;
    _appliedValue = 1.0f;
}

// ---- stamina recovery -------------------------------------------------------------------

StaminaRecovery* StaminaRecovery::create(Character* racer, hz::Node* layer) {
    return hz::create<StaminaRecovery>(racer, layer);
}

bool StaminaRecovery::init(Character* racer, hz::Node* layer) {
    if (!SkilObject::init(racer, layer)) return false;
    _skilMoveType = -1;
    return true;
}

void StaminaRecovery::startSkilAction() {
    SkilObject::startSkilAction();
    playCutIn();
}

// Works without the base update and without a timer. When the cut-in is gone the pre-heal starts,
// and its end callback only sets _skilMoveType to 1; the heal itself is left to update. With no
// sprite to show the pre-heal on, the 1 is set at once and the heal follows in this same pass.
int StaminaRecovery::update(float) {
    if (!_isExist) return -1;
    if (_cutIn && !_cutIn->getIsExist()) {
        dropCutIn();
        const Token& self = token();
        SkilCutIn* preHeal = effectAt(
            _currentCharacter, "eff_07_02", "start_1", 1,
            [self] {
                if (auto* skill = live<StaminaRecovery>(self)) skill->_skilMoveType = 1;
            },
            20);
        if (preHeal)
            _currentCharacter->getCharacterSprite()->getParent()->addChild(preHeal);
        else
            _skilMoveType = 1;
    }
    if (_skilMoveType == 1) {
        efficacy_action();
        SkilObject::endSkilAction();
        // Set last, so update returns -1 whatever the two calls before it left there.
        _skilMoveType = -1;
    }
    return _skilMoveType;
}

void StaminaRecovery::efficacy_action() {
    SkilParameter* record = skilRecord();
    if (!record) {
        _skilMoveType = -1;
        return;
    }
    const float value = record->getValue();
    const int range = record->getEfficacyRange();
    CharacterManager* team = CharacterManager::peekInstance();
    if (!team) return;
    team->getPlayerTeam([&](Character* racer, unsigned) {
        if (!racer->getChParam() || !SkilManager::isCheckEfficacyRange(range, racer, 1) || !racer->card()) return;
        racer->recoverStamina(value);
        recivert_effect(racer, "eff_07_02", "start_1");
    });
}

void StaminaRecovery::recivert_effect(Character* racer, const std::string& file, const std::string& animation) {
    CharacterSprite* body = racer ? racer->getCharacterSprite() : nullptr;
    if (!body) return;
    hz::KeyframePlayer* heal = hz::KeyframePlayer::create();
    // A player that cannot load or play is given up before it joins the sprite, since its end
    // callback could not be counted on to remove it.
    if (!heal->setData(file) || !heal->play(animation, 1)) return;
    heal->setPositionX(body->getContentSize().width / 2);
    // The removal is handed to performInGameThread instead of being done inside the player's own
    // callback, and the captured handle keeps hold of the player until then.
    heal->setEndCallback([](hz::KeyframePlayer& player) {
        hz::Handle<hz::KeyframePlayer> keep(&player);
        hz::Director::get().performInGameThread([keep] { keep->removeFromParent(); });
    });
    body->addChild(heal, kHealOrder);
}

// ---- the immediate skills ----------------------------------------------------------------

void ImmediateSkil::startSkilAction() {
    SkilObject::startSkilAction();
    playCutIn();
}

int ImmediateSkil::update(float) {
    if (!_isExist) {
        _skilMoveType = -1;
        return -1;
    }
    // The end of the cut-in sets 1 and the next test reads it, so the action, the end and the
    // return to -1 all fall in one call.
    if (_cutIn && !_cutIn->getIsExist()) {
        dropCutIn();
        _skilMoveType = 1;
    }
    if (_skilMoveType == 1) {
        efficacy_action();
        SkilObject::endSkilAction();
        _skilMoveType = -1;
    }
    return _skilMoveType;
}

void ImmediateSkil::showEffect(const char* file, const char* animation) {
    const Token& self = token();
    // The skill's action is over before this effect ends, so the callback only clears the handle,
    // and only if the skill still lives.
    SkilCutIn* effect = effectAt(_currentCharacter, file, animation, 1, [self] {
        if (auto* skill = live<ImmediateSkil>(self)) skill->_effectCutIn = nullptr;
    });
    if (!effect) return;
    _currentCharacter->getCharacterSprite()->getParent()->addChild(effect, kEffectOrder);
    _effectCutIn = effect;
}

SkilSkilGaugeIncrease* SkilSkilGaugeIncrease::create(Character* racer, hz::Node* layer) {
    return hz::create<SkilSkilGaugeIncrease>(racer, layer);
}

void SkilSkilGaugeIncrease::efficacy_action() {
    SkilParameter* record = skilRecord();
    if (!record) {
        _skilMoveType = -1;
        return;
    }
    // Value 1.5 adds 1500 to the activation timer of each other racer in range who has a skill;
    // the racer who used it gets nothing.
    const float amount = record->getValue() * 1000.0f;
    const int range = record->getEfficacyRange();
    _appliedValue = amount;
    if (CharacterManager* team = CharacterManager::peekInstance()) {
        team->getPlayerTeam([&](Character* racer, unsigned) {
            if (!racer->getChParam() || racer == _currentCharacter) return;
            if (!SkilManager::isCheckEfficacyRange(range, racer, 1)) return;
            if (SkilObject* skill = racer->getSkil()) skill->addSkilActivationTimer(int(amount));
        });
    }
    showEffect("eff_08_02", "roop_1");
}

SkilBarricadeConversion* SkilBarricadeConversion::create(Character* racer, hz::Node* layer) {
    return hz::create<SkilBarricadeConversion>(racer, layer);
}

void SkilBarricadeConversion::efficacy_action() {
    StageManager* stage = StageManager::peekInstance();
    // Without a stage or any object rows it returns before the effect too.
    if (!stage || stage->getObjectKinds().empty()) return;
    const RowTable& kinds = stage->getObjectKinds();
    StageInfo* course = stage ? stage->getStageInfo() : nullptr;
    auto coin = kinds.find(3);
    // Without the coin row nothing is converted, but the skill still shows.
    if (course && coin != kinds.end()) {
        // The length is read once, so objects added in the loop do not lengthen the walk.
        const long n = course->getStageObjectLength();
        for (long i = 0; i < n; ++i) {
            auto* object = course->getStageObject<StageObject>(i);
            hz::Sprite* old = object->getObjSprite();
            if (!object->getIsExist() || !old) continue;
            // Keeps types 20000 to 29999: 20103 gives 2.0103, cut to 2, times 10000 is 20000,
            // while 30001 ends at 30000 and is passed over.
            if (int(float(object->getObjType()) / 10000.0f) * 10000 != 20000) continue;
            StageObject* replacement = stage->createStageObject(old->getPosition(), coin->second);
            if (!replacement) continue;
            course->addStageObject(replacement);
            if (hz::Node* parent = old->getParent()) {
                if (hz::Sprite* sprite = replacement->createObjectSprite()) {
                    // The new sprite joins the old one's parent, so the same coordinates put it in
                    // the same place.
                    parent->addChild(sprite);
                    sprite->setPosition(old->getPosition());
                }
                old->setVisible(false);
            }
        }
    }
    showEffect("eff_09_01", "start_1");
}
