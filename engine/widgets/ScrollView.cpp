/*
 * Moves a container node about under a clipped view, by finger or by itself. The container's
 * position is the scroll offset; _reported only remembers what was last announced. A touch goes
 * from onTouchBegan() through dragTo() to startFling(), and tick() then carries on the one motion
 * named by _motion: a fling, a glide or an animation run by the container. Starting a motion first
 * calls stopMotion(), and changes of offset pass through reportScroll(), which tells the delegate.
 * A delegate may move the view from inside such a call, so state is settled before it and checked
 * again after it where that matters.
 */
#include "widgets/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/Eases.h"
#include "graphics/Renderer.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "widgets/ClipRect.h"

namespace hz {
namespace {

constexpr int kMotionTag = 0x5c011;
constexpr const char* kMotionTimer = "scrollview.motion";

// A fling loses this share of its speed every 1/60 s, and ends below the stop speed.
constexpr float kFlingKeepPerFrame = 0.95f;
constexpr float kFlingStopSpeed = 10;
// In units per second. At 60 frames per second a fling at this top speed falls below the stop
// speed after 117 frames, about two seconds.
constexpr float kMaxFlingSpeed = 4000;
// Past an edge a fling brakes hard, and a drag moves the content half as far.
constexpr float kPastEdgeKeepPerFrame = 0.5f;
constexpr float kPastEdgeDrag = 0.5f;
// The fling's speed is measured over the last moves of this many frames.
constexpr std::uint64_t kVelocityFrames = 6;
// A glide keeps this share of what is left every 1/60 s, covering at least the crawl.
constexpr float kGlideKeepPerFrame = 0.85f;
// With 15% of the rest covered per 1/60 s, the crawl takes over once about 3.3 units are left, as
// 0.15 * 3.3 is about 0.5.
constexpr float kGlideCrawl = 0.5f;

}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) { return hz::create<ScrollView>(viewSize, container); }

bool ScrollView::init() { return init(Director::get().getWinSize(), nullptr); }

bool ScrollView::init(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    attachContainer(container ? container : Node::create());

    _listener = TouchListener::create();
    _listener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_listener, this);
    return true;
}

ScrollView::~ScrollView() {
    // The container may outlive us; its animation calls back here.
    if (_container) _container->stopActionByTag(kMotionTag);
}

void ScrollView::attachContainer(Node* container) {
    Handle<Node> keep(container);
    if (_container) {
        _container->stopActionByTag(kMotionTag);
        Layer::removeChild(_container, true);
    }
    _container = container;
    _motion = Motion::None;
    // The offset formulas take the position as the container's lower left corner, and zooming
    // grows it from there; both need the anchor at (0, 0).
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(Vec2(0, 0));
    _reported = Vec2(0, 0);
    // Called on Layer by name, since this class's own addChild() would put the container into
    // itself.
    Layer::addChild(container, container->getLocalZOrder(), container->getTag());
    keepMenusInView(container);
}

// ---- size and placement -------------------------------------------------------

void ScrollView::setViewSize(Size size) { setContentSize(size); }

void ScrollView::setContainer(Node* container) {
    if (container && container != _container.get()) attachContainer(container);
}

void ScrollView::setContainerSize(Size size) {
    _container->setContentSize(size);
    if (!_bounceable) applyOffset(clampOffset(getContentOffset()));
}

Size ScrollView::getContainerSize() const { return _container->getContentSize(); }

void ScrollView::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    // The touch is forgotten, so its later moves and its end are ignored and no fling follows.
    if (!enabled && _touching) {
        _touching = _dragging = false;
        _samples.clear();
    }
}

Vec2 ScrollView::getContentOffset() const { return _container->getPosition(); }

