/*
 * Shows the user's level, coins and tickets in up to two bars, refreshes them every frame and
 * opens one sub-screen at a time above them. The caller chooses the bars through the two create
 * methods; null checks in update skip the parts of a bar that was not built. Both bars share one
 * layer and one menu, and tags tell their nodes apart for hiding. The frame update also writes
 * recovered tickets back to the user's data, so it does more than draw.
 */
#include "ui/UserStatusWindow.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/Log.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "scenes/rewards/ItemBoxScene.h"
#include "scenes/rewards/ItemPurchaseScene.h"
#include "scenes/rewards/PresentBoxScene.h"
#include "text/Label.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "ui/TicketCountdown.h"

namespace {
// Pictures first, then the buttons, then the texts: the bar draws in two batches.
constexpr int kPictureOrder = 0;
constexpr int kMenuOrder = 1;
constexpr int kTextOrder = 2;
constexpr float kTextSize = 28;
// The "+" buttons take taps a little around them.
constexpr float kShopButtonMargin = 5;

// Level-and-coin bar (hz_sys_01.png).
constexpr hz::Rect kLevelBarBack{0, 0, 368, 48};
constexpr hz::Rect kGaugeFrame{800, 144, 64, 160};
constexpr hz::Rect kGaugeFill{864, 160, 32, 144};
constexpr hz::Rect kLevelBadge{800, 304, 96, 96};
constexpr hz::Rect kShopButton{848, 80, 48, 48};
// The gauge fills to this length scale at 100 %.
constexpr float kGaugeFullScale = 0.5f;
// The coins stand at the right end of their fields (points from the bar's
// x), at the bar's size while they fit the room and narrower when they do not.
constexpr float kSilverRight = 53, kSilverRoom = 56;
constexpr float kGoldRight = 121, kGoldRoom = 38;

// Ticket bar (hz_sys_01.png). Its picture is 568 pixels wide on the sheet,
// drawn 310 points wide; the name band beside it on the sheet begins 9
// pixels before that width ends, so the cut stops short of the band and
// the picture is moved to keep its left end in place.
constexpr hz::Rect kTicketBarBack{369, 0, 559, 80};
constexpr float kTicketBarScaleX = 310.0f / 568.0f;
constexpr float kTicketBarShift = (559.0f - 568.0f) / 2 * kTicketBarScaleX;
constexpr hz::Rect kItemBoxButton{704, 80, 80, 80};
constexpr hz::Rect kPresentBoxButton{704, 816, 80, 80};
constexpr float kTicketIconScale = 0.55f;
constexpr float kTicketIconStep = 26;
// The ticket text stands in the middle of its field; at five tickets,
// where there is nothing to count down, it says so.
constexpr float kTicketFieldCentre = 22, kTicketFieldRoom = 42;
constexpr const char* kFullTicketsText = "MAX";

TextStyle rightAligned() {
    TextStyle style;
    style.alignment = hz::TextHAlignment::Right;
    return style;
}
}  // namespace

UserStatusWindow* UserStatusWindow::create(Callback opened, Callback closed) {
    return hz::create<UserStatusWindow>(std::move(opened), std::move(closed));
}

bool UserStatusWindow::init(Callback opened, Callback closed) {
    if (!Layer::init()) return false;
    _opened = std::move(opened);
    _closed = std::move(closed);
    scheduleUpdate();
    return true;
}

// ---- building ----------------------------------------------------------------

hz::Menu& UserStatusWindow::menu() {
    // Made by whichever bar is built first and shared by the other. A window without bars has no
    // menu, so setEnableButton and setBarHidden test the pointer instead of calling this.
    if (!_menu) _menu = addMenu(*this, kMenuOrder);
    return *_menu;
}

// A button that is not to be shown is still created, only disabled and hidden, so callers can use
// the returned pointer, for example to set the touch margin.
hz::MenuItemSprite* UserStatusWindow::addBarButton(hz::Rect cut, hz::Vec2 position, int tag, SubScreen which,
                                                   bool shown) {
    hz::MenuItemSprite* button = addButton(
        menu(), skin::kSkin1, cut, [this, which](hz::Node*) { openSubScreen(which); }, position);
    button->setTag(tag);
    button->setEnabled(shown);
    button->setVisible(shown);
    return button;
}

