/*
 * Adds labels or scaled sprites as children of an effect node, then moves and fades that node as a
 * whole. Content is placed first through setText or either setSprite; startAnimation then runs one
 * sequence on the parent. Its last step clears the exist flag, which is how the toast reports that
 * it is finished.
 */
#include "ui/SimpleToast.h"

#include "animation/Actions.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"

namespace {
constexpr float kMoveShare = 0.6f;
constexpr float kFadeShare = 0.4f;
}  // namespace

SimpleToast* SimpleToast::create(float duration) { return hz::create<SimpleToast>(duration); }

bool SimpleToast::init(float duration) {
    if (!Effect::init()) return false;
    _duration = duration;
    return true;
}

void SimpleToast::setText(hz::Vec2 position, float size, std::string_view text, hz::Color3B textColour,
                          hz::Color3B outlineColour) {
    TextStyle style{hz::Color4B(textColour), hz::Color4B(outlineColour), 2, hz::TextHAlignment::Center};
    hz::Label* label = addLabel(*this, text, size, position, style, hz::Vec2(0.5f, 0.5f), kDrawOrder);
    label->setScale(1.0f);
}

void SimpleToast::setSprite(hz::Vec2 position, hz::Size size, hz::Texture* texture, hz::Rect sourceRect) {
    hz::Sprite* sprite = hz::Sprite::createWithTexture(texture, sourceRect);
    // An empty cut would divide by zero, so the sprite then keeps its own scale. A 200 by 100 cut
    // shown at 50 by 50 gets scales 0.25 and 0.5.
    if (sourceRect.size.width > 0 && sourceRect.size.height > 0)
        sprite->setScale(size.width / sourceRect.size.width, size.height / sourceRect.size.height);
    sprite->setPosition(position);
    addChild(sprite, kDrawOrder);
}

void SimpleToast::setSprite(hz::Vec2 position, hz::Size size, std::string_view imagePath, hz::Rect sourceRect) {
    setSprite(position, size, loadImage(imagePath), sourceRect);
}

void SimpleToast::startAnimation(hz::Vec2 target) {
    // The fade acts on the toast itself, while the picture and text are children and follow it
    // only through the cascade.
    setCascadeOpacityEnabled(true);
    // The steps run one after the other: a duration of 2 gives 1.2 s of moving and then 0.8 s of
    // fading.
    runAction(hz::Sequence::create({
        hz::MoveTo::create(kMoveShare * _duration, target),
        hz::FadeOut::create(kFadeShare * _duration),
        hz::CallFunc::create([this] {
            setOpacity(0);
            setIsExist(false);
        }),
    }));
}
