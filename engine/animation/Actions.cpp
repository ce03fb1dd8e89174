/*
 * Turns progress t into changes on a node. The usual interval action stores its goal in init,
 * reads the node's present state in startWithTarget and sets a node property in update, so update
 * relies on startWithTarget having run. Moves, scales and turns switch to the end value itself
 * once t reaches 1, because interpolating with floats can miss it by a rounding step. MoveBy and
 * JumpBy also remember where they last put the node, which lets them keep shifts made by others
 * between two updates. The instant actions do all their work in one update and ignore t.
 */
#include "animation/Actions.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "scene/Node.h"

namespace hz {
namespace {

// Not exact at t = 1, which is why callers test t >= 1 first: from 100000000 to 1 the float
// difference rounds to -100000000 and the result is 0, not 1.
float lerp(float from, float to, float t) { return from + (to - from) * t; }

// Takes ints so that the end may lie outside a byte, as TintBy's can. The clamp comes before the
// cast, which would otherwise wrap: from 200 to 300, t = 0.5 gives 250 and t = 1 gives 300, held
// at 255.
std::uint8_t lerpChannel(int from, int to, float t) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(float(from) + float(to - from) * t), 0L, 255L));
}

}  // namespace

// ---- instant actions --------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) { return hz::create<CallFunc>(std::move(function)); }

// Refuses an empty function here, so that update can call it without a test; calling an empty
// std::function throws.
bool CallFunc::init(std::function<void()> function) {
    if (!function) {
        hz::log("actions", "a call action was given no function");
        return false;
    }
    _function = std::move(function);
    return true;
}

void CallFunc::update(float) {
    Handle<Action> keep(this);  // the function may let go of whatever holds us
    // _function is a member, so it must outlive its own call; the handle above puts off our
    // destruction until the call has returned.
    _function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return hz::create<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    // With clean-up this stops us: nothing of ours is touched afterwards.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Show* Show::create() { return hz::create<Show>(); }

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return hz::create<Hide>(); }

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

// ---- fades and tints -------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return hz::create<DelayTime>(duration); }

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return hz::create<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

// The opacity is read at the start and not at creation, so a repeated run begins from whatever the
// node shows by then.
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _from = target->getOpacity();
}

// Rounds to the nearest step: halfway from 0 to 255 is 127.5, which becomes 128.
void FadeTo::update(float t) { _target->setOpacity(t >= 1 ? _to : lerpChannel(_from, _to, t)); }

FadeIn* FadeIn::create(float duration) { return hz::create<FadeIn>(duration); }

FadeOut* FadeOut::create(float duration) { return hz::create<FadeOut>(duration); }

TintTo* TintTo::create(float duration, Color3B color) { return hz::create<TintTo>(duration, color); }

bool TintTo::init(float duration, Color3B color) {
    _to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (t >= 1) {
        _target->setColor(_to);
        return;
    }
    _target->setColor({lerpChannel(_from.r, _to.r, t), lerpChannel(_from.g, _to.g, t), lerpChannel(_from.b, _to.b, t)});
}

TintBy* TintBy::create(float duration, short red, short green, short blue) {
    return hz::create<TintBy>(duration, red, green, blue);
}

// The deltas are signed and may be larger than a channel; they are kept as given and clamped when
// applied.
bool TintBy::init(float duration, short red, short green, short blue) {
    _delta[0] = red;
    _delta[1] = green;
    _delta[2] = blue;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _from = target->getColor();
}

// The end is passed on unclamped, so the clamp acts on the value of the moment and not on the
// goal: from 200 with a delta of 100 a channel reaches 255 at t = 0.55 and stays there.
void TintBy::update(float t) {
    // At t = 1 the channels land on from + delta (clamped) exactly.
    _target->setColor({lerpChannel(_from.r, _from.r + _delta[0], t), lerpChannel(_from.g, _from.g + _delta[1], t),
                       lerpChannel(_from.b, _from.b + _delta[2], t)});
}

// ---- moves -----------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 position) { return hz::create<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Vec2 position) {
    _to = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _from = target->getPosition();
}

void MoveTo::update(float t) {
    _target->setPosition(t >= 1 ? _to : Vec2(lerp(_from.x, _to.x, t), lerp(_from.y, _to.y, t)));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return hz::create<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Vec2 delta) {
    _delta = delta;
    return initWithDuration(duration);
}

// _start and _previous begin equal to the node's place, so the first update sees a shift only if
// something moved the node after this.
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _start = _previous = target->getPosition();
}