void UserStatusWindow::createLevelAndCoinStatusBar(hz::Vec2 position) {
    const float x = position.x, y = position.y;
    auto picture = [&](hz::Rect cut, hz::Vec2 at) {
        hz::Sprite* sprite = addPicture(*this, skin::kSkin1, cut, at, 0.5f, kPictureOrder);
        // The tag is what setBarHidden looks for; a node added to the bar without it would stay on
        // screen when the bar is hidden.
        sprite->setTag(kLevelAndCoinTag);
        return sprite;
    };
    auto text = [&](hz::Vec2 at, hz::Vec2 anchor) {
        hz::Label* label = addLabel(*this, "", kTextSize, at, rightAligned(), anchor, kTextOrder);
        label->setTag(kLevelAndCoinTag);
        return label;
    };
    picture(kLevelBarBack, {x + 59, y});
    picture(kGaugeFrame, {x - 85, y})->setRotation(90);
    // Rotated a quarter turn, the gauge grows rightwards from its bottom edge.
    _gauge = picture(kGaugeFill, {x - 125, y});
    _gauge->setRotation(90);
    _gauge->setAnchorPoint(hz::Vec2(0.5f, 0));
    // The gauge stays empty until showExperience sets its length in the next update that has a
    // user.
    _gauge->setScaleY(0);
    picture(kLevelBadge, {x - 136, y});

    _levelText = text({x - 136, y}, {0.5f, 0.5f});
    _experienceText = text({x - 85, y}, {0.5f, 0.5f});
    _silverText = text({x + kSilverRight, y}, {1, 0.5f});
    _goldText = text({x + kGoldRight, y}, {1, 0.5f});

    addBarButton(kShopButton, {x + 135, y}, kLevelAndCoinTag, SubScreen::Shop, true)->setTouchMargin(kShopButtonMargin);
    // Forgets the last value shown, so that the next update fills the new gauge and text even if
    // the experience has not changed since.
    _lastExperience = -1;
}

void UserStatusWindow::createTicketStatusBar(hz::Vec2 position, bool withShop, bool withItemBox, bool withPresentBox) {
    const float x = position.x, y = position.y;
    hz::Sprite* back = addPicture(*this, skin::kSkin1, kTicketBarBack, {x + kTicketBarShift, y}, 0.5f, kPictureOrder);
    // Replaces the even scale of 0.5 given just above. The 559 pixels come out about 305 points
    // wide, while the height stays at half scale.
    back->setScale(kTicketBarScaleX, 0.5f);
    back->setTag(kTicketTag);
    // The icons stand 26 points apart from x - 125, so the third is at x - 73. They start grey,
    // and showTickets whitens those the user holds.
    for (int i = 0; i < kTicketIcons; ++i) {
        hz::Sprite* icon = addPicture(*this, skin::kSkin1, skin::kTicketIcon, {x - 125 + kTicketIconStep * float(i), y},
                                      kTicketIconScale, kPictureOrder);
        icon->setColor(hz::Color3B::kGray);
        icon->setTag(kTicketTag);
        _ticketIcons[std::size_t(i)] = icon;
    }
    _ticketText = addLabel(*this, "", kTextSize, {x + kTicketFieldCentre, y}, {}, {0.5f, 0.5f}, kTextOrder);
    _ticketText->setTag(kTicketTag);

    addBarButton(kShopButton, {x + 60, y}, kTicketTag, SubScreen::Shop, withShop)->setTouchMargin(kShopButtonMargin);
    addBarButton(kItemBoxButton, {x + 130, y}, kTicketTag, SubScreen::ItemBox, withItemBox);
    addBarButton(kPresentBoxButton, {x + 95, y}, kTicketTag, SubScreen::PresentBox, withPresentBox);
    // As with the experience, this makes the next update colour the new icons even if the ticket
    // count is the same.
    _lastTickets = -1;
}

// ---- showing and hiding --------------------------------------------------------

void UserStatusWindow::setEnableButton(bool enabled) {
    if (_menu) _menu->setEnabled(enabled);
}

// Works in two passes, because pictures and texts are children of the layer while the buttons are
// children of the menu. Only visibility changes here; whether a button is enabled is left as it
// was.
void UserStatusWindow::setBarHidden(int tag, bool hidden) {
    for (const auto& child : getChildren())
        if (child->getTag() == tag) child->setVisible(!hidden);
    if (!_menu) return;
    // A button left out when its bar was built shows again with its bar,
    // still switched off.
    for (const auto& child : _menu->getChildren()) {
        auto* button = dynamic_cast<hz::MenuItem*>(child.get());
        if (button && button->getTag() == tag) button->setVisible(!hidden);
    }
}

void UserStatusWindow::setTicketStatusBarHidden(bool hidden) { setBarHidden(kTicketTag, hidden); }

void UserStatusWindow::setLevelAndCoinStatusBarHidden(bool hidden) { setBarHidden(kLevelAndCoinTag, hidden); }

// ---- sub-screens ---------------------------------------------------------------

hz::Node* UserStatusWindow::createSubScreen(SubScreen which, Callback onClose) {
    switch (which) {
        case SubScreen::ItemBox:
            return ItemBoxScene::create(std::move(onClose));
        case SubScreen::PresentBox:
            return PresentBoxScene::create(std::move(onClose));
        case SubScreen::Shop:
            return ItemPurchaseScene::create(std::move(onClose), 0);
    }
    return nullptr;
}

