// Actions made of actions: one after another (Sequence), side by side
// (Spawn), a number of times (Repeat) and for ever (RepeatForever).
//
// A group holds its parts and drives them through update(t), so the group as
// a whole has the one frame of latency of any interval action (Action.h) and
// its parts add none: a 2 s fade followed by a 1 s fade ends on the 181st
// step. Parts that are due in the same step all run in it, in order. The
// first part starts with its group, each later one when its turn comes, and
// reads the node's start values then.
//
// A part may stop or restart the group that runs it, or remove its node with
// clean-up (which stops the group): the group then runs nothing more in that
// step. Only parts that end are allowed: null ones and ones that never end
// are left out, with a log line. An action runs in one place at a time: do
// not put the same action in two groups, or on a node and in a group.
#pragma once

#include <cstdint>
#include <vector>

#include "animation/Action.h"

namespace hz {

class Sequence : public IntervalAction {
public:
    // Sequence::create({FadeIn::create(0.2f), CallFunc::create(done)})
    static Sequence* create(const std::vector<Action*>& actions);
    bool init(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    HandleVector<Action> _parts;
    std::vector<double> _ends;  // when each part ends, from the start of the sequence
    std::size_t _next = 0;      // the first part that has not ended
    bool _nextStarted = false;
    std::uint32_t _run = 0;  // bumped by every start and stop
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    static Spawn* create(const std::vector<Action*>& actions);
    bool init(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    HandleVector<Action> _parts;
    std::vector<bool> _running;
    std::uint32_t _run = 0;  // bumped by every start and stop
};

// Runs its part `times` times; every repetition starts the part afresh from
// the node's values of that moment.
class Repeat : public IntervalAction {
public:
    static Repeat* create(Action* action, unsigned times);
    bool init(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    friend class RepeatForever;
    // Brings the repetitions up to `now` seconds from the first start,
    // ending at most `maxEnds` of them; false when a part stopped or
    // restarted us.
    bool advance(double now, std::uint64_t maxEnds);

    Handle<Action> _part;
    std::uint64_t _times = 1;
    std::uint64_t _done = 0;  // repetitions that have ended
    bool _partRunning = false;
    std::uint32_t _run = 0;  // bumped by every start and stop
};

// Repeats its part until stopped; repetitions follow each other with no gap
// and no drift. A part that takes no time runs once a step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    bool init(Action* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    float getDuration() const override { return -1; }

private:
    Handle<Repeat> _cycle;  // an endless Repeat, driven by our own clock
    double _elapsed = 0;
    bool _firstTick = true;
};

}  // namespace hz
