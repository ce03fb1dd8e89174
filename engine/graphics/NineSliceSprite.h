// A framed picture that stretches to any size: its rectangle is cut into a
// three-by-three grid by the cap insets; the corners keep their size, the
// edges stretch along their length and the centre both ways. The size is the
// content size. Anchored at its centre, like a sprite.
//
// Made without a picture it is a plain block of its colour (white unless
// tinted), as under text input boxes. A missing picture draws nothing.
#pragma once

#include <string>
#include <string_view>

#include "graphics/Texture.h"
#include "scene/Node.h"

namespace hz {

// Widths of the fixed borders, in pixels of the picture.
struct CapInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const CapInsets&) const = default;
};

class NineSliceSprite : public Node {
public:
    static NineSliceSprite* create();
    // A `rect` of zero size takes the whole picture.
    static NineSliceSprite* create(std::string_view file, Rect rect, CapInsets insets);
    static NineSliceSprite* createWithTexture(Texture* texture, Rect rect, CapInsets insets);
    bool init() override;

    void setCapInsets(CapInsets insets) { _insets = insets; }
    CapInsets getCapInsets() const { return _insets; }
    Texture* getTexture() const { return _texture.get(); }
    Rect getTextureRect() const { return _rect; }

    void draw(Renderer& renderer, const glm::mat4& transform) override;
    std::string describeClass() const override { return "NineSliceSprite"; }
    void describe(Description& description) const override;

private:
    void setPicture(Texture* texture, Rect rect, CapInsets insets, std::string_view name);

    Handle<Texture> _texture;
    Rect _rect;
    CapInsets _insets;
    bool _blank = false;
    std::string _imageName;
};

}  // namespace hz
