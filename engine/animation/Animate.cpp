/*
 * Turns progress into a picture: init gives the action the animation's length, startWithTarget
 * finds out whether the node is a sprite, and update picks the frame for the elapsed time, setting
 * it only when it differs from the last one.
 */
#include "animation/Animate.h"

#include <algorithm>
#include <cmath>

#include "graphics/Sprite.h"

namespace hz {

Animate* Animate::create(Animation* animation) { return hz::create<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    _animation = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    // Matches no index, so a repeated run sets its first frame again.
    _shown = -1;
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    if (!_sprite || frames.empty()) return;
    const long count = long(frames.size());
    const long units = count * long(_animation->getLoops());
    long unit = units - 1;
    // Without a delay there is nothing to divide by, and unit stays on the last frame.
    const double delay = _animation->getDelayPerUnit();
    if (delay > 0) {
        // The same tolerance as the action's own end, so that a frame is not a step late.
        const double at = double(t) * double(getDuration()) + double(kTimeTolerance);
        // With 3 frames, 2 loops and a delay of 0.1, 0.45 s gives unit 4, which is frame 1 of the
        // second loop. At the full 0.6 s the quotient is about 6, held at 5.
        unit = std::min(long(std::floor(at / delay)), units - 1);
    }
    const long index = unit % count;
    if (index == _shown) return;
    _shown = index;
    _sprite->setSpriteFrame(frames[std::size_t(index)]);
}

}  // namespace hz