// On one axis, with start 0 and delta 10, t = 0.5 puts the node at 5. If something else then adds
// 3, the next update finds 8, shifts _start to 3, and the move ends at 13.
void MoveBy::update(float t) {
    // Carry along whatever moved the node since our last step; when nothing
    // did, the difference is exactly zero and the end is start + delta.
    _start += _target->getPosition() - _previous;
    // Must be the very value given to setPosition, because the next update measures outside
    // movement against it.
    _previous = t >= 1 ? _start + _delta : _start + _delta * t;
    _target->setPosition(_previous);
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return hz::create<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    // At least one hop: with 0 the fmod in placeAt would stay at 0 and the node would never rise.
    _jumps = std::max(jumps, 1);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _start = _previous = target->getPosition();
}

Vec2 JumpBy::placeAt(float t) const {
    if (t >= 1) return _start + _delta;
    // Each hop is a parabola over its share of the time.
    float hop = std::fmod(t * float(_jumps), 1.0f);
    // 4 * hop * (1 - hop) is 0 at both ends of a hop and 1 in its middle, so the peak is _height.
    // With 2 jumps, t = 0.25 gives hop 0.5, the full height, and t = 0.5 gives hop 0, back on the
    // straight line.
    float rise = _height * 4 * hop * (1 - hop);
    return {_start.x + _delta.x * t, _start.y + _delta.y * t + rise};
}

void JumpBy::update(float t) {
    // Carries outside movement along in the same way as MoveBy, before the new place is worked out
    // from _start.
    _start += _target->getPosition() - _previous;
    _previous = placeAt(t);
    _target->setPosition(_previous);
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return hz::create<JumpTo>(duration, position, height, jumps);
}

// The change depends on where the node stands, so a zero delta is passed on here and
// startWithTarget fills it in.
bool JumpTo::init(float duration, Vec2 position, float height, int jumps) {
    _to = position;
    return JumpBy::init(duration, Vec2(), height, jumps);
}

// The base call sets _start from the same position that _delta is measured from, so the two add up
// to _to, apart from rounding.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _to - target->getPosition();
}

// Before the end this is a JumpBy and drifts with outside movement. The last step drops that drift
// and puts the node on _to, even if that means a sudden shift.
void JumpTo::update(float t) {
    if (t < 1) {
        JumpBy::update(t);
        return;
    }
    _previous = _to;
    _target->setPosition(_to);
}

// ---- scales and turns ----------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return hz::create<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return hz::create<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _toX = scaleX;
    _toY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _fromX = target->getScaleX();
    _fromY = target->getScaleY();
}

void ScaleTo::update(float t) {
    _target->setScaleX(t >= 1 ? _toX : lerp(_fromX, _toX, t));
    _target->setScaleY(t >= 1 ? _toY : lerp(_fromY, _toY, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return hz::create<ScaleBy>(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return hz::create<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _fromX = target->getScaleX();
    _fromY = target->getScaleY();
}

// The end is worked out from the stored start, not from the current scale, so the factor is not
// applied again at each step. The path is linear: start 2 with factor 3 passes 4 at t = 0.5 and
// ends on 6.
void ScaleBy::update(float t) {
    float toX = _fromX * _factorX, toY = _fromY * _factorY;
    _target->setScaleX(t >= 1 ? toX : lerp(_fromX, toX, t));
    _target->setScaleY(t >= 1 ? toY : lerp(_fromY, toY, t));
}

RotateTo* RotateTo::create(float duration, float degrees) { return hz::create<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    _to = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _from = target->getRotation();
}

// The angle follows the plain numbers: from 350 to 10 it passes 180 at t = 0.5, the long way
// round.
void RotateTo::update(float t) { _target->setRotation(t >= 1 ? _to : lerp(_from, _to, t)); }

RotateBy* RotateBy::create(float duration, float degrees) { return hz::create<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    _delta = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _from = target->getRotation();
}

// Sets the angle from the stored start, so unlike MoveBy it overwrites a turn that something else
// gives the node meanwhile.
void RotateBy::update(float t) { _target->setRotation(t >= 1 ? _from + _delta : _from + _delta * t); }

// ---- blink -------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) { return hz::create<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    // update divides by this, so it must not be 0.
    _blinks = std::max(blinks, 1);
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _wasVisible = target->isVisible();
}

// Puts the visibility back before the base class stops, while _target is at hand, so that a blink
// stopped in its hidden half does not leave the node hidden.
void Blink::stop() {
    if (_target) _target->setVisible(_wasVisible);
    IntervalAction::stop();
}

void Blink::update(float t) {
    if (t >= 1) {
        // Needed as a case of its own: at t = 1 the fmod below can come out as 0, which is the
        // hidden half.
        _target->setVisible(_wasVisible);
        return;
    }
    float slice = 1.0f / float(_blinks);
    // With 2 blinks a slice is 0.5: the node is hidden up to t = 0.25, shown until 0.5, hidden
    // again up to 0.75, then shown. A node that started hidden goes the other way round.
    bool secondHalf = std::fmod(t, slice) > slice / 2;
    _target->setVisible(secondHalf ? _wasVisible : !_wasVisible);
}

}  // namespace hz
