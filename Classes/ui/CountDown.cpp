/*
 * Drives the whole count-down from one action sequence on a single sprite, whose texture cut and
 * scale change as it goes. init must come first, since it makes the sprite and fixes the count;
 * startAnimation then builds the sequence, and its callbacks lower _remaining and redraw. The last
 * callback tells the owner and marks the effect as gone, which lets the base class remove it.
 */
#include "ui/CountDown.h"

#include <algorithm>

#include "animation/Actions.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"

namespace {
constexpr const char* kStrip = "system/obj_race_02.png";
constexpr hz::Rect kStartFrame{0, 0, 640, 112};
constexpr hz::Rect kFinalFrame{0, 224, 336, 112};
// The digit n is the cut (80 n, 112, 80, 112).
constexpr float kDigitWidth = 80;
constexpr float kDigitTop = 112;
constexpr float kDigitHeight = 112;
constexpr float kShownScale = 0.5f;
constexpr float kGrownScale = 1.0f;
}  // namespace

CountDown* CountDown::create(hz::Vec2 position, float f, int count, float totalTime) {
    return hz::create<CountDown>(position, f, count, totalTime);
}

bool CountDown::init(hz::Vec2 position, float f, int count, float totalTime) {
    if (!Effect::init()) return false;
    _position = position;
    _f = f;
    // A negative count becomes 0, which also keeps the divisor in startAnimation at 1 or more.
    _count = std::max(count, 0);
    _remaining = _count;
    _totalTime = totalTime;
    _numberSprite = addPicture(*this, kStrip, kStartFrame, position, kShownScale);
    return true;
}

void CountDown::showRemaining() {
    // Back to half size, so that each new digit has room to grow again.
    _numberSprite->setScale(kShownScale);
    // With 3 remaining the cut starts at x 240; at 0 the final frame is shown.
    _numberSprite->setTextureRect(
        _remaining > 0 ? hz::Rect(kDigitWidth * float(_remaining), kDigitTop, kDigitWidth, kDigitHeight) : kFinalFrame);
}

void CountDown::startAnimation(EndCallback onEnd) {
    if (!_numberSprite || !onEnd) return;
    _onEnd = std::move(onEnd);
    _numberSprite->setScale(kShownScale);
    const float step = _totalTime / float(_count + 1);
    std::vector<hz::Action*> steps{hz::DelayTime::create(step), hz::CallFunc::create([this] { showRemaining(); })};
    // With a count of 0 the start frame gives way directly to the final one, and each stays for
    // the full totalTime.
    if (_count > 0) {
        steps.push_back(hz::Repeat::create(hz::Sequence::create({
                                               hz::ScaleTo::create(step, kGrownScale),
                                               hz::CallFunc::create([this] {
                                                   --_remaining;
                                                   showRemaining();
                                               }),
                                           }),
                                           unsigned(_count)));
    }
    steps.push_back(hz::DelayTime::create(step));
    steps.push_back(hz::CallFunc::create([this] {
        // The callback may remove this count-down.
        hz::Handle<CountDown> keep(this);
        // A copy is run, so the function stays whole even if the callback replaces or destroys
        // _onEnd.
        EndCallback onEnd = _onEnd;
        onEnd();
        setIsExist(false);
    }));
    _numberSprite->runAction(hz::Sequence::create(steps));
}
