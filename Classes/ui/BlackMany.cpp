/*
 * Shows the registered pictures in groups of three after a cut-in. Pictures are entered first and
 * stay hidden; startAnimation plays the cut-in, whose callback calls startGroup. The last picture
 * of a group to leave raises _group and calls startGroup again, until no picture is left and the
 * effect fades out and marks itself as gone.
 */
#include "ui/BlackMany.h"

#include "animation/Actions.h"
#include "scene/Director.h"
#include "ui/ScreenParts.h"
#include "ui/SkilCutIn.h"

namespace {
constexpr const char* kCutInFile = "eff_13_01";
constexpr const char* kCutInName = "eff_13_01_a";
// Sizes both tables below; raising it without adding entries would leave the new places
// zero-filled.
constexpr int kGroupSize = 3;
// Where each picture of a group starts, and where it leaves to.
constexpr hz::Vec2 kStart[kGroupSize] = {{-240, 126.75f}, {560, 284}, {-240, 441.25f}};
// The outer two cross from left to right, the middle one from right to left.
constexpr float kLeaveX[kGroupSize] = {560, -240, 560};
constexpr float kStagger = 0.1f, kMoveIn = 0.2f, kHold = 0.4f, kLeave = 0.1f, kFadeOut = 0.2f;
}  // namespace

BlackMany* BlackMany::create(hz::Vec2 position, bool dim) { return hz::create<BlackMany>(position, dim); }

bool BlackMany::init(hz::Vec2 position, bool dim) {
    if (!Effect::init()) return false;
    _position = position;
    // Lets the closing FadeOut, which runs on the effect itself, reach the pictures.
    setCascadeOpacityEnabled(true);
    if (dim) addDimLayer(*this);
    return true;
}

void BlackMany::entrySprite(const std::string& imagePath, hz::Rect sourceRect) {
    hz::Sprite* picture = createPicture(imagePath, sourceRect);
    picture->setVisible(false);
    addChild(picture, 1);
    _pictures.pushBack(picture);
}

void BlackMany::startAnimation() {
    if (_pictures.empty()) {
        setIsExist(false);
        return;
    }
    float centreY = hz::Director::get().getWinSize().height / 2;
    addChild(SkilCutIn::create(
        160, centreY, kCutInFile, kCutInName, false, [this] { startGroup(); }, 1));
}

void BlackMany::startGroup() {
    // With 7 pictures the groups start at 0, 3 and 6; the next start, 9, is past the end and
    // closes the presentation.
    std::size_t first = _group * kGroupSize;
    if (first >= _pictures.size()) {
        runAction(
            hz::Sequence::create({hz::FadeOut::create(kFadeOut), hz::CallFunc::create([this] { setIsExist(false); })}));
        return;
    }
    _finishedInGroup = 0;
    // The last group may be short: with 7 pictures and a start of 6 it holds 1. The check above
    // keeps the subtraction from wrapping below zero.
    int inGroup = int(std::min<std::size_t>(kGroupSize, _pictures.size() - first));
    for (int place = 0; place < inGroup; ++place) {
        hz::Sprite* picture = _pictures[first + std::size_t(place)];
        picture->setPosition(kStart[place]);
        picture->setVisible(true);
        // One picture takes 0.2 + 0.4 + 0.1 = 0.7 s after its delay, so a full group, with delays
        // of 0, 0.1 and 0.2 s, lasts 0.9 s.
        picture->runAction(hz::Sequence::create({
            hz::DelayTime::create(kStagger * float(place)),
            hz::MoveTo::create(kMoveIn, hz::Vec2(160, kStart[place].y)),
            hz::DelayTime::create(kHold),
            hz::Spawn::create(
                {hz::MoveTo::create(kLeave, hz::Vec2(kLeaveX[place], kStart[place].y)), hz::FadeOut::create(kLeave)}),
            hz::CallFunc::create([this, inGroup] {
                // Each picture counts itself out; only the last one of the group moves on.
                if (++_finishedInGroup < inGroup) return;
                ++_group;
                startGroup();
            }),
        }));
    }
}
