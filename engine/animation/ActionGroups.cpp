/*
 * Runs actions inside actions by turning the group's progress back into seconds and handing each
 * part its own share as update(t). Sequence, Spawn and Repeat get their time from IntervalAction;
 * RepeatForever keeps a clock of its own and drives a Repeat through advance(). A part's code may
 * stop or restart its group in the middle of an update, so every start and stop bumps _run, and
 * the update loops compare it after each update and stop of a part. Flags and counters change
 * before a part's stop() is called, so such a nested call finds the group in a consistent state.
 */
#include "animation/ActionGroups.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Log.h"

namespace hz {
namespace {

// Stands for "past every end": at t = 1 all remaining parts finish, whatever rounding did to their
// summed times.
constexpr double kForever = std::numeric_limits<double>::infinity();
// Repetitions a single step may end before the rest of its time is dropped:
// a step far longer than the part must not spin.
constexpr std::uint64_t kMaxCatchUp = 10000;

// Keeps the actions a group can run; null ones and endless ones are left out.
void collectParts(const char* group, const std::vector<Action*>& actions, HandleVector<Action>& parts) {
    for (Action* action : actions) {
        if (!action)
            hz::log("actions", "{} was given a null action; it is left out", group);
        else if (action->getDuration() < 0)
            hz::log("actions", "{} was given an action that never ends; it is left out", group);
        else
            parts.pushBack(action);
    }
}

// Progress of a part that began at `begin` and lasts `length`, at `now`.
float progress(double now, double begin, double length) {
    // A part without length has no division to do and counts as complete.
    return length > 0 ? static_cast<float>(std::clamp((now - begin) / length, 0.0, 1.0)) : 1.0f;
}

// The tolerance lets a part end on the step that misses its end by a rounding error, rather than
// one frame later.
bool endsBy(double now, double end) { return now >= end - Action::kTimeTolerance; }

}  // namespace

// ---- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<Action*>& actions) { return hz::create<Sequence>(actions); }

bool Sequence::init(const std::vector<Action*>& actions) {
    collectParts("a sequence", actions, _parts);
    double end = 0;
    // Running totals: parts of 2 s and 1 s give ends of 2 and 3, and the last total is the whole
    // duration.
    for (auto& part : _parts) {
        end += part->getDuration();
        _ends.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

void Sequence::startWithTarget(Node* target) {
    // On a restart the part still under way is stopped first. After a full run _next is past the
    // last part, but _nextStarted is false then, so the index is not used.
    if (_nextStarted) _parts[_next]->stop();
    IntervalAction::startWithTarget(target);
    ++_run;
    _next = 0;
    _nextStarted = !_parts.empty();
    if (_nextStarted) _parts[0]->startWithTarget(target);
}

void Sequence::stop() {
    ++_run;
    if (_nextStarted) {
        // Cleared first, so that a part whose stop() stops the group again is not stopped twice.
        _nextStarted = false;
        _parts[_next]->stop();
    }
    IntervalAction::stop();
}

// One call can finish several parts. With parts of 2 s and 1 s and now = 2.5, the first gets
// update(1) and is stopped, then the second is started and gets update(0.5).
void Sequence::update(float t) {
    const std::uint32_t run = _run;
    const double now = t >= 1 ? kForever : double(t) * getDuration();
    while (_next < _parts.size()) {
        Action* part = _parts[_next];
        if (!_nextStarted) {
            // Started only when its turn comes, so it reads the values that the parts before it
            // left on the node.
            part->startWithTarget(_target);
            _nextStarted = true;
        }
        // The part's beginning is derived as its end less its length.
        const double length = part->getDuration(), end = _ends[_next];
        const bool ends = endsBy(now, end);
        part->update(ends ? 1.0f : progress(now, end - length, length));
        if (run != _run) return;  // stopped or restarted from inside
        if (!ends) return;
        _nextStarted = false;
        ++_next;
        part->stop();
        if (run != _run) return;
    }
}

// ---- Spawn ------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<Action*>& actions) { return hz::create<Spawn>(actions); }

bool Spawn::init(const std::vector<Action*>& actions) {
    collectParts("a spawn", actions, _parts);
    // A flag is true from a part's start until its stop, so each start is paired with one stop.
    _running.assign(_parts.size(), false);
    float longest = 0;
    for (auto& part : _parts) longest = std::max(longest, part->getDuration());
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    for (std::size_t i = 0; i < _parts.size(); ++i)
        if (_running[i]) _parts[i]->stop();
    IntervalAction::startWithTarget(target);
    ++_run;
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        _running[i] = true;
        _parts[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    ++_run;
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (!_running[i]) continue;
        _running[i] = false;
        _parts[i]->stop();
    }
    IntervalAction::stop();
}

// All parts begin at 0, so a part's length is also its end. With parts of 2 s and 1 s at now =
// 1.5, the first gets 0.75, while the second has had its update(1) and is skipped.
void Spawn::update(float t) {
    const std::uint32_t run = _run;
    const double now = t >= 1 ? kForever : double(t) * getDuration();
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (!_running[i]) continue;
        Action* part = _parts[i];
        const double length = part->getDuration();
        const bool ends = endsBy(now, length);
        part->update(ends ? 1.0f : progress(now, 0, length));
        if (run != _run) return;  // stopped or restarted from inside
        if (!ends) continue;
        _running[i] = false;
        part->stop();
        if (run != _run) return;
    }
}

// ---- Repeat -------------------------------------------------------------------

Repeat* Repeat::create(Action* action, unsigned times) { return hz::create<Repeat>(action, times); }

bool Repeat::init(Action* action, unsigned times) {
    HandleVector<Action> parts;
    collectParts("a repeat", {action}, parts);
    // Nothing is left when the action was null or endless; the other methods use _part unchecked,
    // so init must fail here.
    if (parts.empty()) return false;
    _part = parts.front();
    _times = times;
    // With `times` 0 the duration is 0 and the part is never started.
    return initWithDuration(static_cast<float>(double(_part->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    if (_partRunning) _part->stop();
    IntervalAction::startWithTarget(target);
    ++_run;
    _done = 0;
    _partRunning = _times > 0;
    if (_partRunning) _part->startWithTarget(target);
}

void Repeat::stop() {
    ++_run;
    if (_partRunning) {
        _partRunning = false;
        _part->stop();
    }
    IntervalAction::stop();
}

void Repeat::update(float t) {
    advance(t >= 1 ? kForever : double(t) * getDuration(), std::numeric_limits<std::uint64_t>::max());
}

// With a 0.5 s part and now = 1.2, a fresh run ends two repetitions and gives the third a progress
// of 0.4. The result is true as well when maxEnds cuts the work short.
bool Repeat::advance(double now, std::uint64_t maxEnds) {
    const std::uint32_t run = _run;
    const double length = _part->getDuration();
    for (std::uint64_t ended = 0; _done < _times && ended < maxEnds;) {
        if (!_partRunning) {
            _part->startWithTarget(_target);
            _partRunning = true;
        }
        // Multiplied out from the count rather than summed, so rounding errors do not pile up over
        // many repetitions.
        const double begin = double(_done) * length;
        const bool ends = endsBy(now, begin + length);
        _part->update(ends ? 1.0f : progress(now, begin, length));
        if (run != _run) return false;  // stopped or restarted from inside
        if (!ends) return true;
        _partRunning = false;
        ++_done;
        ++ended;
        _part->stop();
        if (run != _run) return false;
    }
    return true;
}

// ---- RepeatForever --------------------------------------------------------------

RepeatForever* RepeatForever::create(Action* action) { return hz::create<RepeatForever>(action); }

bool RepeatForever::init(Action* action) {
    _cycle = Repeat::create(action, 1);
    if (!_cycle) return false;
    // The count is raised past what create() can take. The Repeat's own duration stays that of one
    // repetition, which does no harm because step() calls advance() with seconds, not update().
    _cycle->_times = std::numeric_limits<std::uint64_t>::max();
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _cycle->startWithTarget(target);
}

void RepeatForever::stop() {
    _cycle->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (_firstTick)
        _firstTick = false;
    else
        _elapsed += dt;
    const double length = _cycle->_part->getDuration();
    // Repetitions of no length would all be due at once, and advance() would run through its whole
    // allowance every step.
    if (length <= kTimeTolerance) {
        _cycle->advance(kForever, 1);  // a part that takes no time: once a step
        return;
    }
    // On false a part has stopped or restarted this action, and the clock must stay as that call
    // left it.
    if (!_cycle->advance(_elapsed, kMaxCatchUp)) return;
    // After a step far longer than the part, carry on from where it got to.
    const double reached = double(_cycle->_done) * length;
    // With a 0.01 s part and 150 s elapsed, 10000 repetitions reach 100 s; the clock goes back to
    // 100 and the other 50 s are dropped. A remainder within one length is kept, as it is the
    // progress of the current repetition.
    if (_elapsed - reached > length) _elapsed = reached;
}

}  // namespace hz
