// The buttons of a menu. An item is selected while a finger presses it and
// activated, calling its callback with itself as the sender, when the finger
// lets go on it. A disabled item takes no touch.
//
// The hit area is the item's content rectangle in its own space, so it
// follows the item's scale and rotation. It can be revised (four values added
// to the rectangle's x, y, width and height) and widened by a margin on each
// side, both in the item's own unscaled points.
//
// An item may also have a hold callback: its menu calls it once when the
// finger has stayed on the item long enough (see Menu).
//
// Items cascade their opacity and colour to what they show, so a menu that
// fades fades its buttons.
#pragma once

#include <functional>
#include <string>

#include "scene/Node.h"

namespace hz {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    bool init(Callback callback);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    void setHoldCallback(Callback callback) { _holdCallback = std::move(callback); }
    bool hasHoldCallback() const { return static_cast<bool>(_holdCallback); }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    // The pressed look, on and off; the menu calls these.
    virtual void selected();
    virtual void unselected();
    // Calls the callback when enabled. The callback may remove and release
    // this item, its menu or their ancestors: nothing here touches them after.
    void activate();
    void activateHold();

    // Widens the hit area by `points` on every side (negative narrows it).
    void setTouchMargin(float points) { _margin = points; }
    float getTouchMargin() const { return _margin; }
    // Added to the content rectangle (0, 0, width, height) before the margin.
    void setTouchRectRevision(float x, float y, float width, float height) { _revision = Rect(x, y, width, height); }
    // The hit area in the item's own space.
    Rect getTouchRect() const;
    // Whether a touch at `worldPoint` lands in the hit area.
    bool hitTest(Vec2 worldPoint);

    std::string describeClass() const override { return "MenuItem"; }
    // A button; "enabled" means it takes taps now: it and its menu are enabled.
    void describe(Description& description) const override;

protected:
    // Brings the content size up to date before it is used for a hit test.
    virtual void refreshContentSize() {}

private:
    void call(const Callback& callback);

    Callback _callback;
    Callback _holdCallback;
    bool _enabled = true;
    bool _selected = false;
    float _margin = 0;
    Rect _revision;
};

// An item that shows one of up to three images: normal, selected (pressed)
// and disabled. A missing selected or disabled image shows the normal one.
// The images may be any nodes, sprites in practice; they are centred on the
// item, whose size is the normal image's. Anchored at its centre.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback = nullptr);
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal.get(); }
    Node* getSelectedImage() const { return _selectedImage.get(); }
    Node* getDisabledImage() const { return _disabled.get(); }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;
    std::string describeClass() const override { return "MenuItemSprite"; }

protected:
    // A picture that arrives later gives the normal image its size only then.
    void refreshContentSize() override;

private:
    void replaceImage(Handle<Node>& slot, Node* image);
    void placeImages();
    void showCurrentImage();

    Handle<Node> _normal, _selectedImage, _disabled;
};

}  // namespace hz
