// The actions that change a node: instant ones (calls, removal, showing and
// hiding) and interval ones (fades, tints, moves, scales, jumps, turns and
// blinking). Including this header brings the composites and eases too.
//
// A "to" action ends exactly on its target value and a "by" action exactly
// on its start value plus (or, for scales, times) its change, so the game may
// compare the results with ==. Start values are read when the action starts
// on its node; Repeat reads them again on every repetition.
//
// MoveBy and JumpBy add their motion to whatever else moves the node while
// they run (another move in a Spawn, or the game itself); the "to" moves go to
// their point regardless.
#pragma once

#include <cstdint>
#include <functional>

#include "animation/Action.h"
#include "animation/ActionGroups.h"
#include "animation/Eases.h"
#include "core/Geometry.h"

namespace hz {

// ---- instant actions --------------------------------------------------------

// Calls a function. The function may remove or release its own node, or stop
// the action that runs it: a sequence then runs none of its later steps.
class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> _function;
};

// Removes its node from its parent, by default with clean-up (which stops
// this action and everything else on the node).
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;

private:
    bool _cleanup = true;
};

class Show : public InstantAction {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

// ---- interval actions -------------------------------------------------------

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t _from = 0, _to = 0;
};

// Fades from the node's current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

// Fades from the node's current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, Color3B color);
    bool init(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _from, _to;
};

// Changes each channel by its delta, clamped to 0..255.
class TintBy : public IntervalAction {
public:
    static TintBy* create(float duration, short red, short green, short blue);
    bool init(float duration, short red, short green, short blue);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _from;
    short _delta[3] = {0, 0, 0};
};

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 _from, _to;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 _delta;
    Vec2 _start;     // moved along with what others do to the node
    Vec2 _previous;  // where this action last put the node
};

// Scales both axes, or each to its own value.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _fromX = 1, _fromY = 1, _toX = 1, _toY = 1;
};

// Multiplies the scale: ends on start × factor (by 0 ends on 0).
class ScaleBy : public IntervalAction {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _fromX = 1, _fromY = 1, _factorX = 1, _factorY = 1;
};

// Moves by `delta` in `jumps` hops of `height` points each.
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    bool init(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The node's place at progress t, before what others add.
    Vec2 placeAt(float t) const;
    Vec2 _delta;
    Vec2 _start;     // moved along with what others do to the node
    Vec2 _previous;  // where this action last put the node

private:
    float _height = 0;
    int _jumps = 1;
};

// Hops to a point; lands exactly on it.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    bool init(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 _to;
};

// Turns straight from the current angle to the given one (no wrapping at
// 360), ending exactly on it. Positive degrees turn clockwise.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _from = 0, _to = 0;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _from = 0, _delta = 0;
};

// Hides and shows the node `blinks` times over the duration, each blink
// hidden first. When it ends or is stopped, the node's visibility is what it
// was when the blink started.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int _blinks = 1;
    bool _wasVisible = true;
};

}  // namespace hz
