/*
 * Builds a dialog centred on the screen, framed by the system skin or by one picture, and reports
 * the end of its opening and closing. Both init forms go through initWindow first, because the
 * frame and whatever is added later are placed by the content layer, centre and size it sets. The
 * close-finish callback is read when the closing ends, so it can be set or replaced after
 * creation. Closing ends in a fixed order: hide, callback, then leaving the parent.
 */
#include "ui/NoticeWindow.h"

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr int kOutline = 2;
// The system skin's frame is 24 points taller than its body.
constexpr float kFrameAllowance = 24;
constexpr float kFinishButtonLift = 20;
constexpr hz::Vec2 kCloseButtonCorner{-22, 2};  // from the top right corner
constexpr hz::Size kCloseButtonSize{40, 48};
}  // namespace

NoticeWindow* NoticeWindow::createWithSystemWindow(hz::Size size, Callback openFinish, Callback closeFinish, bool dim,
                                                   float switchTime) {
    return hz::create<NoticeWindow>(size, std::move(openFinish), std::move(closeFinish), dim, switchTime);
}

NoticeWindow* NoticeWindow::createWithWindow(hz::Size size, hz::Texture* texture, hz::Rect sourceRect,
                                             Callback openFinish, Callback closeFinish, bool dim, float switchTime) {
    return hz::create<NoticeWindow>(size, texture, sourceRect, std::move(openFinish), std::move(closeFinish), dim,
                                    switchTime);
}

bool NoticeWindow::initWindow(hz::Size size, Callback openFinish, Callback closeFinish, bool dim) {
    if (!Layer::init()) return false;
    // Set here and on the content layer, so that the window's opacity, changed in windowOpen and
    // finishClosing, passes down to the frame and texts.
    setCascadeOpacityEnabled(true);
    _content = hz::Layer::create();
    _content->setCascadeOpacityEnabled(true);
    _openFinish = std::move(openFinish);
    _closeFinish = std::move(closeFinish);
    if (dim) addDimLayer(*this);
    addChild(_content);
    _position = screenCentre();
    _size = size;
    return true;
}

bool NoticeWindow::init(hz::Size size, Callback openFinish, Callback closeFinish, bool dim, float switchTime) {
    if (!initWindow(size, std::move(openFinish), std::move(closeFinish), dim)) return false;
    // For a size of 240 by 240 the body is made 216 high, and the frame brings it back to 240.
    PanelPieces panel = addPanel(*_content, hz::Size(size.width, size.height - kFrameAllowance), _position);
    for (hz::Sprite* piece : {panel.body, panel.top, panel.bottom}) piece->setTag(kPieceTag);
    return initPopup(_content, _content, switchTime);
}

bool NoticeWindow::init(hz::Size size, hz::Texture* texture, hz::Rect sourceRect, Callback openFinish,
                        Callback closeFinish, bool dim, float switchTime) {
    if (!initWindow(size, std::move(openFinish), std::move(closeFinish), dim)) return false;
    hz::Sprite* picture = setSprite(hz::Vec2(0, 0), size, texture, sourceRect);
    picture->setTag(kPieceTag);
    return initPopup(_content, _content, switchTime);
}

// The half scale applies to font and outline alike: a size of 24 shows as 12 and the outline of 2
// as 1.
hz::Label* NoticeWindow::styleLabel(hz::Label* label, hz::Vec2 offset, hz::Color4B outlineColour,
                                    hz::Color4B textColour, hz::TextHAlignment alignment) {
    label->setTextColor(textColour);
    label->enableOutline(outlineColour, kOutline);
    label->setHorizontalAlignment(alignment);
    label->setScale(0.5f);
    label->setPosition(_position + offset);
    return label;
}

hz::Label* NoticeWindow::setText(hz::Vec2 offset, std::string_view text, float size, hz::Color4B outlineColour,
                                 hz::Color4B textColour, hz::TextHAlignment alignment) {
    hz::Label* label = hz::Label::createWithTTF(text, kGameFont, size);
    _content->addChild(label, 0, kLabelTag);
    return styleLabel(label, offset, outlineColour, textColour, alignment);
}