// The offset at which the content's right and top edges meet the view's. A view 400 high over
// content 1000 high gives y = -600; content 100 high gives 300, and maxContainerOffset() gives 300
// too, so it has just one place.
Vec2 ScrollView::minContainerOffset() const {
    Size view = getViewSize();
    Size content = getContainerSize();
    float scale = getZoomScale();
    // Content lower than the view hangs from its top edge.
    return {std::min(0.0f, view.width - content.width * scale), view.height - content.height * scale};
}

Vec2 ScrollView::maxContainerOffset() const {
    Size view = getViewSize();
    Size content = getContainerSize();
    float scale = getZoomScale();
    return {0.0f, std::max(0.0f, view.height - content.height * scale)};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::isPastEdge(Vec2 offset) const { return clampOffset(offset) != offset; }

Vec2 ScrollView::alongDirection(Vec2 v) const {
    switch (_direction) {
        case Direction::Horizontal:
            return {v.x, 0};
        case Direction::Vertical:
            return {0, v.y};
        case Direction::Both:
            break;
    }
    return v;
}

void ScrollView::setZoomScale(float scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale == getZoomScale()) return;
    Handle<ScrollView> keep(this);
    _container->setScale(scale);
    if (!_bounceable) applyOffset(clampOffset(getContentOffset()));
    if (_delegate) _delegate->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const { return _container->getScale(); }

// ---- offsets ----------------------------------------------------------------

void ScrollView::applyOffset(Vec2 offset) {
    _container->setPosition(offset);
    reportScroll();
}

void ScrollView::reportScroll() {
    Vec2 offset = getContentOffset();
    if (offset == _reported) return;
    // Recorded before the callbacks, so that a callback that moves the content reports its own
    // step and the same offset is not announced twice in a row.
    _reported = offset;
    Handle<ScrollView> keep(this);
    onContentScrolled();
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollSeconds);
        return;
    }
    stopMotion();
    applyOffset(_bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    animateTo(_bounceable ? offset : clampOffset(offset), std::max(seconds, 0.0f));
}

void ScrollView::glideToOffset(Vec2 offset) {
    stopMotion();
    // Clamped even in a bouncing view, unlike the offsets of the other setters. Calling again
    // during a glide just changes the target, without a stop being reported.
    _glideTarget = clampOffset(offset);
    _motion = Motion::Glide;
}

void ScrollView::animateTo(Vec2 offset, float seconds) {
    stopMotion();
    _motion = Motion::Animation;
    Action* move = EaseOut::create(MoveTo::create(seconds, offset), 2.0f);
    Action* animation = Sequence::create({move, CallFunc::create([this] { finishMotion(); })});
    // The tag covers the whole sequence, so stopping it also drops the closing call and the
    // delegate hears of no stop.
    animation->setTag(kMotionTag);
    _container->runAction(animation);
}

void ScrollView::stopMotion() {
    if (_motion == Motion::Animation) _container->stopActionByTag(kMotionTag);
    _motion = Motion::None;
    _velocity = Vec2();
}

void ScrollView::finishMotion() {
    // Cleared first, so that a motion the delegate starts from either call below is kept. The last
    // step is reported before the stop, as an animation may have moved the container since the
    // last tick.
    _motion = Motion::None;
    _velocity = Vec2();
    Handle<ScrollView> keep(this);
    reportScroll();
    if (_delegate) _delegate->scrollViewStoppedAnimatedScroll(this);
}

// ---- motion, once a frame -----------------------------------------------------

void ScrollView::tick(float dt) {
    switch (_motion) {
        case Motion::Fling:
            tickFling(dt);
            break;
        case Motion::Glide:
            tickGlide(dt);
            break;
        case Motion::Animation:
            reportScroll();  // the container's animation has moved it
            break;
        case Motion::None:
            break;
    }
}

