/*
 * Ranks the listeners, offers each new touch to them in turn and sends its moves and its end to
 * those that claimed it. _down says whether a touch is in progress and _claimed who follows it;
 * both are reset before an end or a cancellation is delivered. Callbacks may add or remove
 * listeners, so the loops run over copied lists of handles and check _registered before each call.
 */
#include "input/TouchDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace hz {

void Touch::setTouchInfo(int id, Vec2 location, bool start) {
    _id = id;
    // Read before _location is overwritten. A start sets both to the same point, so its delta is
    // zero; a move from (10, 10) to (14, 10) then gives (4, 0).
    _previous = start ? location : _location;
    _location = location;
    if (start) _start = location;
}

TouchListener* TouchListener::create() { return hz::create<TouchListener>(); }

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    // A listener is registered once at most; adding it again, even for another node, changes
    // nothing until it is removed.
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    listener->_order = _nextOrder++;
    _listeners.emplace_back(listener);
}

void TouchDispatcher::addListenerWithFixedPriority(TouchListener* listener, int priority) {
    if (!listener || listener->_registered || priority == 0) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    listener->_order = _nextOrder++;
    _listeners.emplace_back(listener);
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->_registered) return;
    // The two lists may hold the last references, so this handle keeps the listener alive until
    // both have let it go.
    Handle<TouchListener> keep(listener);
    // Cleared first: a dispatch under way still holds the listener in its own copy and goes by
    // this flag.
    listener->_registered = false;
    listener->_node = nullptr;
    std::erase_if(_listeners, [&](const Handle<TouchListener>& l) { return l.get() == listener; });
    std::erase_if(_claimed, [&](const Handle<TouchListener>& l) { return l.get() == listener; });
}

void TouchDispatcher::removeListenersForNode(Node* node) {
    // Gathered first, because removeListener erases from the list being searched.
    std::vector<Handle<TouchListener>> gone;
    for (auto& listener : _listeners)
        if (listener->_node == node) gone.push_back(listener);
    for (auto& listener : gone) removeListener(listener.get());
}

std::vector<TouchListener*> TouchDispatcher::orderedListeners() {
    // Drawing order of the nodes that have listeners, in the running scene.
    std::unordered_map<const Node*, long> drawIndex;
    // With no running scene the index stays empty, and only fixed-priority listeners are returned.
    if (Scene* scene = Director::get().getRunningScene()) {
        long index = 0;
        scene->walkInDrawingOrder([&](Node& node, int) { drawIndex[&node] = index++; });
    }
    struct Ranked {
        TouchListener* listener;
        int band;   // 0 fixed below zero, 1 node listeners, 2 fixed above zero
        long rank;  // within the band
        unsigned long order;
    };
    std::vector<Ranked> ranked;
    for (auto& handle : _listeners) {
        TouchListener* l = handle.get();
        if (!l->_enabled) continue;
        if (l->_node) {
            auto it = drawIndex.find(l->_node);
            if (it == drawIndex.end() || !l->_node->isActive()) continue;
            // The index is negated so that what is drawn later sorts first: nodes drawn 3rd and
            // 7th rank -3 and -7, and the 7th hears the touch before the 3rd. Listeners of one
            // node share a rank and keep the order they were added in.
            ranked.push_back({l, 1, -it->second, l->_order});
        } else {
            ranked.push_back({l, l->_fixedPriority < 0 ? 0 : 2, l->_fixedPriority, l->_order});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.order < b.order;
    });
    std::vector<TouchListener*> result;
    for (auto& r : ranked) result.push_back(r.listener);
    return result;
}

void TouchDispatcher::dispatch(Phase phase, Vec2 location) {
    if (Director::get().isInTransition()) {
        // A touch that was down when the transition began is cancelled at its next move or end, so
        // its listeners are not left waiting.
        if (phase != Phase::Began && _down) cancelAll();
        return;
    }
    if (!_touch) _touch = hz::create<Touch>();
    Handle<Touch> touch = _touch;

    if (phase == Phase::Began) {
        if (_down) cancelAll();  // one finger: a new press ends the old one
        _down = true;
        touch->setTouchInfo(0, location, true);
        _claimed.clear();
        std::vector<Handle<TouchListener>> listeners;
        for (TouchListener* l : orderedListeners()) listeners.emplace_back(l);
        for (auto& listener : listeners) {
            // An earlier listener in this loop may have removed, disabled or paused this one since
            // the list was made.
            if (!listener->_registered || !listener->_enabled) continue;
            if (listener->_node && !listener->_node->isActive()) continue;
            if (!listener->onTouchBegan) continue;
            // Checked again after the call, since a listener may remove itself while claiming; it
            // must not then enter _claimed.
            if (listener->onTouchBegan(touch.get()) && listener->_registered) {
                _claimed.push_back(listener);
                if (listener->_swallow) break;
            }
        }
        return;
    }
    if (!_down) return;
    touch->setTouchInfo(0, location, false);
    std::vector<Handle<TouchListener>> claimed = _claimed;
    // The touch is closed before its listeners are told, so a cancelAll from one of their
    // callbacks finds nothing down and does not end it a second time.
    if (phase != Phase::Moved) {
        _claimed.clear();
        _down = false;
    }
    for (auto& listener : claimed) {
        if (!listener->_registered) continue;
        switch (phase) {
            case Phase::Moved:
                if (listener->onTouchMoved) listener->onTouchMoved(touch.get());
                break;
            case Phase::Ended:
                if (listener->onTouchEnded) listener->onTouchEnded(touch.get());
                break;
            case Phase::Cancelled:
                if (listener->onTouchCancelled) listener->onTouchCancelled(touch.get());
                break;
            case Phase::Began:
                break;
        }
    }
}

void TouchDispatcher::cancelAll() {
    if (!_down || !_touch) return;
    // Reset before the callbacks, so that a nested call returns at once.
    _down = false;
    std::vector<Handle<TouchListener>> claimed;
    claimed.swap(_claimed);
    Handle<Touch> touch = _touch;
    for (auto& listener : claimed)
        if (listener->_registered && listener->onTouchCancelled) listener->onTouchCancelled(touch.get());
}

}  // namespace hz
