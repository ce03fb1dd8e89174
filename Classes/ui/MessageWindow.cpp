/*
 * Builds a framed popup on a content layer of its own and leaves the growing and shrinking to
 * PopupWindow. Both factories end in init, which stores the window's centre and creates the
 * content layer that the frame, labels and pictures are placed on. The picture and button setters
 * differ in where the texture comes from and meet again in addSprite and addMenuSprite. Opening
 * shows the dim layer and closing hides it.
 */
#include "ui/MessageWindow.h"

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "input/Menu.h"
#include "ui/ScreenParts.h"

namespace {
constexpr hz::Color4B kTitleColour{255, 127, 0, 255};
constexpr hz::Color4B kBlack{0, 0, 0, 255};
constexpr hz::Color4B kWhite{255, 255, 255, 255};
constexpr int kOutline = 2;
}  // namespace

MessageWindow* MessageWindow::createWithWindow(hz::Vec2 position, hz::Size size, float switchTime, hz::Texture* skin,
                                               hz::Rect sourceRect, float edge, bool dim) {
    return hz::create<MessageWindow>(position, size, switchTime, skin, sourceRect, edge, dim);
}

MessageWindow* MessageWindow::createWithWindow(hz::Vec2 position, hz::Size size, float switchTime,
                                               std::string_view imagePath, hz::Rect sourceRect, float edge, bool dim) {
    return createWithWindow(position, size, switchTime, loadImage(imagePath), sourceRect, edge, dim);
}

// The position is stored, not applied to the layer, and each child adds it to its own offset: at
// (160, 240) a label with offset (0, 30) stands at (160, 270).
bool MessageWindow::init(hz::Vec2 position, hz::Size size, float switchTime, hz::Texture* skin, hz::Rect sourceRect,
                         float edge, bool dim) {
    if (!Layer::init()) return false;
    // Added before the content layer, so that the content comes over it. Without dim the pointer
    // stays null, which the later methods test for.
    if (dim) _dim = addDimLayer(*this);
    // The panel grows and shrinks on a layer of its own, over a dim layer
    // that stays still.
    _content = hz::Layer::create();
    _content->setCascadeOpacityEnabled(true);
    addChild(_content);
    _position = position;
    // Reads both _content and _position, so it has to follow them.
    addFrame(skin, sourceRect, edge, size);
    return initPopup(_content, _content, switchTime);
}

// Five pieces: the centre stretched both ways, then the edge strips over it,
// each spanning the full width or height (so each corner is drawn twice).
void MessageWindow::addFrame(hz::Texture* skin, hz::Rect r, float e, hz::Size size) {
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    const float W = size.width, H = size.height;
    // Distances from the window's centre to the middle of the edge strips. With W = 300 and e =
    // 20, hw is 140: the strip reaches from 130 to 150 and ends flush with the window.
    const float hw = W / 2 - e / 2, hh = H / 2 - e / 2;
    struct Piece {
        hz::Rect cut;
        hz::Vec2 offset;
        float sx, sy;
    };
    // Cuts count y downwards and positions count it upwards, so the strip cut at y goes to +hh.
    // With w = 60, e = 10 and W = 300, the centre's 40 points are stretched by 7 to 280, and the
    // top strip by 5 to 300 at unchanged thickness. The cut must be larger than 2 * e both ways,
    // as the centre's scale divides by what is left.
    const Piece pieces[] = {
        {{x + e, y + e, w - 2 * e, h - 2 * e}, {0, 0}, (W - 2 * e) / (w - 2 * e), (H - 2 * e) / (h - 2 * e)},
        {{x, y, w, e}, {0, hh}, W / w, 1},
        {{x, y + h - e, w, e}, {0, -hh}, W / w, 1},
        {{x + w - e, y, e, h}, {hw, 0}, 1, H / h},
        {{x, y, e, h}, {-hw, 0}, 1, H / h},
    };
    for (const Piece& piece : pieces) {
        hz::Sprite* sprite = hz::Sprite::createWithTexture(skin, piece.cut);
        sprite->setScale(piece.sx, piece.sy);
        sprite->setPosition(_position + piece.offset);
        _content->addChild(sprite, 0, kPieceTag);
    }
}

