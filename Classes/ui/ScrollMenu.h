// A menu for buttons inside scrolling content (a list's cells, a scroll
// view's container). It shares its touches with the scroll view under it,
// takes them only where every scroll view that holds it shows it, and lets
// go of a press once the content has started to move.
#pragma once

#include <vector>

#include "input/Menu.h"

class ScrollMenu : public hz::Menu {
public:
    static ScrollMenu* create();
    static ScrollMenu* createWithArray(const std::vector<hz::MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<hz::MenuItem*>& items);

    // The content moves under the finger: the press in progress taps nothing.
    void setMenuInMoving();

    std::string describeClass() const override { return "ScrollMenu"; }
};
