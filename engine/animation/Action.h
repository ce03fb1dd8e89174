// The base of every action: something that changes a node over time, stepped
// once per frame by the scheduler while the node is active.
//
// Interval actions map elapsed time to a progress t from 0 to 1 and end
// exactly on t = 1, so that a "to" action ends exactly on its target value.
// On the frame an interval action starts it applies t = 0.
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
    virtual bool isDone() const = 0;
    // The action's duration in seconds; 0 for instant ones, negative for
    // those that never end.
    virtual float getDuration() const = 0;

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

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
    bool isDone() const override { return _elapsed >= _duration && !_firstTick; }
    float getDuration() const override { return _duration; }
    float getElapsed() const { return _elapsed; }
    // Applies progress t in [0, 1].
    virtual void update(float t) = 0;

protected:
    bool initWithDuration(float duration);

private:
    float _duration = 0;
    float _elapsed = 0;
    bool _firstTick = true;
};

class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    float getDuration() const override { return 0; }
    virtual void update(float t) = 0;

private:
    bool _done = false;
};

}  // namespace hz