void MessageWindow::setTitleText(hz::Vec2 offset, std::string_view text, float size) {
    hz::Label* label = labelInSlot(_titleLabel, _titleSize, text, size);
    label->setTextColor(kTitleColour);
    label->enableOutline(kBlack, kOutline);
    label->enableShadow(kBlack, hz::Vec2(2, -2));
    label->setPosition(_position + offset);
}

void MessageWindow::setMsgText(hz::Vec2 offset, std::string_view text, float size, hz::TextHAlignment alignment) {
    // A size of 20 makes a label of 40, which the half scale shows at 20; the outline of 2 shows
    // as 1.
    hz::Label* label = labelInSlot(_messageLabel, _messageSize, text, 2 * size);
    label->setTextColor(kBlack);
    label->enableOutline(kWhite, kOutline);
    label->setScale(0.5f);
    label->setHorizontalAlignment(alignment);
    label->setPosition(_position + offset);
}

hz::Label* MessageWindow::setText(hz::Vec2 offset, std::string_view text, float size, hz::TextHAlignment alignment) {
    hz::Label* label = hz::Label::createWithTTF(text, kGameFont, size);
    label->setTextColor(kWhite);
    label->enableOutline(kBlack, kOutline);
    label->setHorizontalAlignment(alignment);
    label->setPosition(_position + offset);
    _content->addChild(label, 0, kLabelTag);
    return label;
}

hz::Sprite* MessageWindow::addSprite(hz::Texture* texture, hz::Vec2 offset, hz::Size size, hz::Rect sourceRect) {
    return addFittedSprite(*_content, texture, sourceRect, _position + offset, size);
}

hz::Sprite* MessageWindow::setSprite(hz::Vec2 offset, hz::Size size, std::string_view imagePath, hz::Rect sourceRect) {
    return addSprite(loadImage(imagePath), offset, size, sourceRect);
}

hz::Sprite* MessageWindow::setSprite2(hz::Vec2 offset, hz::Size size, std::string_view imagePath, hz::Rect sourceRect) {
    return addSprite(hz::TextureCache::get().addImage(imagePath), offset, size, sourceRect);
}

hz::MenuItemSprite* MessageWindow::addMenuSprite(hz::Texture* texture, hz::Vec2 offset, hz::Size size,
                                                 hz::Rect sourceRect, hz::MenuItem::Callback callback) {
    return addFittedButton(texture, sourceRect, _position + offset, size, std::move(callback));
}

hz::MenuItemSprite* MessageWindow::setMenuSprite(hz::Vec2 offset, hz::Size size, std::string_view imagePath,
                                                 hz::Rect sourceRect, hz::MenuItem::Callback callback) {
    return addMenuSprite(loadImage(imagePath), offset, size, sourceRect, std::move(callback));
}

hz::MenuItemSprite* MessageWindow::setMenuSprite2(hz::Vec2 offset, hz::Size size, std::string_view imagePath,
                                                  hz::Rect sourceRect, hz::MenuItem::Callback callback) {
    return addMenuSprite(hz::TextureCache::get().addImage(imagePath), offset, size, sourceRect, std::move(callback));
}

void MessageWindow::removeWindowContents() {
    PopupWindow::removeWindowContents();
    // The dim layer hangs on the window, not on the content, so it is taken away separately. The
    // plain pointer is cleared with it, or windowOpen and windowClose would go on using a removed
    // layer.
    if (_dim) removeChild(_dim);
    _dim = nullptr;
}

void MessageWindow::windowOpen(std::function<void()> then) {
    // An earlier close may have hidden it.
    if (_dim) _dim->setVisible(true);
    startOpening(_position, std::move(then));
}

// A closed window that its caller keeps leaves the screen undimmed.
void MessageWindow::windowClose(std::function<void()> then) {
    startClosing([this, then = std::move(then)] {
        // Hidden before `then` runs, because `then` may remove the window and no member may be
        // touched after that.
        if (_dim) _dim->setVisible(false);
        if (then) then();
    });
}
