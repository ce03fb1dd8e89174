// A scroll view whose content is a ScrollMenu named "menu": buttons that
// scroll with the content and tap nothing once the finger has dragged the
// content (farther than 5 points).
#pragma once

#include "widgets/ScrollView.h"

class ScrollMenu;

class ScrollMenuView : public hz::ScrollView {
public:
    static constexpr const char* kMenuName = "menu";

    // `container` is the content; a ScrollMenu given here is named "menu".
    static ScrollMenuView* create(hz::Size viewSize, hz::Node* container);
    // A view of the engine's default size with `menu` added to its content
    // at drawing order 1.
    static ScrollMenuView* create(ScrollMenu* menu);
    bool init(hz::Size viewSize, hz::Node* container);
    bool init(ScrollMenu* menu);

    // The menu of the content, if there is one.
    ScrollMenu* getMenu() const;

    std::string describeClass() const override { return "ScrollMenuView"; }
};
