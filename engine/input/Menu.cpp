/*
 * Works out which button a finger is on and turns a claimed touch into selection, hold and
 * activation. init ties the listener's four callbacks to this menu; touchBegan claims a press, and
 * moves and the release go through select, so at most one item is selected at a time. Every end of
 * a press passes through cancelPress, which clears the shared press state before a tap's callback
 * runs.
 */
#include "input/Menu.h"

#include <utility>

#include "core/Clock.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"

namespace hz {
namespace {
constexpr const char* kHoldTimer = "menu.hold";
}

Menu* Menu::create() { return hz::create<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithItems(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) { return hz::create<Menu>(items); }

bool Menu::init() { return init({}); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) addChild(item);

    // Registered once for the menu's whole life, so that a menu moved to
    // another scene, even with clean-up, still answers there.
    _listener = TouchListener::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch) { return touchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch) { touchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch) { touchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch* touch) { touchCancelled(touch); };
    Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_listener, this);
    return true;
}

void Menu::setSwallowTouches(bool swallow) { _listener->setSwallowTouches(swallow); }

bool Menu::isSwallowTouches() const { return _listener->isSwallowTouches(); }

bool Menu::takesTouches() const { return _enabled && isRunning() && isVisibleInTree(); }

// Walks the sorted children from last to first, so where two items overlap the later one wins. A
// child that is no MenuItem is passed over and does not block the items behind it.
MenuItem* Menu::itemAt(Vec2 worldPoint) {
    if (!takesTouches() || (_region && !_region(worldPoint))) return nullptr;
    const auto& children = sortedChildren();
    for (auto it = children.items().rbegin(); it != children.items().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == _selected) return;
    // Moving on to another item gives up the hold of the one pressed.
    _holdArmed = false;
    // _selected changes before either item is told, and the handle keeps the old item alive until
    // unselected has returned.
    Handle<MenuItem> old = std::exchange(_selected, item);
    if (old) old->unselected();
    if (item) item->selected();
}

void Menu::cancelPress() {
    _pressing = false;
    _holdArmed = false;
    unschedule(kHoldTimer);
    if (Handle<MenuItem> old = std::exchange(_selected, nullptr)) old->unselected();
}

bool Menu::touchBegan(Touch* touch) {
    cancelPress();
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    select(item);
    _pressing = true;
    _pressLocation = touch->getLocation();
    if (item->hasHoldCallback()) {
        // Armed after select, which clears the flag whenever the item changes.
        _holdArmed = true;
        _pressSecond = Clock::seconds();
        schedule([this](float) { checkHold(); }, 0, kHoldTimer);
    }
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!_pressing) return;
    // Beyond 10 points the hold is given up for the rest of the press; coming back does not arm it
    // again.
    if (touch->getLocation().distance(_pressLocation) > kHoldSlop) _holdArmed = false;
    select(itemAt(touch->getLocation()));
}

void Menu::touchEnded(Touch* touch) {
    if (!_pressing) return;
    Handle<Menu> keep(this);
    // The finger may have moved since the last move that arrived.
    select(itemAt(touch->getLocation()));
    Handle<MenuItem> item = _selected;
    cancelPress();
    // The callback may free this menu: nothing here runs after it.
    if (item) item->activate();
}

void Menu::touchCancelled(Touch*) { cancelPress(); }

void Menu::checkHold() {
    // A hold that falls due while the item or menu is disabled is not lost: the timer stays
    // scheduled and asks again.
    if (!_holdArmed || !_selected || !takesTouches() || !_selected->isEnabled()) return;
    // A press at 10.9 s is stored as 10: at 11 the difference, 1, is below 1.4, and at 12 the hold
    // fires.
    if (static_cast<double>(Clock::seconds() - _pressSecond) < kHoldSeconds) return;
    _holdArmed = false;
    unschedule(kHoldTimer);
    Handle<Menu> keep(this);
    Handle<MenuItem> item = _selected;
    item->activateHold();
}

void Menu::onExit() {
    // The dispatcher may still count the touch as claimed; with _pressing cleared, its later moves
    // and end do nothing here.
    cancelPress();
    Layer::onExit();
}

}  // namespace hz
