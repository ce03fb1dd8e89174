/*
 * Builds a layer with one sprite that loops a cached frame animation. The frames are cut from a
 * single picture on first use and kept in the animation cache under a fixed name, so later layers
 * only fetch them. When the picture cannot be loaded, init still succeeds and the sprite stays
 * without frames or action.
 */
#include "ui/Indicator.h"

#include "animation/Actions.h"
#include "animation/Animate.h"
#include "animation/AnimationCache.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"

namespace {
constexpr const char* kPicture = "indicator.png";
// Two rows of four frames of 40 x 40.
constexpr float kFrameSide = 40;
constexpr int kFrames = 8;
constexpr int kFramesPerRow = 4;
constexpr float kSecondsPerFrame = 0.1f;
}  // namespace

Indicator* Indicator::create(hz::Vec2 position, hz::Size size) { return hz::create<Indicator>(position, size); }

hz::Animation* Indicator::animation() {
    return hz::AnimationCache::get().getOrBuildAnimation(kAnimationName, []() -> hz::Animation* {
        hz::Texture* picture = hz::TextureCache::get().addImage(kPicture);
        // Not cached without its picture, so that a later spinner tries again.
        if (!picture) return nullptr;
        std::vector<hz::Rect> frames;
        // Column is i % 4 and row is i / 4 in whole numbers: frame 5 is column 1, row 1, so its
        // rectangle starts at (40, 40).
        for (int i = 0; i < kFrames; ++i)
            frames.emplace_back(float(i % kFramesPerRow) * kFrameSide, float(i / kFramesPerRow) * kFrameSide,
                                kFrameSide, kFrameSide);
        return hz::Animation::createWithRects(picture, frames, kSecondsPerFrame);
    });
}

bool Indicator::init(hz::Vec2 position, hz::Size size) {
    if (!Layer::init()) return false;
    hz::Animation* frames = animation();
    hz::Sprite* sprite = hz::Sprite::createWithTexture(nullptr, hz::Rect(0, 0, kFrameSide, kFrameSide));
    sprite->setPosition(position);
    // The scale is relative to one 40-unit frame, so a size of 80 x 80 gives 2 on both axes.
    sprite->setScale(size.width / kFrameSide, size.height / kFrameSide);
    if (frames) {
        sprite->setSpriteFrame(frames->getFrames().front());
        sprite->runAction(hz::RepeatForever::create(hz::Animate::create(frames)));
    }
    addChild(sprite);
    return true;
}
