#include "graphics/ProgressTimer.h"

#include <algorithm>

#include "graphics/Quads.h"

namespace hz {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return hz::create<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!Node::init()) return false;
    // A bar of a missing sprite is still a node; it draws nothing.
    _sprite = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (sprite) setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::draw(Renderer& renderer, const glm::mat4& transform) {
    if (!_sprite || _sprite->isBlank() || _percentage <= 0 || _displayedOpacity == 0) return;
    const Rect cut = _sprite->getTextureRect();
    if (cut.size.width <= 0 || cut.size.height <= 0) return;
    const float filled = _percentage / 100.0f;
    // Cut the texture coordinates rather than the rectangle, so that a
    // mirrored sprite fills from the left of what it shows.
    TexCoords uv = texCoordsFor(_sprite->getTexture(), cut, _sprite->isFlippedX(), _sprite->isFlippedY());
    uv.right = uv.left + (uv.right - uv.left) * filled;
    const Color3B tint = _sprite->getColor();
    const Color4B color(static_cast<std::uint8_t>(unsigned(_displayedColor.r) * tint.r / 255),
                        static_cast<std::uint8_t>(unsigned(_displayedColor.g) * tint.g / 255),
                        static_cast<std::uint8_t>(unsigned(_displayedColor.b) * tint.b / 255),
                        static_cast<std::uint8_t>(unsigned(_displayedOpacity) * _sprite->getOpacity() / 255));
    Quad quad;
    makeQuad(quad, transform, Rect(0, 0, cut.size.width * filled, cut.size.height), uv, color);
    if (outsideVisibleArea(&quad, 1)) return;
    renderer.drawQuad(_sprite->getTexture(), _sprite->getBlendMode(), quad);
}

void ProgressTimer::describe(Description& description) const {
    if (_sprite) _sprite->describe(description);
}

}  // namespace hz
