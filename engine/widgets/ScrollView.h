// A window onto content larger than itself. The content lives in a container
// node that the finger drags, flings and bounces within the view, and only
// what lies inside the view is drawn.
//
// The content offset is the container's position in the view: (0, 0) puts
// the content's lower left corner on the view's. A vertical list therefore
// shows its top at the offset view height minus content height, and a
// horizontal one its start at 0, going negative as it scrolls. Content
// smaller than the view rests against the view's top and left edges.
//
// The view claims touches that begin inside it and never swallows them, so
// buttons in the content hear them too. A finger that moves strictly more
// than 5 points from where it pressed starts a scroll; from then on the
// press of every menu in the content is let go, so no button taps. Let go
// while moving, the content flings on and slows down; past an edge it
// springs back when the view bounces, and stops at the edge when it does not.
//
// Menus in the content take touches only where the view shows them (see
// keepMenusInView). The delegate hears every change of the offset, every
// zoom, and the moment an animated scroll, a glide or a fling has come to
// rest by itself.
#pragma once

#include <cstdint>
#include <deque>

#include "scene/Scene.h"

namespace hz {

class ScrollView;
class Touch;
class TouchListener;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
    // An animated scroll, a glide or a fling (with its spring back) ended.
    virtual void scrollViewStoppedAnimatedScroll(ScrollView*) {}
};

class ScrollView : public Layer {
public:
    enum class Direction : std::uint8_t { Horizontal, Vertical, Both };

    // A press becomes a scroll once the finger is farther than this from it.
    static constexpr float kDragThreshold = 5;
    // How long setContentOffset(..., true) and the spring back take.
    static constexpr float kAnimatedScrollSeconds = 0.2f;

    // Without a container an empty node is made. Made with no size, the
    // view is as large as the window.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool init() override;
    bool init(Size viewSize, Node* container);
    ~ScrollView() override;

    // The view's size is also its own content size.
    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    // Replaces the container; the offset starts at (0, 0).
    void setContainer(Node* container);
    Node* getContainer() const { return _container.get(); }
    // The content's size: the container's content size, before the zoom.
    void setContainerSize(Size size);
    Size getContainerSize() const;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    // Whether the content may be pulled past its edges (it springs back).
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Borrowed: the delegate outlives the view or clears itself first.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    Vec2 getContentOffset() const;
    // At once, or animated over kAnimatedScrollSeconds and then reported as
    // stopped. A view that does not bounce keeps the offset within the edges.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    // Moves towards `offset` (kept within the edges), slowing as it nears it,
    // and ends exactly there; then reports it stopped.
    void glideToOffset(Vec2 offset);
    // The range the offset rests in: the edges of the content.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setZoomScale(float scale);
    float getZoomScale() const;

    // A finger is scrolling the content.
    bool isDragging() const { return _dragging; }
    // An animated scroll, a glide or a fling is under way.
    bool isMoving() const { return _motion != Motion::None; }

    // Whether `worldPoint` lies inside the view.
    bool isInView(Vec2 worldPoint) const;
    // Whether `worldPoint` lies inside every scroll view that holds `node`.
    static bool isShownAt(const Node& node, Vec2 worldPoint);
    // Keeps every menu under `node` from taking touches where no scroll view
    // that holds it shows it. Children added through addChild, and the
    // cells of a table, get this by themselves.
    void keepMenusInView(Node* node);

    // Children go into the container.
    using Layer::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;
    std::string describeClass() const override { return "ScrollView"; }

protected:
    // The touch handlers; subclasses may look at a touch before passing it on.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // The offset changed; runs before the delegate hears of it.
    virtual void onContentScrolled() {}
    // A touch ended without scrolling.
    virtual void onTapped(Touch*) {}
    // Ends an animated scroll, a glide or a fling without reporting it.
    void stopMotion();

private:
    enum class Motion : std::uint8_t { None, Fling, Glide, Animation };
    struct Sample {
        std::uint64_t frame;
        Vec2 location;
    };

    Vec2 clampOffset(Vec2 offset) const;
    Vec2 alongDirection(Vec2 v) const;
    bool isPastEdge(Vec2 offset) const;
    void applyOffset(Vec2 offset);
    void reportScroll();
    void animateTo(Vec2 offset, float seconds);
    void finishMotion();
    void tick(float dt);
    void tickFling(float dt);
    void tickGlide(float dt);
    void startFling(Vec2 velocity);
    void dragTo(Vec2 location);
    Vec2 releaseVelocity(Vec2 location) const;
    void cancelMenuPresses();
    void attachContainer(Node* container);

    Handle<Node> _container;
    Handle<TouchListener> _listener;
    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::Both;
    bool _bounceable = true;
    bool _touchEnabled = true;

    // The touch in progress, in the view's space.
    bool _touching = false;
    bool _dragging = false;
    bool _caughtMotion = false;  // the touch stopped an animated scroll, a glide or a fling
    Vec2 _touchStart;
    Vec2 _lastTouch;
    std::deque<Sample> _samples;

    Motion _motion = Motion::None;
    Vec2 _velocity;  // of a fling, points per second
    Vec2 _glideTarget;
    Vec2 _reported;  // the offset the delegate last heard of
};

}  // namespace hz
