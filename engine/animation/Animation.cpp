/*
 * Builds the frame list and keeps it free of nulls, since both ways of adding a frame end in
 * addSpriteFrame, which drops them.
 */
#include "animation/Animation.h"

#include <algorithm>

namespace hz {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    return hz::create<Animation>(frames, delayPerUnit, loops);
}

Animation* Animation::createWithRects(Texture* texture, const std::vector<Rect>& rects, float delayPerUnit,
                                      unsigned loops) {
    // The frames can come after creation because getDuration is worked out from the list whenever
    // it is asked for.
    Animation* animation = create({}, delayPerUnit, loops);
    for (const Rect& rect : rects) animation->addFrame(texture, rect);
    return animation;
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.pushBack(frame);
}

void Animation::addFrame(Texture* texture, Rect rect) { addSpriteFrame(SpriteFrame::create(texture, rect)); }

// A negative delay becomes 0; the duration is then 0 too, and Animate goes straight to the last
// frame.
void Animation::setDelayPerUnit(float seconds) { _delay = std::max(seconds, 0.0f); }

}  // namespace hz
