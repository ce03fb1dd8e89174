// A horizontal bar over a sprite: it shows the sprite's picture from its left
// edge up to the percentage (0 to 100) of its width. Has the sprite's size
// and is anchored at its centre; its own colour and opacity tint the sprite's.
#pragma once

#include <string>

#include "graphics/Sprite.h"
#include "scene/Node.h"

namespace hz {

class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    // Clamped to 0 to 100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    Sprite* getSprite() const { return _sprite.get(); }

    void draw(Renderer& renderer, const glm::mat4& transform) override;
    std::string describeClass() const override { return "ProgressTimer"; }
    void describe(Description& description) const override;

private:
    Handle<Sprite> _sprite;
    float _percentage = 0;
};

}  // namespace hz
