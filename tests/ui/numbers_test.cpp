// Counting numbers and the busy spinner: counts land on their target on the
// last of their frames, digits show from the first frame, and every spinner
// shares one animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/AnimationCache.h"
#include "graphics/Sprite.h"
#include "support/EngineFixture.h"
#include "ui/Indicator.h"
#include "ui/NumberSprite.h"

namespace {

// The digit 0 of a strip; the digit d is cut d widths to its right.
constexpr hz::Rect kZero{0, 112, 80, 112};

class NumbersTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }

    NumberSprite* addDigits(float frames, int target, int start) {
        NumberSprite* number = NumberSprite::create(frames);
        number->setSprite({200, 300}, {0.5f, 0.5f}, nullptr, kZero, target, start, true);
        scene->addChild(number);
        return number;
    }

    // The digits shown, most significant first, with the separators: "1,234".
    static std::string shown(NumberSprite& number) {
        std::vector<hz::Sprite*> pictures;
        for (const auto& child : number.getChildren())
            if (auto* sprite = dynamic_cast<hz::Sprite*>(child.get()); sprite && sprite->isVisible())
                pictures.push_back(sprite);
        // Right to left: the ones digit stands furthest right.
        std::sort(pictures.begin(), pictures.end(),
                  [](hz::Sprite* a, hz::Sprite* b) { return a->getPositionX() < b->getPositionX(); });
        std::string text;
        for (hz::Sprite* picture : pictures) {
            const hz::Rect cut = picture->getTextureRect();
            text += cut == NumberSprite::kSeparatorRect ? ',' : char('0' + int(cut.origin.x / kZero.size.width));
        }
        return text;
    }

    hz::Scene* scene = nullptr;
};

TEST_F(NumbersTest, DigitsAreCountedOfTheIntegerPartWithOneForZeroAndBelow) {
    struct Case {
        double value;
        int digits;
    };
    const std::vector<Case> cases = {{-5, 1},   {0, 1},       {0.2, 1}, {0.999, 1},    {1, 1},
                                     {9.99, 1}, {10, 2},      {99, 2},  {100, 3},      {999.5, 3},
                                     {1000, 4}, {1234567, 7}, {1e7, 8}, {99999999, 8}, {2147483647, 10}};
    for (const Case& c : cases) EXPECT_EQ(countDigits(c.value), c.digits) << c.value;
}

TEST_F(NumbersTest, CountsLandExactlyOnTheTargetOnTheirLastFrame) {
    struct Case {
        int start, target;
        float frames;
    };
    const std::vector<Case> cases = {{0, 500, 30},  {1234, 0, 30},    {0, 5, 20},
                                     {0, 1, 3},     {0, 99999999, 7}, {7, 7, 10},
                                     {0, 1500, 10}, {-20, 20, 30},    {2147483000, 2147483647, 30},
                                     {0, 10, 0}};
    for (const Case& c : cases) {
        NumberSprite* number = addDigits(c.frames, c.target, c.start);
        const int frames = int(c.frames);
        for (int frame = 1; frame < frames; ++frame) {
            stepFrames(1);
            EXPECT_EQ(number->isCounting(), c.start != c.target)
                << c.start << " to " << c.target << ": ended early, on frame " << frame;
        }
        stepFrames(1);
        EXPECT_EQ(number->getValue(), c.target) << c.start << " to " << c.target;
        EXPECT_FALSE(number->isCounting());
        number->removeFromParent();
    }
}

TEST_F(NumbersTest, DigitsShowFromTheFirstFrameAndSeparatorsComeAndGo) {
    // 0 to 5 over 20 frames stays below 1 for its first three frames.
    NumberSprite* small = addDigits(20, 5, 0);
    EXPECT_EQ(shown(*small), "0");
    for (int frame = 1; frame <= 4; ++frame) {
        stepFrames(1);
        EXPECT_EQ(shown(*small), frame < 4 ? "0" : "1") << "frame " << frame;
    }

    // 1,234 down to 0: the fourth digit and the separator go at 999.
    NumberSprite* down = addDigits(30, 0, 1234);
    EXPECT_EQ(shown(*down), "1,234");
    for (int frame = 0; frame < 30; ++frame) {
        stepFrames(1);
        const int value = down->getValue();
        EXPECT_EQ(shown(*down).size(), value >= 1000 ? 5u : std::to_string(value).size()) << value;
    }
    EXPECT_EQ(shown(*down), "0");

    // Seven digits at most, both separators shown.
    NumberSprite* big = addDigits(1, 12345678, 12345678);
    EXPECT_EQ(shown(*big), "2,345,678");
    NumberSprite* zero = addDigits(30, 0, 0);
    stepFrames(5);
    EXPECT_EQ(shown(*zero), "0");
}

TEST_F(NumbersTest, LabelCountsWithSeparatorsAndSuffixAndASecondSetOnlyChangesTheText) {
    NumberSprite* coins = NumberSprite::create(10);
    coins->setLabel({160, 284}, hz::TextHAlignment::Right, 28, 1500, 0, "枚");
    scene->addChild(coins);
    auto text = [coins] {
        for (const auto& child : coins->getChildren())
            if (auto* label = dynamic_cast<hz::Label*>(child.get())) return label->getString();
        return std::string("no label");
    };
    EXPECT_EQ(text(), "0枚");
    stepFrames(1);
    EXPECT_EQ(text(), "150枚");
    coins->setLabel({0, 0}, hz::TextHAlignment::Left, 10, 7, 3000, "点");
    EXPECT_EQ(text(), "3,000点");
    EXPECT_EQ(coins->getTarget(), 1500);
    stepFrames(9);
    EXPECT_EQ(text(), "1,500枚");
}

TEST_F(NumbersTest, SpinnersShareOneAnimationBuiltOnceAndTurnForever) {
    // The picture is missing here: nothing is cached, and the spinner is a blank node.
    hz::AnimationCache::get().removeAllAnimations();
    Indicator* blank = Indicator::create({160, 284}, {40, 40});
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(hz::AnimationCache::get().getAnimation(Indicator::kAnimationName), nullptr);

    // With its picture the animation is built once, eight frames of 0.1 s.
    hz::Animation* frames = hz::AnimationCache::get().getOrBuildAnimation(Indicator::kAnimationName, [] {
        std::vector<hz::Rect> rects;
        for (int i = 0; i < 8; ++i) rects.emplace_back(float(i % 4) * 40, float(i / 4) * 40, 40, 40);
        return hz::Animation::createWithRects(nullptr, rects, 0.1f);
    });
    Indicator* first = Indicator::create({160, 284}, {80, 40});
    Indicator* second = Indicator::create({100, 100}, {40, 40});
    EXPECT_EQ(Indicator::animation(), frames);
    scene->addChild(first);
    scene->addChild(second);
    auto* sprite = static_cast<hz::Sprite*>(first->getChildren()[0]);
    EXPECT_EQ(sprite->getScaleX(), 2.0f);
    EXPECT_EQ(sprite->getScaleY(), 1.0f);
    // Every frame shows in each 0.8 s turn, turn after turn.
    for (int turn = 0; turn < 3; ++turn) {
        std::vector<hz::Rect> seen;
        for (int step = 0; step < 48; ++step) {
            stepFrames(1);
            if (std::find(seen.begin(), seen.end(), sprite->getTextureRect()) == seen.end())
                seen.push_back(sprite->getTextureRect());
        }
        EXPECT_EQ(seen.size(), 8u) << "turn " << turn;
    }
    hz::AnimationCache::get().removeAllAnimations();
}

}  // namespace
