// A toast: a picture or a line of text that moves to a target over 0.6 of its
// duration, fades out over the remaining 0.4 and is then gone.
#pragma once

#include <string>
#include <string_view>

#include "core/Geometry.h"
#include "ui/Effect.h"

namespace hz {
class Texture;
}

class SimpleToast : public Effect {
public:
    static SimpleToast* create(float duration);
    bool init(float duration);

    // A centred label drawn at full size, outlined 2 in `outlineColour`.
    void setText(hz::Vec2 position, float size, std::string_view text, hz::Color3B textColour,
                 hz::Color3B outlineColour);
    // A cut of the picture, scaled to `size` points.
    void setSprite(hz::Vec2 position, hz::Size size, hz::Texture* texture, hz::Rect sourceRect);
    // The same with the picture of `imagePath` ("folder/name.png" from its archive).
    void setSprite(hz::Vec2 position, hz::Size size, std::string_view imagePath, hz::Rect sourceRect);

    void startAnimation(hz::Vec2 target);

    float getDuration() const { return _duration; }
    std::string describeClass() const override { return "SimpleToast"; }

private:
    float _duration = 0;
};
