#include "graphics/NineSliceSprite.h"

#include <algorithm>

#include "graphics/Quads.h"
#include "graphics/TextureCache.h"

namespace hz {
namespace {

// Edges of the three bands along one axis, counted from its low end: where
// they lie in the picture (pixels) and where they are drawn (points). Caps
// that do not fit shrink in proportion and leave no middle.
struct Bands {
    float from[4];
    float to[4];
};

Bands bands(float length, float lowCap, float highCap, float drawnLength) {
    const float low = std::clamp(lowCap, 0.0f, length), high = std::clamp(highCap, 0.0f, length - low);
    const float fit = low + high > drawnLength ? drawnLength / (low + high) : 1.0f;
    return {{0, low, length - high, length}, {0, low * fit, drawnLength - high * fit, drawnLength}};
}

}  // namespace

NineSliceSprite* NineSliceSprite::create() { return hz::create<NineSliceSprite>(); }

NineSliceSprite* NineSliceSprite::create(std::string_view file, Rect rect, CapInsets insets) {
    NineSliceSprite* sprite = create();
    sprite->setPicture(TextureCache::get().addImage(file), rect, insets, file);
    return sprite;
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture* texture, Rect rect, CapInsets insets) {
    NineSliceSprite* sprite = create();
    sprite->setPicture(texture, rect, insets, texture ? std::string_view(texture->getKey()) : std::string_view());
    return sprite;
}

bool NineSliceSprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void NineSliceSprite::setPicture(Texture* texture, Rect rect, CapInsets insets, std::string_view name) {
    _texture = texture;
    _blank = texture == nullptr;
    _imageName = name;
    _insets = insets;
    if (texture && (rect.size.width <= 0 || rect.size.height <= 0)) rect = Rect(Vec2(), texture->getContentSize());
    _rect = rect;
    setContentSize(rect.size);
}

void NineSliceSprite::draw(Renderer& renderer, const glm::mat4& transform) {
    const Size size = getContentSize();
    if (_blank || _displayedOpacity == 0 || size.width <= 0 || size.height <= 0) return;
    const Color4B color(_displayedColor, _displayedOpacity);
    Quad quads[9];
    std::size_t count = 0;
    if (!_texture) {
        makeQuad(quads[count++], transform, Rect(Vec2(), size), TexCoords(), color);
    } else {
        // Across, from the left edge of the cut; up, from its bottom edge,
        // since the picture's rows run down and the node's y runs up.
        const Bands across = bands(_rect.size.width, _insets.left, _insets.right, size.width);
        const Bands up = bands(_rect.size.height, _insets.bottom, _insets.top, size.height);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Rect area(across.to[column], up.to[row], across.to[column + 1] - across.to[column],
                                up.to[row + 1] - up.to[row]);
                if (area.size.width <= 0 || area.size.height <= 0) continue;
                const Rect cut(_rect.minX() + across.from[column], _rect.maxY() - up.from[row + 1],
                               across.from[column + 1] - across.from[column], up.from[row + 1] - up.from[row]);
                makeQuad(quads[count++], transform, area, texCoordsFor(_texture.get(), cut), color);
            }
        }
    }
    if (count == 0 || outsideVisibleArea(quads, count)) return;
    renderer.drawQuads(_texture.get(), BlendMode::Normal, quads, count);
}

void NineSliceSprite::describe(Description& description) const {
    description.image = _imageName;
    if (_texture) {
        description.cut = _rect;
        description.hasCut = true;
    }
}

}  // namespace hz
