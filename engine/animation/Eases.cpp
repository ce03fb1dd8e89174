/*
 * Runs another action with its progress bent by a curve. The inner action is started and stopped
 * along with the ease and has the same duration, but its progress comes from Ease::update, which
 * asks the subclass's curve for the values between 0 and 1.
 */
#include "animation/Eases.h"

#include <cmath>
#include <numbers>

#include "core/Log.h"

namespace hz {

bool Ease::initWithAction(Action* action) {
    // A negative duration is refused, as there would be no end for the curve to reach.
    if (!action || action->getDuration() < 0) {
        hz::log("actions", "an ease needs an action that ends");
        return false;
    }
    _inner = action;
    return initWithDuration(action->getDuration());
}

void Ease::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Ease::stop() {
    if (_inner->getTarget()) _inner->stop();
    IntervalAction::stop();
}

// The ends bypass the curve, so rounding in pow or cos cannot make the last step miss 1.
void Ease::update(float t) { _inner->update(t <= 0 ? 0.0f : t >= 1 ? 1.0f : ease(t)); }

EaseIn* EaseIn::create(Action* action, float rate) { return hz::create<EaseIn>(action, rate); }

bool EaseIn::init(Action* action, float rate) {
    _rate = rate;
    return initWithAction(action);
}

float EaseIn::ease(float t) const { return std::pow(t, _rate); }

EaseOut* EaseOut::create(Action* action, float rate) { return hz::create<EaseOut>(action, rate); }

bool EaseOut::init(Action* action, float rate) {
    _rate = rate;
    return initWithAction(action);
}

float EaseOut::ease(float t) const { return 1 - std::pow(1 - t, _rate); }

EaseInOut* EaseInOut::create(Action* action, float rate) { return hz::create<EaseInOut>(action, rate); }

bool EaseInOut::init(Action* action, float rate) {
    _rate = rate;
    return initWithAction(action);
}

float EaseInOut::ease(float t) const {
    if (t < 0.5f) return 0.5f * std::pow(2 * t, _rate);
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
    return 1 - 0.5f * std::pow(2 * (1 - t), _rate);
}

EaseSineInOut* EaseSineInOut::create(Action* action) { return hz::create<EaseSineInOut>(action); }

float EaseSineInOut::ease(float t) const { return 0.5f * (1 - std::cos(std::numbers::pi_v<float> * t)); }

}  // namespace hz
