#include "ui/ScrollMenu.h"

#include "input/TouchDispatcher.h"
#include "widgets/ScrollView.h"

ScrollMenu* ScrollMenu::create() { return hz::create<ScrollMenu>(); }

ScrollMenu* ScrollMenu::createWithArray(const std::vector<hz::MenuItem*>& items) {
    return hz::create<ScrollMenu>(items);
}

bool ScrollMenu::init() { return init({}); }

bool ScrollMenu::init(const std::vector<hz::MenuItem*>& items) {
    if (!Menu::init(items)) return false;
    setSwallowTouches(false);
    // A row scrolled partly out of its list keeps its buttons to the part in view.
    setTouchRegion([this](hz::Vec2 worldPoint) { return hz::ScrollView::isShownAt(*this, worldPoint); });
    return true;
}

void ScrollMenu::setMenuInMoving() { cancelPress(); }
