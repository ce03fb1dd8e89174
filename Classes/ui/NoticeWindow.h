// The system's standard dialog: a window of a given size centred on the
// screen, framed with the system skin (or one picture of the caller's), with
// labels, pictures and buttons. It grows out of its centre when opened and
// shrinks into it when closed, and reports the end of each through a
// callback. Only its content layer grows and shrinks: the dim layer behind
// stays still.
//
// Use: create, add texts and buttons, set auto finish (the window then
// leaves its parent by itself once closed), add it to the screen at its
// drawing order (800030 inside screens) and open it. Every offset is added to
// the window's centre. For the usual message with one button, see Notices.h.
#pragma once

#include <functional>
#include <string_view>

#include "core/Geometry.h"
#include "input/MenuItem.h"
#include "text/Label.h"
#include "ui/PopupWindow.h"

namespace hz {
class Sprite;
class Texture;
}  // namespace hz

class NoticeWindow : public PopupWindow {
public:
    using Callback = std::function<void()>;

    // The system skin.
    static NoticeWindow* createWithSystemWindow(hz::Size size, Callback openFinish, Callback closeFinish, bool dim,
                                                float switchTime);
    // One picture cut from `texture`, stretched to the size, as the frame.
    static NoticeWindow* createWithWindow(hz::Size size, hz::Texture* texture, hz::Rect sourceRect, Callback openFinish,
                                          Callback closeFinish, bool dim, float switchTime);
    virtual bool init(hz::Size size, Callback openFinish, Callback closeFinish, bool dim, float switchTime);
    virtual bool init(hz::Size size, hz::Texture* texture, hz::Rect sourceRect, Callback openFinish,
                      Callback closeFinish, bool dim, float switchTime);

    // A new label on every call, drawn at half scale with an outline of 2.
    hz::Label* setText(hz::Vec2 offset, std::string_view text, float size, hz::Color4B outlineColour,
                       hz::Color4B textColour, hz::TextHAlignment alignment);
    // The window's one message label, styled as setText.
    hz::Label* setMsgText(hz::Vec2 offset, std::string_view text, float size, hz::Color4B outlineColour,
                          hz::Color4B textColour, hz::TextHAlignment alignment);
    // The window's one title: centred, shadowed, no outline.
    hz::Label* setTitleText(hz::Vec2 offset, std::string_view text, float size, hz::Color4B outlineColour,
                            hz::Color4B textColour);
    // A picture of the cut, scaled to `size`.
    hz::Sprite* setSprite(hz::Vec2 offset, hz::Size size, hz::Texture* texture, hz::Rect sourceRect);
    // A button of the cut, scaled to `size`.
    hz::MenuItemSprite* setMenuSprite(hz::Vec2 offset, hz::Size size, hz::Texture* texture, hz::Rect sourceRect,
                                      hz::MenuItem::Callback callback);
    // A button at half the cut's size near the bottom that closes the window.
    hz::MenuItemSprite* setFinishBtn(hz::Texture* texture, hz::Rect sourceRect);
    // The "x" at the top right that closes the window.
    hz::MenuItemSprite* setCloseBtn();

    virtual bool getIsAutoFinish() const { return _autoFinish; }
    virtual void setIsAutoFinish(bool autoFinish) { _autoFinish = autoFinish; }
    virtual const Callback& getWinOpenFinishCallback() const { return _openFinish; }
    virtual void setWinOpenFinishCallback(Callback callback) { _openFinish = std::move(callback); }
    virtual const Callback& getWinCloseFinishCallback() const { return _closeFinish; }
    virtual void setWinCloseFinishCallback(Callback callback) { _closeFinish = std::move(callback); }

    // Grows the content from nothing, then runs the open-finish callback.
    virtual void windowOpen();
    // Shrinks the content to nothing, then runs the close-finish callback
    // and, with auto finish, leaves the parent. Ignored while closing.
    virtual void windowClose();

    hz::Layer* getContent() const { return _content.get(); }
    hz::Vec2 getWindowPosition() const { return _position; }
    hz::Size getWindowSize() const { return _size; }
    std::string describeClass() const override { return "NoticeWindow"; }

private:
    bool initWindow(hz::Size size, Callback openFinish, Callback closeFinish, bool dim);
    hz::Label* styleLabel(hz::Label* label, hz::Vec2 offset, hz::Color4B outlineColour, hz::Color4B textColour,
                          hz::TextHAlignment alignment);
    void finishClosing();

    hz::Handle<hz::Layer> _content;
    hz::Vec2 _position;
    hz::Size _size;
    Callback _openFinish;
    Callback _closeFinish;
    bool _autoFinish = false;
};
