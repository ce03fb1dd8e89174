// The options menu, opened from the title and from the home screen: a
// scrolling list of up to six entries, each opening its screen over the menu
// (the transfer-code input and publish screens, serial codes, the support
// pages, the coin balance and the tutorial list). From the title only the
// transfer-code input can be used; serial codes and support are listed only
// while the service says the campaign is open.
#pragma once

#include <functional>
#include <vector>

#include "scene/Scene.h"
#include "widgets/ScrollView.h"

class ScrollBarView;
namespace hz {
class Menu;
}

class OptionScene : public hz::Layer, public hz::ScrollViewDelegate {
public:
    using Callback = std::function<void()>;
    enum Entry { kTransferInput = 1, kTransferPublish, kSerialCodes, kSupport, kCoinBalance, kTutorialList };
    static constexpr float kEntryStep = 67;

    static OptionScene* create(Callback closeCallback, bool fromTitle);
    virtual bool init(Callback closeCallback, bool fromTitle);
    ~OptionScene() override;

    void scrollViewDidScroll(hz::ScrollView* view) override;
    void scrollViewDidZoom(hz::ScrollView*) override {}

    const std::vector<int>& getEntries() const { return _entries; }
    hz::ScrollView* getList() const { return _list.get(); }
    hz::Menu* getEntryMenu() const { return _entryMenu.get(); }
    ScrollBarView* getScrollBar() const { return _scrollBar.get(); }
    // The screen an entry opened, while it is open.
    hz::Node* getOpenScreen() const { return _openScreen.get(); }
    std::string describeClass() const override { return "OptionScene"; }

protected:
    // The screen of `entry`, which runs `onClose` when the player closes it;
    // null while that screen cannot be made.
    virtual hz::Layer* createEntryScreen(int entry, Callback onClose);

private:
    void addNamePlate();
    void addEntries(bool fromTitle);
    void openEntry(int entry);
    void setMenusEnabled(bool enabled);

    Callback _closeCallback;
    hz::Handle<hz::Layer> _openScreen;
    hz::Handle<ScrollBarView> _scrollBar;
    hz::Handle<hz::Menu> _closeMenu;
    hz::Handle<hz::Menu> _entryMenu;
    hz::Handle<hz::ScrollView> _list;
    hz::Layer* _content = nullptr;
    std::vector<int> _entries;
};
