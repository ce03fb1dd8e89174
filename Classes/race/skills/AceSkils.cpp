/*
 * Changes the shared skill status, or the racers' own figures, for a skill that works without a
 * tap. init picks a behaviour from the record's type and may apply the factor at once; update then
 * sends each behaviour to its own step. A status change copies the status from SkilManager, alters
 * the copy and stores it back, so without setSkilStatus it is lost. Factors that end are divided
 * out by the value that went in, which lets several skills share one field.
 */
#include "race/skills/AceSkils.h"

#include <cmath>

#include "data/master/CharacterParameter.h"
#include "data/master/SkilParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/skills/ActiveSkils.h"

namespace {

using Status = SkilManager::SkilStatus;
constexpr float kDashSpirit = 1.5f;

// Types 1, 7, 9, 13 and 14 reach the default. So would a number outside 1 to 14, but init turns
// those away before it asks.
AceSkil::Behaviour behaviourOf(int type) {
    switch (type) {
        case 2:
        case 3:
        case 4:
        case 6:
            return AceSkil::Behaviour::FollowLead;
        case 5:
        case 8:
            return AceSkil::Behaviour::Condition;
        case 11:
        case 12:
            return AceSkil::Behaviour::AtCreation;
        case 10:
            return AceSkil::Behaviour::Timed;
        default:
            return AceSkil::Behaviour::OnceAtStart;
    }
}

// False without a stage as well as during an interval, so a start skill waits and the dash timer
// stands still in both cases.
bool stageMoves() {
    StageManager* stage = StageManager::peekInstance();
    return stage && !stage->isInterval();
}

SkilManager* manager() { return SkilManager::getInstance(); }

}  // namespace

AceSkil* AceSkil::create(Character* ace, hz::Node* layer) { return hz::create<AceSkil>(ace, layer); }

bool AceSkil::init(Character* ace, hz::Node* layer) {
    SkilParameter* record = ace ? ace->getAceSkilParameter() : nullptr;
    if (!record || !SkilObject::init(ace, layer)) return false;
    _type = record->getEfficacyType();
    if (_type < 1 || _type > 14) return false;
    _behaviour = behaviourOf(_type);
    _value = record->getValue();
    _efficacyRange = record->getEfficacyRange();
    _motionCondition = record->getMotionConditionNo();
    switch (_behaviour) {
        case Behaviour::FollowLead:
            // The ace is treated as the lead from the outset: the factor goes in without a range
            // test, and _lastLead = ace keeps followLead idle until someone else leads.
            _skilMoveType = 2;
            _appliedValue = _value;
            multiply(_value);
            _lastLead = ace;
            break;
        case Behaviour::Condition:
            _skilMoveType = 2;
            break;
        case Behaviour::OnceAtStart:
            _skilMoveType = _type == 13 || _type == 14 ? 1 : 2;
            break;
        case Behaviour::AtCreation: {
            Status status = manager()->getSkilStatus();
            if (_type == 11) status.placementCoinRevision *= _value;
            if (_type == 12) status.acquisitionCoinRevision *= _value;
            manager()->setSkilStatus(status);
            _skilMoveType = -1;
            break;
        }
        case Behaviour::Timed:
            _skilMoveType = 1;
            _pending = true;
            break;
    }
    return true;
}

// The fields of the lead-following kinds.
void AceSkil::multiply(float factor) {
    Status status = manager()->getSkilStatus();
    if (_type == 2 || _type == 4) status.sprintRevision *= factor;
    if (_type == 3 || _type == 4) status.climberRevision *= factor;
    if (_type == 6) status.staminaConsumptionRevision *= factor;
    manager()->setSkilStatus(status);
}

// Must mirror multiply field for field; a field missing here would keep its factor after the lead
// has left the range.
void AceSkil::divide(float factor) {
    Status status = manager()->getSkilStatus();
    if (_type == 2 || _type == 4) status.sprintRevision /= factor;
    if (_type == 3 || _type == 4) status.climberRevision /= factor;
    if (_type == 6) status.staminaConsumptionRevision /= factor;
    manager()->setSkilStatus(status);
}

int AceSkil::update(float) {
    if (!_isExist) return -1;
    switch (_behaviour) {
        case Behaviour::FollowLead:
            if (_skilMoveType == 2) followLead();
            break;
        case Behaviour::Condition:
            if (_skilMoveType == 2) onCondition();
            break;
        case Behaviour::OnceAtStart:
            if (_skilMoveType != -1 && stageMoves()) {
                applyOnce();
                _skilMoveType = -1;
            }
            break;
        case Behaviour::AtCreation:
            break;
        case Behaviour::Timed:
            if (_skilMoveType != 1 || !stageMoves()) break;
            // The first moving pass applies the dash and sets the timer. A motion time of 2 gives
            // 120: the next 120 moving passes count it down to 0, and the one after that ends the
            // dash. A missing record gives 0, so the dash ends on the next moving pass.
            if (_pending) {
                _pending = false;
                Status status = manager()->getSkilStatus();
                status.spiritRevision *= kDashSpirit;
                status.moveSpeedRevision *= _value;
                manager()->setSkilStatus(status);
                // What the end divides by is what was multiplied in.
                _appliedValue = _value;
                _applied = true;
                SkilParameter* record = _currentCharacter->getAceSkilParameter();
                _timer = int(float(record ? record->getMotionTime() : 0) * 60.0f);
            } else if (_timer-- < 1) {
                endSkilAction();
                _skilMoveType = -1;
            }
            break;
    }
    return _skilMoveType;
}