void UserStatusWindow::openSubScreen(SubScreen which) {
    // While a sub-screen is open, a further request is dropped and not queued.
    if (_isAction) return;
    // Every opening has its own number, which its close callback carries. If screen 1 was closed
    // and screen 2 is open, a late second call from screen 1 brings 1 against 2, and
    // closeSubScreen ignores it.
    const unsigned serial = ++_openSerial;
    // The sub-screen's callback may be called after this window is gone. The weak pointer is
    // therefore tested before anything is reached through `this`.
    std::weak_ptr<bool> alive = _alive;
    hz::Handle<hz::Node> screen = createSubScreen(which, [this, alive, serial] {
        if (alive.lock()) closeSubScreen(serial);
    });
    // Nothing but the serial has changed yet, so after a failure the buttons still work and
    // neither callback has been run.
    if (!screen) {
        hz::log("ui", "the status bar's sub-screen {} could not be made", static_cast<int>(which));
        return;
    }
    _subScreen = screen;
    addChild(screen);
    setEnableButton(false);
    _isAction = true;
    // The handle, the disabled menu and the flag are set before the caller hears of it, so a
    // request made from inside this callback is already turned away.
    if (_opened) _opened();
    playYesSound();
}

void UserStatusWindow::closeSubScreen(unsigned serial) {
    if (!_isAction || serial != _openSerial || !_subScreen) return;
    // The close callback below may remove this window; the handle keeps it alive until the method
    // returns.
    hz::Handle<UserStatusWindow> keep(this);
    // The call comes through the callback that was handed to this very screen, so a local handle
    // must keep the screen alive past its removal.
    hz::Handle<hz::Node> screen = std::move(_subScreen);
    removeChild(screen, true);
    _isAction = false;
    setEnableButton(true);
    // Runs last, when the flag is cleared and the buttons work again, so the caller meets a window
    // that is ready for the next sub-screen.
    if (_closed) _closed();
}

// ---- every frame ---------------------------------------------------------------

void UserStatusWindow::update(float) {
    UserParameter* user = Global::getInstance()->getUserParam();
    // Without user data the bars keep what they showed last.
    if (!user) return;
    if (_levelText) _levelText->setString(fmt::format("{}", user->getUserLevel()));
    showExperience(user->getUserLevel(), user->getUserExp());
    if (_silverText)
        setTextWithin(*_silverText, Global::numberFormat(std::min(user->getSilverCoin(), kMaxSilverShown)),
                      kSilverRoom);
    if (_goldText)
        setTextWithin(*_goldText, Global::numberFormat(std::min(user->getAllGoldCoin(), kMaxGoldShown)), kGoldRoom);
    // Called whether or not there is a ticket bar, so tickets also come back in the user's data
    // while only the level bar is up.
    showTickets(*user);
}

void UserStatusWindow::showExperience(int level, int experience) {
    // Unchanged experience needs no new text or gauge length.
    if (experience == _lastExperience && _experienceText) return;
    _lastExperience = experience;
    const int base = UserParameter::getUserLevelUpExpTotal(level);
    const int span = UserParameter::getUserLevelUpExp(level);
    // The subtraction is done in long long so that it cannot overflow, and experience below the
    // level's base counts as nothing gained.
    const float gained = float(std::max(0LL, static_cast<long long>(experience) - base));
    // A level without a span counts as 0 instead of dividing by zero. With a base of 1000, a span
    // of 400 and 1100 experience the share is 0.25: the text reads "25%" and the gauge is scaled
    // to 0.125.
    const float share = span > 0 ? gained / float(span) : 0;
    if (_experienceText) _experienceText->setString(fmt::format("{}%", static_cast<int>(share * 100)));
    // Capped, so that experience beyond the span cannot push the gauge out of its frame.
    if (_gauge) _gauge->setScaleY(std::min(share * kGaugeFullScale, kGaugeFullScale));
}

void UserStatusWindow::showTickets(UserParameter& user) {
    const int now = Global::getNewLocalGMTTime();
    TicketCountdown tickets = countDownTickets(user.getUserTmpTicket(), user.getTicketTmpRecoveryTime(), now);
    // At five tickets or more the stored count and time are left alone.
    if (user.getUserTmpTicket() < TicketCountdown::kFullTickets) {
        user.setUserTmpTicket(tickets.tickets);
        if (tickets.recovered) {
            // The time must move together with the count, or the next frame would earn the same
            // tickets again. With 2 tickets, a recovery time of 0 and a clock at 2000, 4 tickets
            // and 1800 are stored; the next frame sees about 200 seconds and adds nothing.
            user.setTicketTmpRecoveryTime(tickets.recoveryTime);
            // Only when tickets came back: every frame would bury the detail log.
            hz::logDetail("ui", "time関数値:{}", now);
            hz::logDetail("ui", "回復したそ:{}", tickets.recoveryTime);
            hz::logDetail("ui", "チケット数:{}", tickets.tickets);
        }
    }
    if (_ticketText)
        setTextWithin(*_ticketText, tickets.tickets == TicketCountdown::kFullTickets ? kFullTicketsText : tickets.text,
                      kTicketFieldRoom);
    // The icons are recoloured only when the count changes. With 3 tickets the icons 0 to 2 turn
    // white and the rest grey; a count above the number of icons turns them all white.
    if (tickets.tickets == _lastTickets) return;
    _lastTickets = tickets.tickets;
    for (int i = 0; i < kTicketIcons; ++i)
        if (hz::Sprite* icon = _ticketIcons[std::size_t(i)])
            icon->setColor(i < tickets.tickets ? hz::Color3B::kWhite : hz::Color3B::kGray);
}