void ScrollView::startFling(Vec2 velocity) {
    stopMotion();
    float speed = velocity.length();
    // The cap applies to the whole vector before an axis is dropped: (6000, 8000) is 10000 long
    // and becomes (2400, 3200), of which a vertical view keeps (0, 3200). A zero velocity is
    // allowed; the next tickFling() then springs back or finishes.
    if (speed > kMaxFlingSpeed) velocity = velocity * (kMaxFlingSpeed / speed);
    _velocity = alongDirection(velocity);
    _motion = Motion::Fling;
}

void ScrollView::tickFling(float dt) {
    // Decay is raised to the number of 1/60 s frames, so that it does not depend on the frame
    // rate: a tick of 1/30 s keeps 0.95 squared, about 0.90.
    float frames = dt * 60;
    Vec2 offset = getContentOffset() + _velocity * dt;
    _velocity = _velocity * std::pow(kFlingKeepPerFrame, frames);
    if (isPastEdge(offset)) {
        if (_bounceable) {
            _velocity = _velocity * std::pow(kPastEdgeKeepPerFrame, frames);
        } else {
            Vec2 clamped = clampOffset(offset);
            // Only the axis that hit the edge stops, so a diagonal fling slides on along it.
            if (clamped.x != offset.x) _velocity.x = 0;
            if (clamped.y != offset.y) _velocity.y = 0;
            offset = clamped;
        }
    }
    applyOffset(offset);
    if (_motion != Motion::Fling || _velocity.length() >= kFlingStopSpeed) return;  // the delegate may have moved us
    if (isPastEdge(getContentOffset()))
        animateTo(clampOffset(getContentOffset()), kAnimatedScrollSeconds);  // spring back, then stop
    else
        finishMotion();
}

void ScrollView::tickGlide(float dt) {
    float frames = dt * 60;
    Vec2 left = _glideTarget - getContentOffset();
    float distance = left.length();
    // A share of what is left, but never slower than the crawl, so that it lands.
    float step = std::max(distance * (1 - std::pow(kGlideKeepPerFrame, frames)), kGlideCrawl * frames);
    // Also true when nothing is left, which keeps the division below from dividing by zero. With
    // 100 left, 1/60 s moves 15; with 2 left the crawl moves 0.5.
    if (step >= distance) {
        _container->setPosition(_glideTarget);
        finishMotion();
        return;
    }
    applyOffset(getContentOffset() + left * (step / distance));
}

// ---- touches ----------------------------------------------------------------

bool ScrollView::isInView(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    Size view = getViewSize();
    return p.x >= 0 && p.y >= 0 && p.x <= view.width && p.y <= view.height;
}

// Walks up all ancestors, so that in nested scroll views the point must lie inside every one of
// them.
bool ScrollView::isShownAt(const Node& node, Vec2 worldPoint) {
    for (const Node* n = node.getParent(); n; n = n->getParent())
        if (auto* view = dynamic_cast<const ScrollView*>(n); view && !view->isInView(worldPoint)) return false;
    return true;
}

void ScrollView::keepMenusInView(Node* node) {
    if (!node) return;
    node->walkInDrawingOrder([](Node& n, int) {
        if (auto* menu = dynamic_cast<Menu*>(&n))
            menu->setTouchRegion([menu](Vec2 worldPoint) { return isShownAt(*menu, worldPoint); });
    });
}

void ScrollView::cancelMenuPresses() {
    _container->walkInDrawingOrder([](Node& n, int) {
        if (auto* menu = dynamic_cast<Menu*>(&n)) menu->cancelPress();
    });
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!_touchEnabled || !isVisibleInTree() || !isInView(touch->getLocation())) return false;
    // Read before stopMotion() clears it; on release it tells a tap that caught moving content
    // from one on content at rest.
    _caughtMotion = isMoving();
    stopMotion();  // the finger catches the content
    _touching = true;
    _dragging = false;
    _touchStart = _lastTouch = convertToNodeSpace(touch->getLocation());
    _samples.assign(1, Sample{Director::get().getFrameCount(), _touchStart});
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!_touching) return;
    Vec2 location = convertToNodeSpace(touch->getLocation());
    std::uint64_t frame = Director::get().getFrameCount();
    _samples.push_back(Sample{frame, location});
    while (_samples.size() > 2 && _samples.front().frame + kVelocityFrames < frame) _samples.pop_front();
    if (!_dragging) {
        // Up to the threshold the touch still counts as a tap, so small tremors neither scroll nor
        // cancel a menu press.
        if (location.distance(_touchStart) <= kDragThreshold) return;
        _dragging = true;
        _lastTouch = _touchStart;  // the content catches up with the finger
        Handle<ScrollView> keep(this);
        cancelMenuPresses();
    }
    dragTo(location);
}

