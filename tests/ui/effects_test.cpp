// The timed effects as the race and the screens drop them and forget them:
// each ends when it should, reports its end exactly once, and takes itself
// away; a cut-in whose animation cannot be played ends at once.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "animation/KeyframeData.h"
#include "animation/KeyframeLibrary.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "support/EngineFixture.h"
#include "ui/CountDown.h"
#include "ui/Effect.h"
#include "ui/SimpleToast.h"
#include "ui/SkilCutIn.h"

namespace {
namespace fs = std::filesystem;

// Plays short timed effects in a running scene, one frame at a time, and checks on which frame
// each one moves, reports its end and leaves its parent. Every test gets its own temporary package
// holding a single animation file, with the file lookup and the keyframe library emptied so that
// nothing from an earlier test answers. Cut-ins share the counter "ends", which their end callback
// raises, so a late or repeated report shows up as a wrong count. The frame numbers in the tests
// rest on 60 steps to the second.
class EffectsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_effects_{}_{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // "cut" holds "once", half a second long; its sheet is absent, so it draws nothing.
        hz::KeyframeKey key;
        key.values.cut = hz::Rect(0, 0, 4, 4);
        hz::KeyframeData data;
        data.animations.push_back({"once", 60, 30, {100, 50}, {{"a", "sheet.png", false, {key}}}});
        std::string why;
        const std::vector<std::uint8_t> bytes = data.serialise(why);
        ASSERT_FALSE(bytes.empty()) << why;
        fs::create_directories(root / "package" / "spriteAnime");
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before a test loads it.
        std::ofstream(root / "package" / "spriteAnime" / "cut.ssbp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        hz::FileUtils& files = hz::FileUtils::get();
        files.setPackagePath((root / "package").string());
        files.setWritablePath((root / "writable").string());
        files.setSearchPaths({});
        // The root differs from test to test and is deleted afterwards, so a path remembered from
        // an earlier test would lead nowhere.
        files.purgeCachedEntries();
        hz::MissingAssets::clear();
        hz::KeyframeLibrary::get().removeAllData();
        scene = runScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        hz::KeyframeLibrary::get().removeAllData();
        hz::MissingAssets::clear();
        fs::remove_all(root);
    }

    // The scene takes the cut-in as a child, and the plain pointer returned does not keep it
    // alive. A test that looks at a cut-in after its end must hold it in a Handle.
    SkilCutIn* addCutIn(const std::string& file, const std::string& animation, int loops = 1) {
        SkilCutIn* cutIn = SkilCutIn::create(
            160, 284, file, animation, true, [this] { ++ends; }, loops);
        scene->addChild(cutIn);
        return cutIn;
    }

