// The count-down before a race: a starting frame, then the digits from the
// count down to 1, each growing from half to full size over one step, then
// the final frame. With a count of 5 over 8 s a step is 8 / 6 s and the whole
// lasts seven steps, 9.33 s; the end callback runs after the final frame has
// shown for one step.
#pragma once

#include <functional>

#include "core/Geometry.h"
#include "ui/Effect.h"

namespace hz {
class Sprite;
}

class CountDown : public Effect {
public:
    using EndCallback = std::function<void()>;

    // The race passes ((160, 284), 160, 5, 8.0); `f` is kept and not used.
    static CountDown* create(hz::Vec2 position, float f, int count, float totalTime);
    bool init(hz::Vec2 position, float f, int count, float totalTime);

    // Does nothing without a callback.
    void startAnimation(EndCallback onEnd);

    int getRemaining() const { return _remaining; }
    hz::Sprite* getNumberSprite() const { return _numberSprite.get(); }
    std::string describeClass() const override { return "CountDown"; }

private:
    void showRemaining();

    hz::Vec2 _position;
    float _f = 0;
    int _count = 0;
    int _remaining = 0;
    float _totalTime = 0;
    EndCallback _onEnd;
    hz::Handle<hz::Sprite> _numberSprite;
};
