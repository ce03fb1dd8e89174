/*
 * Turns frame times into calls of update(t): an interval action sums the times after its first
 * step into a progress, an instant one is done after a single step with t = 1.
 */
#include "animation/Action.h"

#include <algorithm>

namespace hz {

void Action::startWithTarget(Node* target) { _target = target; }

void Action::stop() { _target = nullptr; }

bool IntervalAction::initWithDuration(float duration) {
    // A zero duration would divide by zero; it behaves as an instant step.
    _duration = std::max(duration, 0.0f);
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

// Without the first-tick test a zero-length action would count as done before its first step.
bool IntervalAction::isDone() const { return !_firstTick && _elapsed >= double(_duration) - kTimeTolerance; }

void IntervalAction::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // isDone() is asked first, so a zero duration never reaches the division.
    float t = isDone() ? 1.0f : std::clamp(static_cast<float>(_elapsed / _duration), 0.0f, 1.0f);
    update(t);
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void InstantAction::step(float) {
    _done = true;
    update(1);
}

}  // namespace hz
