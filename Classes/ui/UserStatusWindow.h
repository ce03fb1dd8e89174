// The status bar at the top of the main screens: the player's level with an
// experience gauge and percentage, silver and gold coins, and the race
// tickets with the countdown to the next one, refreshed every frame from the
// player's account record. It is also where the running ticket count comes
// back on the device clock (see TicketCountdown).
//
// Its buttons open the shop, the item box and the present box as children of
// the bar. While one is open the buttons are off; two callbacks tell the
// screen that holds the bar when a sub-screen has opened and when it has
// closed, exactly once each, so that the screen can lock its own controls.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/Geometry.h"
#include "scene/Scene.h"

namespace hz {
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace hz
class UserParameter;

class UserStatusWindow : public hz::Layer {
public:
    using Callback = std::function<void()>;
    enum class SubScreen { Shop, ItemBox, PresentBox };

    // Every node of the level-and-coin bar carries the first tag, every node of the ticket bar the second.
    static constexpr int kLevelAndCoinTag = 1;
    static constexpr int kTicketTag = 2;
    static constexpr int kTicketIcons = 5;
    static constexpr int kMaxSilverShown = 99999999;
    static constexpr int kMaxGoldShown = 99999;

    // Either callback may be empty.
    static UserStatusWindow* create(Callback opened, Callback closed);
    virtual bool init(Callback opened, Callback closed);

    // The bars, centred on `position` (the top of the visible area, as a rule).
    void createLevelAndCoinStatusBar(hz::Vec2 position);
    // A button whose flag is false is neither shown nor pressable.
    void createTicketStatusBar(hz::Vec2 position, bool withShop, bool withItemBox, bool withPresentBox);

    void setEnableButton(bool enabled);
    void setTicketStatusBarHidden(bool hidden);
    void setLevelAndCoinStatusBarHidden(bool hidden);

    virtual hz::Menu* getMenu() const { return _menu.get(); }
    virtual void setMenu(hz::Menu* menu) { _menu = menu; }
    // A sub-screen is open.
    virtual bool getIsAction() const { return _isAction; }
    virtual void setIsAction(bool action) { _isAction = action; }

    // What a button press does: opens `which` as a child of the bar, unless
    // one is open already. When the sub-screen cannot be made nothing
    // happens, and the buttons stay live.
    void openSubScreen(SubScreen which);
    hz::Node* getSubScreen() const { return _subScreen.get(); }

    void update(float dt) override;
    std::string describeClass() const override { return "UserStatusWindow"; }

protected:
    // The sub-screen `which`, which runs `onClose` once it has closed; null
    // when it cannot be made.
    virtual hz::Node* createSubScreen(SubScreen which, Callback onClose);

private:
    hz::Menu& menu();
    hz::MenuItemSprite* addBarButton(hz::Rect cut, hz::Vec2 position, int tag, SubScreen which, bool shown);
    void setBarHidden(int tag, bool hidden);
    void closeSubScreen(unsigned serial);
    void showExperience(int level, int experience);
    void showTickets(UserParameter& user);

    Callback _opened;
    Callback _closed;
    hz::Handle<hz::Label> _levelText, _experienceText, _silverText, _goldText, _ticketText;
    hz::Handle<hz::Menu> _menu;
    hz::Handle<hz::Node> _subScreen;
    bool _isAction = false;
    int _lastExperience = -1;
    int _lastTickets = -1;
    hz::Handle<hz::Sprite> _gauge;
    std::array<hz::Handle<hz::Sprite>, kTicketIcons> _ticketIcons;
    // Counts openings, so that a late close of an earlier sub-screen changes nothing.
    unsigned _openSerial = 0;
    // Expires with the bar: a sub-screen that outlives it cannot call back into it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
