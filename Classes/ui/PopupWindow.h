// What the two popup windows share: the status of their animations, the
// menu of their buttons, the gate that lets taps through only while the
// window stands at full size, the display-tap listener, and the opening and
// closing of the node they animate (the window itself, or a content layer
// inside it), and their pictures and buttons stretched to a size.
//
// A close is started once: a second close while the window shrinks is
// ignored, and the buttons are switched off as it starts, so a close
// callback runs exactly once, after the animation. A callback may remove and
// release the window.
#pragma once

#include <functional>
#include <string_view>

#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"
#include "text/Label.h"

namespace hz {
class Sprite;
class Texture;
}  // namespace hz

// A popup's state: 0 idle, 1 opened (from the start of the opening), 2
// closing (from the start of the closing). Nothing sets it back to 0.
using WindowStatusMode = int;
inline constexpr WindowStatusMode kWindowIdle = 0;
inline constexpr WindowStatusMode kWindowOpened = 1;
inline constexpr WindowStatusMode kWindowClosing = 2;

class PopupWindow : public hz::Layer {
public:
    // Node tags inside a popup.
    static constexpr int kPieceTag = 0;
    static constexpr int kLabelTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kButtonTag = 3;

    using TapCallback = std::function<void(hz::Touch*)>;

    ~PopupWindow() override;

    virtual WindowStatusMode getWinStatusMode() const { return _status; }
    virtual void setWinStatusMode(WindowStatusMode mode) { _status = mode; }
    virtual float getWindowSwitchMotionSpd() const { return _switchTime; }
    virtual void setWindowSwitchMotionSpd(float seconds) { _switchTime = seconds; }

    // A tap anywhere on the screen runs `callback` when the finger lifts,
    // while taps are allowed. Touches go on to what lies below.
    void setDisplayTapped(TapCallback callback);
    void resetDisplayTapped();

    // True only while the animated node stands exactly at scale 1.
    bool isTapAllowed() const { return _tapsAllowed; }
    // The buttons' menu (tag 2); kept for the window's whole life.
    hz::Menu* getMenu() const { return _menu.get(); }

    void update(float dt) override;
    virtual bool onTouchBegan(hz::Touch* touch);
    virtual void onTouchMoved(hz::Touch* touch);
    virtual void onTouchEnded(hz::Touch* touch);
    virtual void onTouchCancelled(hz::Touch* touch);

    // Empties the window for new contents: the menu loses its buttons but
    // stays, pictures and other added nodes go, the frame and the labels
    // stay with the title and message hidden, and the display tap ends.
    virtual void removeWindowContents();

protected:
    // `animated` is the node that grows and shrinks (it must hold `holder`
    // or be it); the menu goes into `holder`.
    bool initPopup(hz::Node* animated, hz::Node* holder, float switchTime);
    hz::Node* animated() const { return _animated; }
    hz::Node* holder() const { return _holder; }

    // Grows the animated node about `centre` (in window points), then `then`.
    void startOpening(hz::Vec2 centre, std::function<void()> then);
    // Shrinks it, then `then`; false, doing nothing, while already closing.
    bool startClosing(std::function<void()> then);

    // The window's one title or message label: made on first use, made
    // again when the font size changes (a label's size is fixed when made).
    hz::Label* labelInSlot(hz::Handle<hz::Label>& slot, int& slotSize, std::string_view text, float fontSize);

    // A cut of `texture` stretched to `size` points (unscaled for an empty
    // cut) at `position`, added to `parent`.
    static hz::Sprite* addFittedSprite(hz::Node& parent, hz::Texture* texture, hz::Rect cut, hz::Vec2 position,
                                       hz::Size size);
    // The same as a button (tag 3) of the buttons' menu.
    hz::MenuItemSprite* addFittedButton(hz::Texture* texture, hz::Rect cut, hz::Vec2 position, hz::Size size,
                                        hz::MenuItem::Callback callback);

    hz::Handle<hz::Label> _titleLabel;
    hz::Handle<hz::Label> _messageLabel;
    int _titleSize = 0;
    int _messageSize = 0;

private:
    hz::Node* _animated = nullptr;  // this window or one of its children
    hz::Node* _holder = nullptr;
    hz::Handle<hz::Menu> _menu;
    bool _tapsAllowed = false;
    WindowStatusMode _status = kWindowIdle;
    float _switchTime = 0;
    hz::Handle<hz::TouchListener> _listener;
    TapCallback _tapCallback;
};
