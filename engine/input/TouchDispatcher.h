// One finger, delivered one touch at a time to listeners: those attached to a
// node take touches front-most node first (the reverse of drawing order);
// those with a fixed priority come before them (below zero) or after them
// (above zero). A listener that claims a touch in began gets its moves and
// its end; a claiming listener that swallows keeps it from those below.
//
// Listeners of nodes outside the running scene, or paused, hear nothing, and
// no touch arrives while a scene fades.
#pragma once

#include <functional>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"

namespace hz {

class Node;

class Touch : public Object {
public:
    // Design points, y up, in world space.
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    int getId() const { return _id; }

    bool init() { return true; }
    void setTouchInfo(int id, Vec2 location, bool start);

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

class TouchListener : public Object {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    friend class TouchDispatcher;
    bool _swallow = false;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;  // borrowed; the node removes its listeners when it goes
    int _fixedPriority = 0;
    unsigned long _order = 0;
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    // Priority 0 is reserved for node listeners.
    void addListenerWithFixedPriority(TouchListener* listener, int priority);
    void removeListener(TouchListener* listener);
    void removeListenersForNode(Node* node);

    enum class Phase { Began, Moved, Ended, Cancelled };
    // A touch at `location` in design points.
    void dispatch(Phase phase, Vec2 location);
    // Cancels the touch in progress, as when the phone's owner leaves.
    void cancelAll();

    std::size_t listenerCount() const { return _listeners.size(); }

private:
    std::vector<TouchListener*> orderedListeners();

    std::vector<Handle<TouchListener>> _listeners;
    std::vector<Handle<TouchListener>> _claimed;
    Handle<Touch> _touch;
    bool _down = false;
    unsigned long _nextOrder = 1;
};

}  // namespace hz