hz::Label* NoticeWindow::setMsgText(hz::Vec2 offset, std::string_view text, float size, hz::Color4B outlineColour,
                                    hz::Color4B textColour, hz::TextHAlignment alignment) {
    hz::Label* label = labelInSlot(_messageLabel, _messageSize, text, size);
    return styleLabel(label, offset, outlineColour, textColour, alignment);
}

// Does not go through styleLabel, as the title has a shadow and no visible outline. At half scale
// the shadow's offset of 2 shows as 1.
hz::Label* NoticeWindow::setTitleText(hz::Vec2 offset, std::string_view text, float size, hz::Color4B outlineColour,
                                      hz::Color4B textColour) {
    hz::Label* label = labelInSlot(_titleLabel, _titleSize, text, size);
    label->setHorizontalAlignment(hz::TextHAlignment::Center);
    label->enableShadow(hz::Color4B(0, 0, 0, 255), hz::Vec2(2, -2));
    label->setTextColor(textColour);
    label->enableOutline(outlineColour, 0);  // the colour is kept; no outline shows
    label->setScale(0.5f);
    label->setPosition(_position + offset);
    return label;
}

hz::Sprite* NoticeWindow::setSprite(hz::Vec2 offset, hz::Size size, hz::Texture* texture, hz::Rect sourceRect) {
    return addFittedSprite(*_content, texture, sourceRect, _position + offset, size);
}

hz::MenuItemSprite* NoticeWindow::setMenuSprite(hz::Vec2 offset, hz::Size size, hz::Texture* texture,
                                                hz::Rect sourceRect, hz::MenuItem::Callback callback) {
    return addFittedButton(texture, sourceRect, _position + offset, size, std::move(callback));
}

hz::MenuItemSprite* NoticeWindow::setFinishBtn(hz::Texture* texture, hz::Rect sourceRect) {
    const hz::Size shown(sourceRect.size.width / 2, sourceRect.size.height / 2);
    // Measured from the window's centre. With a window 240 high and a cut 80 high this gives -120
    // + 40 + 20 = -60; the button, shown 40 high, covers -80 to -40.
    const hz::Vec2 offset(0, -_size.height / 2 + sourceRect.size.height / 2 + kFinishButtonLift);
    return setMenuSprite(offset, shown, texture, sourceRect, [this](hz::Node*) { windowClose(); });
}

hz::MenuItemSprite* NoticeWindow::setCloseBtn() {
    // For a window of 300 by 240 this is (128, 122), so the cross lies over the top edge with its
    // centre 2 points above it.
    const hz::Vec2 offset(_size.width / 2 + kCloseButtonCorner.x, _size.height / 2 + kCloseButtonCorner.y);
    return setMenuSprite(offset, kCloseButtonSize, loadImage(skin::kSkin2), skin::kCloseCross,
                         [this](hz::Node*) { windowClose(); });
}

void NoticeWindow::windowOpen() {
    setOpacity(255);  // a window closed before may be opened again
    // Whether a callback runs is decided now: with none set at this call, one set during the
    // opening is not run. Otherwise the one set at the end of the opening is used.
    Callback then;
    if (_openFinish)
        then = [this] {
            // The callback may replace itself, or have been cleared meanwhile.
            if (Callback run = _openFinish) run();
        };
    startOpening(_position, std::move(then));
}

void NoticeWindow::windowClose() {
    startClosing([this] { finishClosing(); });
}

void NoticeWindow::finishClosing() {
    hz::Handle<NoticeWindow> keep(this);  // the callback may let go of the window
    // The content has shrunk away but the dim layer has not, so the window's opacity hides it.
    // This matters for a window that stays in its parent to be opened again.
    setOpacity(0);
    // Runs a copy, because the callback may set another one and so destroy the function being
    // executed.
    if (Callback run = _closeFinish) run();
    // Checked after the callback, which may have removed the window already or changed auto
    // finish.
    if (_autoFinish && getParent()) removeFromParent();
}
