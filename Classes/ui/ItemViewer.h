// A full-screen page that shows one item the player has just received (from
// a race result or the gacha): the school background, the status bar, the
// item's picture, name and explanation and the note that it went to the item
// box, with a close button and, when asked, a yes button. It answers through
// its callback (false for close, true for yes) and stays until the caller
// removes it. While the status bar has one of its screens open, the page's
// buttons are off.
#pragma once

#include <functional>

#include "scene/Scene.h"

class ItemInfo;
class UserStatusWindow;
namespace hz {
class Menu;
}

class ItemViewer : public hz::Layer {
public:
    using Callback = std::function<void(bool yes)>;
    static constexpr int kDrawOrder = 900000;

    static ItemViewer* create(ItemInfo* item, Callback callback, bool withYesButton);
    virtual bool init(ItemInfo* item, Callback callback, bool withYesButton);
    ~ItemViewer() override;

    hz::Menu* getButtonMenu() const { return _buttons.get(); }
    UserStatusWindow* getStatusBar() const { return _statusBar.get(); }
    std::string describeClass() const override { return "ItemViewer"; }

private:
    void addSchoolBackground();
    void addTitleBand();
    void addStatusBar();
    void addFooter();
    void addItem();
    void addButtons(bool withYesButton);
    void answer(bool yes);

    hz::Handle<ItemInfo> _item;
    hz::Handle<UserStatusWindow> _statusBar;
    Callback _callback;
    hz::Handle<hz::Menu> _buttons;
};
