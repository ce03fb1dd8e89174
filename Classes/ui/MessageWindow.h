// A popup framed with a piece of a skin image cut into five (centre, four
// edges), of any size, holding a title, a message, free texts, pictures and
// buttons. It opens by growing out of its centre and closes by shrinking into
// it, over a dim layer that stays still.
// The race's retire and continue questions and the result and event reward
// windows are made with it.
//
// The window layer covers the screen at the origin; only its children stand
// at the window's position, to which every offset given here is added. The
// caller adds the window to its layer, fills it, opens it and removes it in
// its close callback.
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

class MessageWindow : public PopupWindow {
public:
    // `skin` is cut from `sourceRect` with edges `edge` points wide.
    static MessageWindow* createWithWindow(hz::Vec2 position, hz::Size size, float switchTime, hz::Texture* skin,
                                           hz::Rect sourceRect, float edge, bool dim);
    // The skin read from its archive ("system/obj_race_01.png").
    static MessageWindow* createWithWindow(hz::Vec2 position, hz::Size size, float switchTime,
                                           std::string_view imagePath, hz::Rect sourceRect, float edge, bool dim);
    virtual bool init(hz::Vec2 position, hz::Size size, float switchTime, hz::Texture* skin, hz::Rect sourceRect,
                      float edge, bool dim);

    // The one title: orange with a black outline and shadow, at full scale.
    void setTitleText(hz::Vec2 offset, std::string_view text, float size);
    // The one message: black with a white outline, made at twice `size` and
    // drawn at half scale, so that it shows at `size`.
    void setMsgText(hz::Vec2 offset, std::string_view text, float size, hz::TextHAlignment alignment);
    // A new white label with a black outline, at full scale, on every call.
    hz::Label* setText(hz::Vec2 offset, std::string_view text, float size, hz::TextHAlignment alignment);
    // A picture scaled to `size`: read from its archive, or (2) by plain name.
    hz::Sprite* setSprite(hz::Vec2 offset, hz::Size size, std::string_view imagePath, hz::Rect sourceRect);
    hz::Sprite* setSprite2(hz::Vec2 offset, hz::Size size, std::string_view imagePath, hz::Rect sourceRect);
    // A button scaled to `size`: read from its archive, or (2) by plain name.
    hz::MenuItemSprite* setMenuSprite(hz::Vec2 offset, hz::Size size, std::string_view imagePath, hz::Rect sourceRect,
                                      hz::MenuItem::Callback callback);
    hz::MenuItemSprite* setMenuSprite2(hz::Vec2 offset, hz::Size size, std::string_view imagePath, hz::Rect sourceRect,
                                       hz::MenuItem::Callback callback);

    // Grows the window from nothing in the switch time, then `then`.
    virtual void windowOpen(std::function<void()> then = nullptr);
    // Shrinks it to nothing, then `then`, which removes it. Ignored while the
    // window is closing already.
    virtual void windowClose(std::function<void()> then = nullptr);

    // Also takes the dim layer away.
    void removeWindowContents() override;

    // The layer that grows and shrinks: everything but the dim layer.
    hz::Layer* getContent() const { return _content.get(); }
    hz::Vec2 getWindowPosition() const { return _position; }
    std::string describeClass() const override { return "MessageWindow"; }

private:
    void addFrame(hz::Texture* skin, hz::Rect sourceRect, float edge, hz::Size size);
    hz::Sprite* addSprite(hz::Texture* texture, hz::Vec2 offset, hz::Size size, hz::Rect sourceRect);
    hz::MenuItemSprite* addMenuSprite(hz::Texture* texture, hz::Vec2 offset, hz::Size size, hz::Rect sourceRect,
                                      hz::MenuItem::Callback callback);

    hz::Vec2 _position;
    hz::Handle<hz::Layer> _content;
    hz::ColorLayer* _dim = nullptr;  // a child, while there is one
};