    fs::path root;
    hz::Scene* scene = nullptr;
    int ends = 0;
};

TEST_F(EffectsTest, CutInReportsItsEndOnceAfterItsAnimationAndTakesItselfAway) {
    hz::Handle<SkilCutIn> cutIn = addCutIn("cut", "once");
    EXPECT_EQ(cutIn->getLocalZOrder(), Effect::kDrawOrder);
    EXPECT_EQ(cutIn->getPlayerContentSize(), hz::Size(100, 50));
    // The animation has 30 frames, so after 29 it is one short of its end. Four more make 33,
    // enough for both the report and the removal.
    stepFrames(29);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(cutIn->getIsExist());
    stepFrames(4);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(cutIn->getParent(), nullptr);
    // Twice the animation's length again: a cut-in that went on running would report a second time
    // here.
    stepFrames(60);
    EXPECT_EQ(ends, 1);

    // A second cut-in of the same file does not load it again.
    addCutIn("cut", "once");
    EXPECT_EQ(hz::KeyframeLibrary::get().dataCount(), 1u);
}

TEST_F(EffectsTest, CutInThatCannotBePlayedEndsAtOnce) {
    struct Case {
        const char* file;
        const char* animation;
    };
    // The first case has no file to load; the second finds the file but not the animation in it.
    for (const Case& c : {Case{"absent", "once"}, Case{"cut", "absent"}, Case{"", ""}}) {
        // The counter belongs to the fixture, so the end reported by the previous case has to be
        // wiped.
        ends = 0;
        hz::Handle<SkilCutIn> cutIn = addCutIn(c.file, c.animation, 0);
        // The flag is already down before a frame has run, while the report and the removal are
        // looked for after one.
        EXPECT_FALSE(cutIn->getIsExist()) << c.file << " / " << c.animation;
        stepFrames(1);
        EXPECT_EQ(ends, 1) << c.file << " / " << c.animation;
        EXPECT_EQ(cutIn->getParent(), nullptr);
        stepFrames(10);
        EXPECT_EQ(ends, 1) << "the player's own late end is not a second one";
    }
}

TEST_F(EffectsTest, PausedCutInHoldsItsFrameAndEndsOnlyAfterResume) {
    SkilCutIn* cutIn = addCutIn("cut", "once");
    stepFrames(10);
    cutIn->pause();
    // Ten of the 30 frames have played; 120 more would end it four times over if the pause did not
    // hold.
    stepFrames(120);
    EXPECT_EQ(ends, 0);
    EXPECT_NE(cutIn->getParent(), nullptr);
    cutIn->resume();
    // Twenty frames remain after the pause, so 25 carry it past its end.
    stepFrames(25);
    EXPECT_EQ(ends, 1);
}

TEST_F(EffectsTest, EffectWithoutParentWaitsUntilItIsAddedThenGoes) {
    // Nothing else owns the effect during the five frames before it is added, so the Handle must.
    hz::Handle<Effect> effect = hz::create<Effect>();
    effect->setIsExist(false);
    stepFrames(5);
    scene->addChild(effect);
    // The child arrives after the effect was marked as ended, and still has to go along with it.
    effect->addChild(hz::Sprite::create());
    stepFrames(1);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(effect->getChildrenCount(), 0u);
}

TEST_F(EffectsTest, ToastReachesItsTargetThenFadesAndIsGone) {
    hz::Handle<SimpleToast> toast = SimpleToast::create(1.0f);
    toast->setText({160, 284}, 24, "コピーしました", hz::Color3B::kWhite, hz::Color3B::kBlack);
    toast->setSprite({100, 284}, {32, 32}, nullptr, hz::Rect(0, 0, 64, 64));
    scene->addChild(toast);
    toast->startAnimation({0, 100});
    // The move ends 0.6 s after it starts, the fade 0.4 s later.
    stepFrames(36);
    // 36 frames are exactly 0.6 s, yet the toast is still short of its target: it runs one frame
    // behind the clock and lands on the 37th.
    EXPECT_LT(toast->getPositionY(), 100);
    stepFrames(1);
    EXPECT_EQ(toast->getPosition(), hz::Vec2(0, 100));
    EXPECT_EQ(toast->getOpacity(), 255);
    // This makes 60 frames, a full second. With the same one-frame lag the fade reaches zero on
    // the 61st.
    stepFrames(23);
    EXPECT_GT(toast->getOpacity(), 0);
    EXPECT_NE(toast->getParent(), nullptr);
    stepFrames(1);
    EXPECT_EQ(toast->getOpacity(), 0);
    EXPECT_FALSE(toast->getIsExist());
    stepFrames(1);
    EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(EffectsTest, CountDownShowsEachDigitThenTheFinalFrameAndEndsOnceAStepLater) {
    // 5 over 8 s: a step of 8 / 6 s, 80 frames; seven steps in all.
    int countEnds = 0;
    hz::Handle<CountDown> countDown = CountDown::create({160, 284}, 160, 5, 8.0f);
    hz::Handle<hz::Sprite> picture = countDown->getNumberSprite();
    scene->addChild(countDown);
    countDown->startAnimation([&] { ++countEnds; });
    // Digit d is cut at x = 80 d in the row at y 112, so 5 starts at 400 and 1 at 80. The opening
    // and final pictures are wider and come from other rows.
    const std::vector<hz::Rect> steps = {{0, 0, 640, 112},    {400, 112, 80, 112}, {320, 112, 80, 112},
                                         {240, 112, 80, 112}, {160, 112, 80, 112}, {80, 112, 80, 112},
                                         {0, 224, 336, 112}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        stepFrames(i == 0 ? 40 : 80);  // the middle of each step
        EXPECT_EQ(picture->getTextureRect(), steps[i]) << "step " << i;
        EXPECT_EQ(countEnds, 0);
    }
    // The last look was at frame 40 + 6 x 80 = 520 and the seventh step closes at 7 x 80 = 560, so
    // 562 is just past the end.
    stepFrames(42);
    EXPECT_EQ(countEnds, 1);
    EXPECT_EQ(countDown->getParent(), nullptr);
    stepFrames(200);
    EXPECT_EQ(countEnds, 1);
}

TEST_F(EffectsTest, CountDownWithoutCallbackDoesNothing) {
    CountDown* countDown = CountDown::create({160, 284}, 160, 5, 8.0f);
    scene->addChild(countDown);
    countDown->startAnimation(nullptr);
    // The same count with a callback is over after 560 frames; here 700 leave it on its opening
    // picture, still in existence.
    stepFrames(700);
    EXPECT_TRUE(countDown->getIsExist());
    EXPECT_EQ(countDown->getNumberSprite()->getTextureRect(), hz::Rect(0, 0, 640, 112));
}

}  // namespace
