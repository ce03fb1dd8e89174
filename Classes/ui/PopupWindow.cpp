/*
 * Runs the life of a popup: it opens and closes by scaling one node, and passes on screen taps
 * while that node stands at full size. initPopup() must succeed first, since opening, closing and
 * clearing use its nodes and menu unchecked. update() refreshes the tap gate each frame, and the
 * touch handlers read it. The status moves to opened or closing as the animation starts, not as it
 * ends.
 */
#include "ui/PopupWindow.h"

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "text/Label.h"
#include "ui/ScreenParts.h"

namespace {
// A cut of 100 x 50 shown at 200 x 50 gives the scale (2, 1). An empty cut would divide by zero,
// so it gets 1.
hz::Size scaleToFit(hz::Size size, hz::Rect cut) {
    if (cut.size.width <= 0 || cut.size.height <= 0) return hz::Size(1, 1);
    return hz::Size(size.width / cut.size.width, size.height / cut.size.height);
}
}  // namespace

PopupWindow::~PopupWindow() {
    // The listener's lambdas hold a bare `this`, so it has to leave the dispatcher before the
    // window is gone.
    resetDisplayTapped();
    _menu = nullptr;
}

bool PopupWindow::initPopup(hz::Node* animated, hz::Node* holder, float switchTime) {
    if (!animated || !holder) return false;
    _animated = animated;
    _holder = holder;
    _switchTime = switchTime;
    _menu = hz::Menu::create();
    _menu->setPosition(0, 0);
    holder->addChild(_menu, kPopupMenuOrder, kMenuTag);
    scheduleUpdate();
    return true;
}

void PopupWindow::update(float) {
    // The comparison is exact on both axes, so the first frame of a shrink already shuts the gate.
    _tapsAllowed = _animated && _animated->getScaleX() == 1.0f && _animated->getScaleY() == 1.0f;
}

void PopupWindow::startOpening(hz::Vec2 centre, std::function<void()> then) {
    const hz::Size win = hz::Director::get().getWinSize();
    _animated->stopAllActions();
    // An anchor is a fraction of the node's size, so this treats the node as covering the window:
    // x 80 in a width of 320 becomes 0.25.
    _animated->setAnchorPoint(hz::Vec2(centre.x / win.width, centre.y / win.height));
    _status = kWindowOpened;
    // startClosing() switches the menu off, so a window opened again needs it back on.
    _menu->setEnabled(true);
    Global::openAction(_animated, _switchTime, std::move(then));
}

bool PopupWindow::startClosing(std::function<void()> then) {
    // The `then` of a refused call is dropped; the one given to the running close still counts.
    if (_status == kWindowClosing) return false;
    _status = kWindowClosing;
    _menu->setEnabled(false);
    _menu->cancelPress();
    // An opening cut short ends here, without its callback.
    _animated->stopAllActions();
    Global::closeAction(_animated, _switchTime, std::move(then));
    return true;
}

void PopupWindow::setDisplayTapped(TapCallback callback) {
    // One listener serves the window; later calls only swap the callback.
    if (!_listener) {
        _listener = hz::TouchListener::create();
        _listener->setSwallowTouches(false);
        _listener->onTouchBegan = [this](hz::Touch* touch) { return onTouchBegan(touch); };
        _listener->onTouchMoved = [this](hz::Touch* touch) { onTouchMoved(touch); };
        _listener->onTouchEnded = [this](hz::Touch* touch) { onTouchEnded(touch); };
        _listener->onTouchCancelled = [this](hz::Touch* touch) { onTouchCancelled(touch); };
        hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_listener, this);
    }
    _tapCallback = std::move(callback);
}

void PopupWindow::resetDisplayTapped() {
    if (_listener) hz::Director::get().getTouchDispatcher().removeListener(_listener);
    _listener = nullptr;
    _tapCallback = nullptr;
}

bool PopupWindow::onTouchBegan(hz::Touch*) { return _tapsAllowed; }
void PopupWindow::onTouchMoved(hz::Touch*) {}
void PopupWindow::onTouchCancelled(hz::Touch*) {}

void PopupWindow::onTouchEnded(hz::Touch* touch) {
    // Tested again at the lift, because a close may have started while the finger was down.
    if (!_tapsAllowed || !_tapCallback) return;
    // The callback may release the window, so this handle keeps it alive until run() returns.
    hz::Handle<PopupWindow> keep(this);
    TapCallback run = _tapCallback;  // the callback may replace itself
    run(touch);
}

void PopupWindow::removeWindowContents() {
    _menu->cancelPress();
    _menu->removeAllChildren();
    // A copy: removing changes the list.
    hz::HandleVector<hz::Node> children = _holder->getChildren();
    for (hz::Node* child : children) {
        // The menu's tag is 2, so the test below would remove it.
        if (child == _menu.get()) continue;
        // As unsigned, a negative tag becomes a huge number: -1 turns into 4294967295 and the node
        // goes. Only tags 0 and 1 stay.
        if (static_cast<unsigned>(child->getTag()) > static_cast<unsigned>(kLabelTag)) _holder->removeChild(child);
    }
    if (_titleLabel) _titleLabel->setVisible(false);
    if (_messageLabel) _messageLabel->setVisible(false);
    // New contents that want a display tap must set it again after this call.
    resetDisplayTapped();
}

hz::Label* PopupWindow::labelInSlot(hz::Handle<hz::Label>& slot, int& slotSize, std::string_view text, float fontSize) {
    // Sizes are compared as whole numbers, so 28 and 28.5 share one label.
    const int size = static_cast<int>(fontSize);
    if (slot && slotSize == size) {
        slot->setString(text);
        slot->setVisible(true);
        return slot.get();
    }
    // The holder keeps its children itself, so the old label would stay on screen if only the slot
    // were replaced.
    if (slot) _holder->removeChild(slot);
    slot = hz::Label::createWithTTF(text, kGameFont, fontSize);
    slotSize = size;
    // This tag is what spares the label in removeWindowContents().
    _holder->addChild(slot, 0, kLabelTag);
    return slot.get();
}

hz::Sprite* PopupWindow::addFittedSprite(hz::Node& parent, hz::Texture* texture, hz::Rect cut, hz::Vec2 position,
                                         hz::Size size) {
    hz::Sprite* sprite = hz::Sprite::createWithTexture(texture, cut);
    const hz::Size scale = scaleToFit(size, cut);
    sprite->setScale(scale.width, scale.height);
    sprite->setPosition(position);
    parent.addChild(sprite);
    return sprite;
}

hz::MenuItemSprite* PopupWindow::addFittedButton(hz::Texture* texture, hz::Rect cut, hz::Vec2 position, hz::Size size,
                                                 hz::MenuItem::Callback callback) {
    hz::MenuItemSprite* item =
        Global::createMenuItem(texture, cut, std::move(callback), scaleToFit(size, cut), position);
    item->setTag(kButtonTag);
    // As a child of the menu the button goes when removeWindowContents() empties the menu.
    getMenu()->addChild(item);
    return item;
}
