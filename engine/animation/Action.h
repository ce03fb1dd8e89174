// The base of every action: something that changes a node over time, stepped
// once per frame by the scheduler while the node is active.
//
// Interval actions map elapsed time to a progress t from 0 to 1 and end
// exactly on t = 1, so that a "to" action ends exactly on its target value.
// On the frame an interval action starts it applies t = 0 and counts no time:
// run before step k, an action of d seconds applies its end on step k + 60d
// (with 1/60 s steps), so it touches its node on 60d + 1 steps. Composites
// (see ActionGroups.h) drive their parts through update(t) and add no latency
// of their own.
#pragma once

#include "core/Object.h"

namespace hz {

class Node;

class Action : public Object {
public:
    // Starts (or restarts) on `target`, reading the target's start values.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is taken off its node.
    virtual void stop();
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1]. The scheduler reaches it through step();
    // composites call it directly on their parts. Actions that never end
    // have no progress and ignore it.
    virtual void update(float /*t*/) {}
    virtual bool isDone() const = 0;
    // The action's duration in seconds; 0 for instant ones, negative for
    // those that never end.
    virtual float getDuration() const = 0;

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Elapsed time this close below an end counts as reaching it: sums and
    // products of float times miss by microseconds, which must not cost a
    // frame.
    static constexpr float kTimeTolerance = 1e-4f;

protected:
    Action() = default;
    Node* _target = nullptr;  // borrowed: the node holds its actions

private:
    int _tag = -1;
};

class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return _duration; }
    float getElapsed() const { return static_cast<float>(_elapsed); }
    void update(float t) override = 0;

protected:
    bool initWithDuration(float duration);

private:
    float _duration = 0;
    double _elapsed = 0;  // a double, so that long actions do not drift
    bool _firstTick = true;
};

class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    float getDuration() const override { return 0; }
    void update(float t) override = 0;

private:
    bool _done = false;
};

}  // namespace hz
