// Frame animations: a new frame every 0.1 s, looped for ever or ended on the
// last frame, stopped by the tag they run under; the animation cache that
// builds each animation once, and whose purge keeps the animations in use and
// the textures of those it keeps.
#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animation/Actions.h"
#include "animation/Animate.h"
#include "animation/AnimationCache.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "scene/Scene.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {
namespace fs = std::filesystem;

constexpr int kTag = 100;
// Four 40 x 40 frames in two rows of two, as the game's strips are cut.
const std::vector<Rect> kCuts = {{0, 0, 40, 40}, {40, 0, 40, 40}, {0, 40, 40, 40}, {40, 40, 40, 40}};

Texture* blankTexture(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 255);
    return Texture::createWithPixels(rgba.data(), width, height);
}

long cutIndex(const Sprite& sprite) {
    for (std::size_t i = 0; i < kCuts.size(); ++i)
        if (sprite.getTextureRect() == kCuts[i]) return long(i);
    return -1;
}

class FrameAnimationTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        sprite = Sprite::create();
        scene->addChild(sprite);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        AnimationCache::get().removeAllAnimations();
        TextureCache::get().removeAllTextures();
        AutoreleasePool::drain();
    }
    // Runs `animation` on the sprite under the tag, for ever or once.
    void run(Animation* animation, bool forever) {
        Action* action = Animate::create(animation);
        if (forever) action = RepeatForever::create(action);
        action->setTag(kTag);
        sprite->runAction(action);
    }
    // The cut shown after each of `steps` steps.
    std::vector<long> cutsOverSteps(int steps) {
        std::vector<long> shown;
        for (int i = 0; i < steps; ++i) {
            stepFrames(1);
            shown.push_back(cutIndex(*sprite));
        }
        return shown;
    }

    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
};

// The step an animation starts on shows frame 0; each later frame comes 6
// steps (0.1 s) after the one before.
TEST_F(FrameAnimationTest, FramesFollowEachOtherEveryTenthOfASecond) {
    struct Case {
        const char* what;
        unsigned loops;
        bool forever;
        std::vector<long> expected;  // per step, 6 steps a frame
    } cases[] = {
        {"looped for ever", 1, true, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {"two loops, then held on the last frame", 2, false, {0, 1, 2, 3, 0, 1, 2, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(Animation::createWithRects(blankTexture(80, 80), kCuts, Animation::kDefaultDelay, c.loops), c.forever);
        std::vector<long> expected;
        for (long frame : c.expected) expected.insert(expected.end(), 6, frame);
        EXPECT_EQ(cutsOverSteps(int(expected.size())), expected);
        EXPECT_EQ(sprite->getActionByTag(kTag) != nullptr, c.forever);
        sprite->stopAllActions();
    }

    // Sprite frames may come from different textures.
    Texture* first = blankTexture(40, 40);
    Texture* second = blankTexture(80, 80);
    run(Animation::create({SpriteFrame::create(first, kCuts[0]), SpriteFrame::create(second, kCuts[3])}), true);
    std::vector<Texture*> textures;
    for (int i = 0; i < 13; ++i) {
        stepFrames(1);
        textures.push_back(sprite->getTexture());
    }
    EXPECT_EQ(textures[0], first);
    EXPECT_EQ(textures[6], second);
    EXPECT_EQ(textures[12], first);
}

TEST_F(FrameAnimationTest, StoppingByTagHoldsTheFrameAndAnotherMayRunUnderTheSameTag) {
    run(Animation::createWithRects(blankTexture(80, 80), kCuts), true);
    cutsOverSteps(7);
    ASSERT_EQ(cutIndex(*sprite), 1);
    sprite->stopActionByTag(kTag);
    EXPECT_EQ(sprite->getActionByTag(kTag), nullptr);
    EXPECT_EQ(cutsOverSteps(30), std::vector<long>(30, 1));

    // The other animation shows its cuts in its own order.
    run(Animation::createWithRects(blankTexture(80, 80), {kCuts[3], kCuts[2]}), true);
    EXPECT_EQ(cutsOverSteps(7), (std::vector<long>{3, 3, 3, 3, 3, 3, 2}));

    // A frame of a missing picture shows nothing.
    sprite->stopActionByTag(kTag);
    run(Animation::createWithRects(nullptr, kCuts), true);
    stepFrames(1);
    EXPECT_TRUE(sprite->isBlank());
}

TEST_F(FrameAnimationTest, CacheBuildsEachAnimationOnceAndHandsOutTheSameOne) {
    AnimationCache& cache = AnimationCache::get();
    int builds = 0;
    auto build = [&] {
        ++builds;
        return Animation::createWithRects(blankTexture(80, 80), kCuts);
    };
    const std::string name = fmt::format("CH_RUN_{:4d}_{}", 12, 3);
    Animation* first = cache.getOrBuildAnimation(name, build);
    ASSERT_NE(first, nullptr);
    AutoreleasePool::drain();
    EXPECT_EQ(cache.getOrBuildAnimation(name, build), first);
    EXPECT_EQ(cache.getAnimation(name), first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(cache.getAnimation("CH_RUN_  12_1"), nullptr);

    EXPECT_EQ(cache.getOrBuildAnimation("INDICATOR", [] { return nullptr; }), nullptr);
    EXPECT_EQ(cache.animationCount(), 1u) << "a failed build caches nothing";
}

// The purge drops what nobody runs, and with it the hold on its textures.
TEST_F(FrameAnimationTest, PurgeKeepsAnimationsInUseAndTheirTextures) {
    const fs::path root = fs::path(::testing::TempDir()) / fmt::format("hz_frames_{}", ::getpid());
    fs::create_directories(root);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (root / "strip.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    FileUtils::get().setPackagePath(root.string());
    FileUtils::get().purgeCachedEntries();

    AnimationCache& cache = AnimationCache::get();
    TextureCache& textures = TextureCache::get();
    cache.addAnimation(Animation::createWithRects(textures.addImage("strip.png"), kCuts), "EFF_SWEAT_2");
    cache.addAnimation(Animation::createWithRects(blankTexture(80, 80), kCuts), "SKIL_EB_ANIM");
    run(cache.getAnimation("SKIL_EB_ANIM"), true);
    AutoreleasePool::drain();

    textures.removeUnusedTextures();
    EXPECT_NE(textures.getTextureForKey("strip.png"), nullptr) << "the cached animation holds its texture";
    cache.removeUnusedAnimations();
    EXPECT_EQ(cache.getAnimation("EFF_SWEAT_2"), nullptr);
    EXPECT_NE(cache.getAnimation("SKIL_EB_ANIM"), nullptr) << "a running animation stays";
    textures.removeUnusedTextures();
    EXPECT_EQ(textures.getTextureForKey("strip.png"), nullptr);

    EXPECT_EQ(cutsOverSteps(7).back(), 1) << "and runs on";
    sprite->stopActionByTag(kTag);
    cache.removeUnusedAnimations();
    EXPECT_EQ(cache.animationCount(), 0u);
    fs::remove_all(root);
}

}  // namespace
}  // namespace hz