void AceSkil::followLead() {
    CharacterManager* team = CharacterManager::peekInstance();
    Character* lead = team ? team->getPlayer() : nullptr;
    // The range is tested only when the lead changes. _appliedValue tells the state: equal to
    // _value while the factor is in, 1 once it is out. With 1.2, a new lead outside the range
    // divides by 1.2 and sets 1; the next one inside multiplies by 1.2 again.
    if (!lead || lead == _lastLead) return;
    bool inRange = SkilManager::isCheckEfficacyRange(_efficacyRange, lead, 0);
    if (inRange && _appliedValue != _value) {
        _appliedValue = _value;
        multiply(_value);
    } else if (!inRange && _appliedValue != 1.0f && _appliedValue == _value) {
        divide(_appliedValue);
        _appliedValue = 1.0f;
    }
    _lastLead = lead;
}

void AceSkil::onCondition() {
    const bool holds = manager()->isCheckMotionCondition(_motionCondition);
    CharacterManager* team = CharacterManager::peekInstance();
    if (_type == 5) {
        Character* lead = team ? team->getPlayer() : nullptr;
        Status status = manager()->getSkilStatus();
        // The range counts only for switching on; once applied, the change stays until the
        // condition ends, even if the lead moves out of range. Value 1.2 multiplies spirit and
        // speed by 1.2, acceleration and deceleration by 0.8, and _twoMinus keeps that 0.8 for the
        // way back.
        if (holds && lead && SkilManager::isCheckEfficacyRange(_efficacyRange, lead, 0) && !_applied) {
            _twoMinus = twoMinusFactor(_value);
            status.spiritRevision *= _value;
            status.accelerationRevision *= _twoMinus;
            status.decelerationRevision *= _twoMinus;
            status.moveSpeedRevision *= _value;
            _applied = true;
        } else if (!holds && _applied) {
            status.spiritRevision /= _value;
            status.accelerationRevision /= _twoMinus;
            status.decelerationRevision /= _twoMinus;
            status.moveSpeedRevision /= _value;
            _applied = false;
        }
        manager()->setSkilStatus(status);
        return;
    }
    // Type 8: each time the condition comes true the racers in range are refilled.
    if (!holds) {
        // _applied is a latch here: cleared while the condition is false and set after a refill,
        // so a condition that stays true refills once. Without a team it stays clear and the next
        // pass tries again.
        _applied = false;
    } else if (!_applied && team) {
        team->getPlayerTeam([this](Character* racer, unsigned) {
            if (SkilManager::isCheckEfficacyRange(_efficacyRange, racer, 0)) racer->refillStamina();
        });
        _applied = true;
    }
}

// Runs at most once, since update sets _skilMoveType to -1 straight after the call. Types 13 and
// 14 change the shared status and need no team; 1, 7 and 9 change the racers in range, and nothing
// here takes that back.
void AceSkil::applyOnce() {
    if (_type == 13 || _type == 14) {
        Status status = manager()->getSkilStatus();
        if (_type == 13) status.kiraRinaTimeUp = _value;
        if (_type == 14) status.gameOverEvasionCount = int(float(status.gameOverEvasionCount) + _value);
        manager()->setSkilStatus(status);
        return;
    }
    CharacterManager* team = CharacterManager::peekInstance();
    if (!team) return;
    team->getPlayerTeam([this](Character* racer, unsigned) {
        CharacterParameter* card = racer->getChParam();
        if (!card || !SkilManager::isCheckEfficacyRange(_efficacyRange, racer, 0)) return;
        if (_type == 1) {
            if (CharacterUserParameter* owned = racer->card()) {
                // The maximum is raised first because the fill reads it back.
                owned->setDrawStaminaMax(owned->getDrawStaminaMax() * _value);
                owned->setDrawStamina(owned->getDrawStaminaMax());
            }
        } else if (_type == 7) {
            // The cast drops the fraction: 25 with value 1.1 becomes 27.
            card->setStaminaRecovery(int(float(card->getStaminaRecovery()) * _value));
        } else if (_type == 9) {
            if (SkilObject* skill = racer->getSkil())
                skill->setSkilActivationTimerRevision(skill->getSkilActivationTimerRevision() * _value);
        }
    });
}

void AceSkil::endSkilAction() {
    // _applied makes a second call do nothing; without it the factors would be divided out twice.
    if (_type != 10 || !_applied) return;
    Status status = manager()->getSkilStatus();
    status.spiritRevision /= kDashSpirit;
    status.moveSpeedRevision /= _appliedValue;
    manager()->setSkilStatus(status);
    _applied = false;
    _appliedValue = 1.0f;
}
