/*
 * Holds a button's state, tests touches against its hit area and runs its callbacks, and for the
 * sprite kind keeps one of up to three child images visible. Changes of enabled or selected state
 * set the flag in the base class first and then choose the image from it. The item's size is
 * copied from the normal image, so it is brought up to date before each hit test and each drawing.
 */
#include "input/MenuItem.h"

#include <utility>

#include "input/Menu.h"

namespace hz {

// ---- MenuItem ---------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) { return hz::create<MenuItem>(std::move(callback)); }

bool MenuItem::init() { return init(nullptr); }

bool MenuItem::init(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _callback = std::move(callback);
    return true;
}

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

// Taps and holds both come through here, so a disabled item or an empty callback does nothing. The
// handle keeps the item alive until the callback returns, even if the callback removes it from its
// menu.
void MenuItem::call(const Callback& callback) {
    if (!_enabled || !callback) return;
    Handle<MenuItem> keep(this);
    // A copy: the callback may replace itself, or free whoever holds it.
    Callback run = callback;
    run(this);
}

void MenuItem::activate() { call(_callback); }

void MenuItem::activateHold() { call(_holdCallback); }

Rect MenuItem::getTouchRect() const {
    Size size = getContentSize();
    Rect rect(_revision.origin.x, _revision.origin.y, size.width + _revision.size.width,
              size.height + _revision.size.height);
    // The margin goes on after the revision. With a size of 100 by 40, a revision of (-5, 0, 10,
    // 0) and a margin of 4, the rectangle is first (-5, 0, 110, 40) and then (-9, -4, 118, 48).
    return Rect(rect.origin.x - _margin, rect.origin.y - _margin, rect.size.width + 2 * _margin,
                rect.size.height + 2 * _margin);
}

bool MenuItem::hitTest(Vec2 worldPoint) {
    refreshContentSize();
    Rect rect = getTouchRect();
    // A negative margin or revision can use up the whole area: a height of 40 with a margin of -25
    // gives -10, and nothing hits.
    if (rect.size.width < 0 || rect.size.height < 0) return false;
    return rect.contains(convertToNodeSpace(worldPoint));
}

void MenuItem::describe(Description& description) const {
    description.isButton = true;
    // Only a direct parent that is a Menu counts; under any other parent the item's own flag
    // decides.
    auto* menu = dynamic_cast<const Menu*>(getParent());
    description.enabled = _enabled && (!menu || menu->isEnabled());
}

// ---- MenuItemSprite -----------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return hz::create<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Handle<Node>& slot, Node* image) {
    if (slot.get() == image) return;
    // The slot takes the new image before inUse looks at the slots, so the old node is found only
    // if another slot still shows it. The handle keeps that node alive through its removal.
    Handle<Node> old = std::exchange(slot, image);
    // One node may serve as several images: only the last slot lets it go.
    auto inUse = [&](Node* node) { return node == _normal || node == _selectedImage || node == _disabled; };
    if (old && !inUse(old)) removeChild(old, true);
    // A node already serving in another slot is a child by now and must not be added twice.
    if (image && image->getParent() != this) {
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(image);
    }
    placeImages();
    showCurrentImage();
}

void MenuItemSprite::setNormalImage(Node* image) { replaceImage(_normal, image); }

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_selectedImage, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabled, image); }

void MenuItemSprite::placeImages() {
    // Without a normal image the size is zero and the others sit at the origin. A normal image of
    // 80 by 30 puts all of them at (40, 15).
    setContentSize(_normal ? _normal->getContentSize() : Size());
    Size size = getContentSize();
    for (Node* image : {_normal.get(), _selectedImage.get(), _disabled.get()})
        if (image) image->setPosition(size.width / 2, size.height / 2);
}

void MenuItemSprite::refreshContentSize() {
    if (_normal && _normal->getContentSize() != getContentSize()) placeImages();
}

void MenuItemSprite::showCurrentImage() {
    Node* shown = _normal.get();
    if (!isEnabled() && _disabled)
        shown = _disabled.get();
    else if (isEnabled() && isSelected() && _selectedImage)
        shown = _selectedImage.get();
    // Compares nodes, not slots, so a node that serves in two slots gets the same answer both
    // times.
    for (Node* image : {_normal.get(), _selectedImage.get(), _disabled.get()})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showCurrentImage();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showCurrentImage();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showCurrentImage();
}

void MenuItemSprite::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
                           Color3B parentColor) {
    // Done before drawing, so that an image whose size has changed since the last visit is centred
    // in this one.
    refreshContentSize();
    MenuItem::visit(renderer, parentTransform, parentOpacity, parentColor);
}

}  // namespace hz
