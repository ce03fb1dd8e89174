/*
 * Keeps a ScrollMenu findable inside a scroll view by giving it a fixed name, whether it is the
 * container itself or a child of the container; getMenu checks both places.
 */
#include "ui/ScrollMenuView.h"

#include "input/TouchDispatcher.h"
#include "ui/ScrollMenu.h"

namespace {
constexpr int kMenuOrder = 1;
}

ScrollMenuView* ScrollMenuView::create(hz::Size viewSize, hz::Node* container) {
    return hz::create<ScrollMenuView>(viewSize, container);
}

ScrollMenuView* ScrollMenuView::create(ScrollMenu* menu) { return hz::create<ScrollMenuView>(menu); }

bool ScrollMenuView::init(hz::Size viewSize, hz::Node* container) {
    if (!ScrollView::init(viewSize, container)) return false;
    // A container of another type keeps its own name; a menu inside it is found only if it is
    // named kMenuName.
    if (auto* menu = dynamic_cast<ScrollMenu*>(container)) menu->setName(kMenuName);
    return true;
}

bool ScrollMenuView::init(ScrollMenu* menu) {
    if (!ScrollView::init()) return false;
    if (menu) {
        menu->setName(kMenuName);
        addChild(menu, kMenuOrder);
    }
    return true;
}

ScrollMenu* ScrollMenuView::getMenu() const {
    hz::Node* container = getContainer();
    // A container with this name settles the answer: if it is no ScrollMenu, the result is null
    // and its children are not searched.
    if (container && container->getName() == kMenuName) return dynamic_cast<ScrollMenu*>(container);
    return dynamic_cast<ScrollMenu*>(container ? container->getChildByName(kMenuName) : nullptr);
}
