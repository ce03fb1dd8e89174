// The action that shows a frame animation on a sprite: frame i from i times
// the animation's delay on, over all its loops, ending on the last frame. It
// holds its animation while it exists. Repeat it for ever to loop; run it
// under a tag to stop it by that tag. On a node that is not a sprite it only
// takes its time.
#pragma once

#include "animation/Action.h"
#include "animation/Animation.h"

namespace hz {

class Sprite;

class Animate : public IntervalAction {
public:
    // Null without an animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    Animation* getAnimation() const { return _animation.get(); }

private:
    Handle<Animation> _animation;
    Sprite* _sprite = nullptr;  // the target, when it is a sprite
    long _shown = -1;           // the frame last put on the sprite
};

}  // namespace hz