void ScrollView::dragTo(Vec2 location) {
    Vec2 delta = alongDirection(location - _lastTouch);
    _lastTouch = location;
    Vec2 offset = getContentOffset();
    Vec2 moved = offset + delta;
    if (_bounceable) {
        // Past an edge the content follows the finger at half the pace.
        Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
        // The axes are judged apart. With an upper limit of 0, a move of 10 from 0 gives 5, and a
        // move of -10 from 50 gives 45, so the way back is slow too.
        if (moved.x < lo.x || moved.x > hi.x) moved.x = offset.x + delta.x * kPastEdgeDrag;
        if (moved.y < lo.y || moved.y > hi.y) moved.y = offset.y + delta.y * kPastEdgeDrag;
    } else {
        moved = clampOffset(moved);
    }
    applyOffset(moved);
}

Vec2 ScrollView::releaseVelocity(Vec2 location) const {
    std::uint64_t now = Director::get().getFrameCount();
    // Samples run from old to new, so the first one recent enough spans the longest time. At frame
    // 106 one from frame 98 is skipped; one from frame 100 that lies 30 units back gives 30 * 60 /
    // 6 = 300 per second.
    for (const Sample& sample : _samples) {
        if (sample.frame + kVelocityFrames < now) continue;
        float frames = float(std::max<std::uint64_t>(1, now - sample.frame));
        return (location - sample.location) * (60.0f / frames);
    }
    return Vec2();  // the finger rested before it let go
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!_touching) return;
    _touching = false;
    Handle<ScrollView> keep(this);
    if (!_dragging) {
        _samples.clear();
        // Content caught in motion and let go again comes to rest (and says so).
        if (_caughtMotion) startFling(Vec2());
        // Called last, so that a motion started by the tap replaces the one above.
        onTapped(touch);
        return;
    }
    _dragging = false;
    Vec2 location = convertToNodeSpace(touch->getLocation());
    dragTo(location);
    Vec2 velocity = releaseVelocity(location);
    _samples.clear();
    startFling(velocity);
}

void ScrollView::onTouchCancelled(Touch*) {
    if (!_touching) return;
    _touching = false;
    _samples.clear();
    // Comes to rest, springing back if past an edge.
    if (std::exchange(_dragging, false) || _caughtMotion) startFling(Vec2());
}

// ---- the tree and the frame ---------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    _container->addChild(child, localZOrder, tag);
    keepMenusInView(child);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container is the view's own child and must come off through Layer; other nodes are
    // looked for in the container.
    if (child && child->getParent() == this)
        Layer::removeChild(child, cleanup);
    else
        _container->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _container->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::onEnter() {
    Layer::onEnter();
    schedule([this](float dt) { tick(dt); }, 0, kMotionTimer);
}

void ScrollView::onExit() {
    _touching = _dragging = false;
    _samples.clear();
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
                       Color3B parentColor) {
    if (!isVisible()) return;
    // The clip is a box in window axes, so under a slanting rotation it is larger than the view,
    // while isInView() tests the view's exact shape. The invisible case returns before the push,
    // which keeps pushes and pops paired.
    renderer.pushScissor(clipRectOnScreen(parentTransform * getNodeToParentTransform(), getViewSize()));
    Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popScissor();
}

}  // namespace hz
