// A window-sized layer of buttons. Its items are its children and keep the
// positions they are given, in the menu's space.
//
// The menu listens to touches through its place in the scene graph. It
// claims a touch only when the touch begins on an enabled, visible item while
// the menu is enabled and visible under no hidden ancestor, and by default it
// swallows what it claims. While the finger is down the item under it is
// selected: moving off unselects, moving back on selects again, and letting
// go on an item activates it. A cancelled touch activates nothing.
//
// An item with a hold callback gets it once when the finger has stayed within
// 10 points of where it pressed for 1.4 s, counted on the clock's whole
// seconds: it comes 1 to 2 s after the press. The release still taps.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "input/MenuItem.h"
#include "scene/Scene.h"

namespace hz {

class Touch;
class TouchListener;

class Menu : public Layer {
public:
    static constexpr float kHoldSeconds = 1.4f;
    static constexpr float kHoldSlop = 10;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Lists let their rows' buttons share the touch with the scrolling.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Refuses touches that begin where `inside` says no (a list keeps its
    // buttons to the rows it shows). Empty: the whole window.
    void setTouchRegion(std::function<bool(Vec2 worldPoint)> inside) { _region = std::move(inside); }

    // Lets go of the press in progress, activating nothing: a list calls it
    // once the finger starts to scroll.
    void cancelPress();
    // The item the finger is on, if any.
    MenuItem* getSelectedItem() const { return _selected.get(); }
    // Whether the menu can take touches now: enabled, shown, in the scene.
    bool takesTouches() const;

    void onExit() override;
    std::string describeClass() const override { return "Menu"; }

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    // The front-most enabled, visible item under the point.
    MenuItem* itemAt(Vec2 worldPoint);
    void select(MenuItem* item);
    void checkHold();

    Handle<TouchListener> _listener;
    Handle<MenuItem> _selected;
    std::function<bool(Vec2)> _region;
    bool _enabled = true;

    // The touch this menu claimed, until it ends or is called off.
    bool _pressing = false;
    // The press a hold is measured from.
    bool _holdArmed = false;
    std::int64_t _pressSecond = 0;
    Vec2 _pressLocation;
};

}  // namespace hz
