// The keyframe player and its library: the file format and its damage,
// values between keys, what reaches the pixels, repetitions and the one end
// callback per play, callbacks that remove their player, pausing, sets kept
// alive by their players after a drop, and missing files and names that end
// at once instead of leaving the game waiting.
#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "animation/KeyframeData.h"
#include "animation/KeyframeLibrary.h"
#include "animation/KeyframePlayer.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "graphics/TextureCache.h"
#include "scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/Files.h"

namespace hz {
namespace {
namespace fs = std::filesystem;
using hz::test::writeFile;

// Magenta is what red and blue add up to, so a pixel of this colour shows that a blue part was
// added to a red one rather than drawn over it.
const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kMagenta(255, 0, 255, 255), kBlack(0, 0, 0, 255);
// The sheet: 8 x 4 pixels, red on the left half, blue on the right.
constexpr Rect kRedCut(0, 0, 4, 4), kBlueCut(4, 0, 4, 4), kWholeSheet(0, 0, 8, 4);

// The ASSERT macros need a void function, and a fatal failure leaves only this function: the
// caller goes on and must not assume that the sheet exists.
void writeSheet(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // RGBA32 names a byte order, not a word layout, so r, g, b, a can be written one byte at a
    // time on any machine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 4; ++y) {
        // Rows are pitch bytes apart, which may be more than the 8 * 4 = 32 bytes of pixels, so
        // the row start must come from pitch and not from the width.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < 8; ++x) {
            const Color4B c = x < 4 ? kRed : kBlue;
            row[x * 4] = c.r, row[x * 4 + 1] = c.g, row[x * 4 + 2] = c.b, row[x * 4 + 3] = c.a;
        }
    }
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

KeyframeValues values(Rect cut, Vec2 position = {}, Vec2 scale = {1, 1}, float rotation = 0, std::uint8_t opacity = 255,
                      Color3B color = Color3B::kWhite) {
    return {cut, position, scale.x, scale.y, rotation, opacity, color};
}

KeyframeKey key(int frame, Rect cut, Vec2 position = {}, float scale = 1, float rotation = 0) {
    // The one scale goes to both axes; opacity and colour stay at their defaults of 255 and white.
    // A key that needs other values is built from values() directly, as the last key of "move" is.
    return {frame, values(cut, position, {scale, scale}, rotation)};
}

KeyframePart part(std::string name, std::vector<KeyframeKey> keys, bool additive = false) {
    return {std::move(name), "sheet.png", additive, std::move(keys)};
}

// The data set "fx" that most tests play.
KeyframeData effects() {
    // Tests reach into this set by index as well as by name: animations[0] must stay "move" and
    // animations[2] "layers", with "late" as its third part. Append new animations at the end.
    KeyframeData data;
    // From red at the centre to blue, moved, grown, turned, faded and tinted.
    const KeyframeKey last{10, values(kBlueCut, {100, -50}, {3, 2}, 90, 55, {55, 155, 255})};
    // The 11 frames are numbered 0 to 10, so the key at 10 sits on the last one. With 10 frames
    // the set would be refused, since a key must lie below the frame count.
    data.animations.push_back({"move", 60, 11, {40, 20}, {part("a", {key(0, kRedCut), last})}});
    // 0.1 s a repetition.
    data.animations.push_back({"short", 60, 6, {}, {part("a", {key(0, kRedCut, {}, 10)})}});
    // A red square, a blue one added over its middle, and a blue one that
    // appears at frame 5 above and to the right.
    data.animations.push_back({"layers",
                               60,
                               10,
                               {40, 40},
                               {part("base", {key(0, kRedCut, {}, 10)}), part("glow", {key(0, kBlueCut, {}, 5)}, true),
                                part("late", {key(5, kBlueCut, {15, 15}, 2)})}});
    // The whole sheet, turned a quarter clockwise: red ends on top.
    data.animations.push_back({"turn", 60, 10, {}, {part("sheet", {key(0, kWholeSheet, {}, 5, 90)})}});
    return data;
}

// Sheets are sampled smoothly: a pixel may take a little of its neighbour.
::testing::AssertionResult near(Color4B actual, Color4B expected) {
    // Alpha is left out of the comparison. Returning an AssertionResult lets EXPECT_TRUE print
    // both colours when they differ.
    auto close = [](int a, int b) { return std::abs(a - b) <= 12; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

long countOf(const std::vector<std::string>& list, const std::string& item) {
    return std::count(list.begin(), list.end(), item);
}

// A player that notes its own destruction.
class WatchedPlayer : public KeyframePlayer {
public:
    static WatchedPlayer* create(bool* destroyed) {
        // The qualifier is needed: inside the class, plain create would find this static function
        // and not the engine's template.
        WatchedPlayer* player = hz::create<WatchedPlayer>();
        player->_destroyed = destroyed;
        return player;
    }
    // The flag is written through a pointer without a check, so players must be made with create()
    // above, and the bool must outlive the player.
    ~WatchedPlayer() override { *_destroyed = true; }
    bool* _destroyed = nullptr;
};

class KeyframeTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Process id and test name keep the folders of parallel runs and of different tests apart.
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_keyframes_{}_{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        writeSheet(root / "package" / "sheet.png");
        std::string why;
        const std::vector<std::uint8_t> bytes = effects().serialise(why);
        ASSERT_FALSE(bytes.empty()) << why;
        // The set goes through the real writer and onto disk, so the tests load it by the same
        // path as the game: the name "fx" becomes spriteAnime/fx.ssbp under the package path.
        writeFile(root / "package" / "spriteAnime" / "fx.ssbp", std::string(bytes.begin(), bytes.end()));
        FileUtils& files = FileUtils::get();
        files.setPackagePath((root / "package").string());
        files.setWritablePath((root / "writable").string());
        files.setSearchPaths({});
        // File lookups remembered from an earlier test would point into its deleted folder.
        files.purgeCachedEntries();
        // Tests expect a missing name to be listed exactly once, so the list has to start empty.
        MissingAssets::clear();
        scene = runScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The library and the texture cache are shared by the whole process, and each test uses
        // the same names "fx" and "sheet.png". Anything left here would be handed to the next test
        // in place of its own files.
        KeyframeLibrary::get().removeAllData();
        TextureCache::get().removeAllTextures();
        AutoreleasePool::drain();
        fs::remove_all(root);
    }

    // A player of `animation` in "fx" at the centre of the screen, counting its ends.
    KeyframePlayer* addPlayer(const std::string& animation, int loops, int* ends, KeyframePlayer* player = nullptr) {
        // A caller passes its own player when it needs a subclass, such as one that notes its
        // destruction.
        if (!player) player = KeyframePlayer::create();
        player->setPosition(160, 284);
        player->setData("fx");
        player->play(animation, loops);
        // Setting the callback after play() is early enough even if play() failed, because an end
        // is never reported inside that call. The counter is held by pointer and must stay valid
        // for as long as the player can end.
        player->setEndCallback([ends](KeyframePlayer&) { ++*ends; });
        scene->addChild(player);
        return player;
    }

    // The frame's pixel under design point (x, y): two pixels to a point.
    Color4B pixelAt(float x, float y) {
        // The frame is drawn and read once, then shared by later calls. After stepping on, call
        // newPicture() first, or the old picture is examined again.
        if (_frame.empty()) {
            Director::get().render();
            EXPECT_TRUE(Director::get().getOpenGLView()->readFrame(_frame));
        }
        // Design y grows upwards while the rows run from the top, hence the flip. For (160, 284):
        // px = 320 and py = 1135 - 568 = 567.
        const int px = int(x * 2), py = 1136 - 1 - int(y * 2);
        const unsigned char* p = _frame.data() + (std::size_t(py) * 640 + std::size_t(px)) * 4;
        return Color4B(p[0], p[1], p[2], 255);
    }
    void newPicture() { _frame.clear(); }

    fs::path root;
    Scene* scene = nullptr;
    // RGBA bytes of a 640 x 1136 frame, top row first; empty means that no picture has been taken
    // since the last newPicture().
    std::vector<unsigned char> _frame;
};

// ---- the format ------------------------------------------------------------------

TEST_F(KeyframeTest, FileKeysKeepWhatTheyLeaveOutAndTheWriterGivesBackAnEqualSet) {
    const std::string text = R"({"format": "hz-keyframes", "version": 1, "animations": [
        {"name": "a", "fps": 24, "frames": 20, "size": [64, 32], "parts": [
            {"name": "p", "image": "effect/ring.png", "blend": "add", "keys": [
                {"frame": 0, "cut": [1, 2, 3, 4], "opacity": 100},
                {"frame": 5, "position": [7, 8], "color": [1, 2, 3]},
                {"frame": 9, "cut": [5, 6, 7, 8], "scale": [2, 0.5], "rotation": -30}]}]}]})";
    std::string why;
    auto data = KeyframeData::parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), why);
    ASSERT_TRUE(data) << why;
    const KeyframeAnimation* animation = data->find("a");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->fps, 24);
    EXPECT_EQ(animation->frames, 20);
    EXPECT_EQ(animation->size, Size(64, 32));
    ASSERT_EQ(animation->parts.size(), 1u);
    const KeyframePart& part = animation->parts[0];
    EXPECT_EQ(part.image, "effect/ring.png");
    EXPECT_TRUE(part.additive);
    // The key at 5 gives no cut or opacity and takes [1, 2, 3, 4] and 100 from the key at 0. The
    // key at 9 gives no position or colour and takes those of the key at 5. What no key has set
    // yet has its default, such as scale 1.
    const std::vector<KeyframeKey> expected = {
        {0, values({1, 2, 3, 4}, {}, {1, 1}, 0, 100)},
        {5, values({1, 2, 3, 4}, {7, 8}, {1, 1}, 0, 100, {1, 2, 3})},
        {9, values({5, 6, 7, 8}, {7, 8}, {2, 0.5f}, -30, 100, {1, 2, 3})},
    };
    EXPECT_EQ(part.keys, expected);

    KeyframeData odd = effects();
    odd.animations[0].fps = 1.0f / 3;  // no short decimal
    // Neither number is exact in binary, and the second would become 0 if written with a few fixed
    // decimals. The exact comparison below passes only if the writer prints enough digits to
    // restore each float.
    odd.animations[0].parts[0].keys[1].values.position = {0.1f, -1e-7f};
    const std::vector<std::uint8_t> bytes = odd.serialise(why);
    ASSERT_FALSE(bytes.empty()) << why;
    auto back = KeyframeData::parse(bytes, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, odd);
}

TEST_F(KeyframeTest, DamagedFilesAreRefusedWhole) {
    const std::string head = R"({"format": "hz-keyframes", "version": 1, "animations": )";
    // The closing brackets end the part, the parts, the animation, the list and also the outer
    // object that head opened, so head + animation(...) is a whole document.
    auto animation = [](const std::string& fields, const std::string& keys) {
        return R"([{"name": "a", )" + fields + R"(, "parts": [{"image": "s.png", "keys": )" + keys + "}]}]}";
    };
    const std::string good = R"("fps": 30, "frames": 10)";
    const std::string oneKey = R"([{"frame": 0, "cut": [0, 0, 4, 4]}])";
    // The rules behind the key cases: the first key needs a cut, frames must rise (4 then 4 is
    // refused), and they must lie from 0 to frames - 1 (10 of 10 is refused). 1e999 does not fit a
    // double and 1e39 does not fit a float. The deeply nested text has to come back as an ordinary
    // refusal, not exhaust the stack.
    const std::string cases[] = {
        "",
        "not json",
        hz::test::nestedObjects(50000),
        head + animation(good, oneKey).substr(0, 40),
        R"({"format": "other", "version": 1, "animations": []})",
        R"({"format": "hz-keyframes", "version": 2, "animations": []})",
        R"({"format": "hz-keyframes", "version": 1, "animations": {}})",
        head + animation(R"("fps": 0, "frames": 10)", oneKey),
        head + animation(R"("fps": 30, "frames": 0)", oneKey),
        head + animation(R"("fps": 30, "frames": 2.5)", oneKey),
        head + animation(R"("fps": "30", "frames": 10)", oneKey),
        head + animation(R"("fps": 1e999, "frames": 10)", oneKey),
        head + animation(good, "[]"),
        head + animation(good, R"([{"frame": 0}])"),
        head + animation(good, R"([{"frame": 0, "cut": [0, 0, 4]}])"),
        head + animation(good, R"([{"frame": 0, "cut": [0, 0, -4, 4]}])"),
        head + animation(good, R"([{"frame": 0, "cut": [0, 0, 4, 4], "opacity": 256}])"),
        head + animation(good, R"([{"frame": 4, "cut": [0, 0, 4, 4]}, {"frame": 4}])"),
        head + animation(good, R"([{"frame": 10, "cut": [0, 0, 4, 4]}])"),
        head + animation(good, R"([{"frame": -1, "cut": [0, 0, 4, 4]}])"),
        head + animation(good, R"([{"frame": 0, "cut": [0, 0, 4, 4], "scale": [1e39, 1]}])"),
        head + R"([{"name": "a", "fps": 30, "frames": 1, "parts": [{"image": "s.png", "blend": "multiply", "keys": )" +
            oneKey + "}]}]}",
        head + R"([{"name": "a", "fps": 30, "frames": 1, "parts": []}, {"name": "a", "fps": 30, "frames": 1, )" +
            R"("parts": []}]})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(KeyframeData::parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), why));
        EXPECT_FALSE(why.empty());
    }
    // The pieces shared by the cases parse when nothing in them is changed, so the refusals above
    // come from the changes and not from the frame around them.
    const std::string fine = head + animation(good, oneKey);
    std::string why;
    EXPECT_TRUE(KeyframeData::parse(reinterpret_cast<const std::uint8_t*>(fine.data()), fine.size(), why)) << why;

    // Through the library: refused, reported under its path, and nothing to play.
    writeFile(root / "package" / "spriteAnime" / "broken.ssbp", cases[2]);
    int ends = 0;
    KeyframePlayer* player = KeyframePlayer::create();
    EXPECT_FALSE(player->setData("broken"));
    player->setEndCallback([&](KeyframePlayer&) { ++ends; });
    EXPECT_FALSE(player->play("a", 1));
    scene->addChild(player);
    EXPECT_FALSE(KeyframeLibrary::get().hasData("broken"));
    EXPECT_EQ(countOf(MissingAssets::list(), "spriteAnime/broken.ssbp"), 1);
    stepFrames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(near(pixelAt(160, 284), kBlack));
}

// ---- what is shown -----------------------------------------------------------------

TEST_F(KeyframeTest, ValuesMoveLinearlyBetweenKeysAndTheCutChangesAtItsKey) {
    const KeyframeData data = effects();
    const KeyframePart& part = data.animations[0].parts[0];
    // Halfway, at frame 5, opacity is 255 - 200 / 2 = 155 and the colour (155, 205, 255); at 2.5,
    // a quarter of the way, opacity is 205. Halves and quarters are exact in floating point, so
    // the values can be compared without a tolerance. Past the last key, at 12, its values hold.
    struct Case {
        float frame;
        KeyframeValues expected;
    } cases[] = {
        {0, values(kRedCut)},
        {5, values(kRedCut, {50, -25}, {2, 1.5f}, 45, 155, {155, 205, 255})},
        {2.5f, values(kRedCut, {25, -12.5f}, {1.5f, 1.25f}, 22.5f, 205, {205, 230, 255})},
        {10, part.keys[1].values},
        {12, part.keys[1].values},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        auto values = part.valuesAt(c.frame);
        ASSERT_TRUE(values);
        EXPECT_EQ(*values, c.expected);
    }
    // The cut is not blended: just before frame 10 it is still the first key's.
    EXPECT_EQ(part.valuesAt(9.99f)->cut, kRedCut);

    const KeyframePart& late = data.animations[2].parts[2];
    EXPECT_FALSE(late.valuesAt(4.9f)) << "nothing before the first key";
    EXPECT_TRUE(late.valuesAt(5));
}

// The first step of a play shows frame 0 and counts no time; every later
// step is one frame at 60 frames a second.
TEST_F(KeyframeTest, PlayerStartsOnItsFirstFrameAndMeetsEveryKeyExactly) {
    int ends = 0;
    KeyframePlayer* player = addPlayer("move", 1, &ends);
    EXPECT_EQ(player->getContentSize(), Size(40, 20));
    EXPECT_EQ(player->getFrame(), 0);
    stepFrames(1);
    EXPECT_EQ(player->getFrame(), 0);
    // The comparison is exact on purpose: a frame number that drifted to slightly below a key
    // would still show the cut before it.
    for (int frame = 1; frame <= 10; ++frame) {
        stepFrames(1);
        EXPECT_EQ(player->getFrame(), float(frame));
    }
    EXPECT_EQ(ends, 0);
    // Frame 10 lasts a step like the others, so the end comes one step after it first shows: 1
    // step without time plus 11 frames, 12 steps in all.
    stepFrames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getFrame(), 10) << "holds its last frame";
}

TEST_F(KeyframeTest, PartsDrawInOrderWithTheirBlendTurnAndTheirFirstKey) {
    int ends = 0;
    addPlayer("layers", 0, &ends);
    stepFrames(1);
    EXPECT_TRUE(near(pixelAt(160, 284), kMagenta)) << "the glow adds to the base";
    EXPECT_TRUE(near(pixelAt(160 + 15, 284 + 15), kRed)) << "the late part has not come yet";
    EXPECT_TRUE(near(pixelAt(160 + 25, 284), kBlack)) << "outside the base";
    // Five more steps lead from frame 0 to frame 5, where the late part has its first key.
    stepFrames(5);
    newPicture();
    EXPECT_TRUE(near(pixelAt(160 + 15, 284 + 15), kBlue)) << "the late part covers the base";
    EXPECT_TRUE(near(pixelAt(160 + 15, 284 - 15), kRed));

    KeyframePlayer* turned = addPlayer("turn", 0, &ends);
    turned->setPosition(60, 100);
    KeyframePlayer* additive = addPlayer("layers", 0, &ends);
    additive->setPosition(260, 100);
    // At the same offset in the centre player, the late part covered the base and gave plain blue.
    // Added to the red base it gives magenta.
    additive->setBlendMode(BlendMode::Additive);
    // Six steps, not five: the first step of the two new players counts no time, so they now stand
    // at frame 5.
    stepFrames(6);
    newPicture();
    EXPECT_TRUE(near(pixelAt(60, 100 + 10), kRed)) << "turned clockwise, the left half is on top";
    EXPECT_TRUE(near(pixelAt(60, 100 - 10), kBlue));
    EXPECT_TRUE(near(pixelAt(60 + 15, 100), kBlack));
    EXPECT_TRUE(near(pixelAt(260 + 15, 100 + 15), kMagenta)) << "the player's blend makes every part additive";
}

// ---- plays and their end ---------------------------------------------------------------

TEST_F(KeyframeTest, EachPlayRepeatsItsCountThenEndsOnceAndForeverNeverEnds) {
    for (int loops : {1, 3, 0}) {
        SCOPED_TRACE(loops);
        int ends = 0;
        KeyframePlayer* player = addPlayer("short", loops, &ends);
        // For 3 loops this is 1 + 18 = 19 steps: after 18 nothing has ended, and the 19th ends the
        // play. The endless play is watched for 10 repetitions, 61 steps.
        const int steps = 1 + 6 * (loops == 0 ? 10 : loops);  // 6 steps a repetition, after the first
        stepFrames(steps - 1);
        EXPECT_EQ(ends, 0);
        stepFrames(1);
        EXPECT_EQ(ends, loops == 0 ? 0 : 1);
        EXPECT_EQ(player->getLoopsDone(), loops == 0 ? 10 : loops);
        stepFrames(30);
        EXPECT_EQ(ends, loops == 0 ? 0 : 1) << "once per play";
        EXPECT_EQ(player->isPlaying(), loops == 0);

        // The callback is not set again, so this also shows that it stays for later plays. In the
        // endless round the new play replaces one that is still running.
        player->play("short", 1);
        stepFrames(7);
        EXPECT_EQ(ends, loops == 0 ? 1 : 2) << "a new play ends once more";
        // The callback points at this round's ends, so the player must leave the scene before the
        // variable goes out of scope.
        player->removeFromParent();
    }
}

TEST_F(KeyframeTest, PlayerMayRemoveItselfInItsEndCallback) {
    bool destroyed = false;
    int ends = 0;
    KeyframePlayer* player = addPlayer("short", 1, &ends, WatchedPlayer::create(&destroyed));
    // This replaces the callback that addPlayer() set, so ends is counted here and only here.
    player->setEndCallback([&](KeyframePlayer& self) {
        ++ends;
        self.removeFromParent();
        EXPECT_FALSE(destroyed) << "the player lives until its callback returns";
    });
    stepFrames(7);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Nothing is checked after these steps; they only have to run without reaching the destroyed
    // player.
    stepFrames(2);
}

TEST_F(KeyframeTest, PausedOrWaitingPlayersStandStill) {
    int ends = 0;
    KeyframePlayer* player = addPlayer("move", 1, &ends);
    stepFrames(4);
    player->pause();
    stepFrames(30);
    EXPECT_EQ(player->getFrame(), 3);
    EXPECT_EQ(ends, 0);
    player->resume();
    // The player stood at frame 3, and 8 steps bring it to 11, the full length. Resuming does not
    // grant another step without time, as a new play does.
    stepFrames(8);
    EXPECT_EQ(ends, 1);

    // Outside the running scene it waits too, and taken out with clean-up
    // and put back it plays on.
    Handle<KeyframePlayer> waiting = KeyframePlayer::create();
    waiting->setData("fx");
    waiting->play("move", 1);
    stepFrames(20);
    EXPECT_EQ(waiting->getFrame(), 0);
    scene->addChild(waiting);
    stepFrames(4);
    waiting->removeFromParent();
    scene->addChild(waiting);
    // The four steps before the removal reached frame 3, and two more give 5, so being put back
    // neither restarts the play nor costs a step.
    stepFrames(2);
    EXPECT_EQ(waiting->getFrame(), 5);
}

TEST_F(KeyframeTest, PlayersKeepTheirSetAndItsSheetAfterAllSetsAreDropped) {
    KeyframeLibrary& library = KeyframeLibrary::get();
    int ends = 0;
    KeyframePlayer* player = addPlayer("layers", 1, &ends);
    Handle<KeyframeSet> set = library.getData("fx");
    ASSERT_TRUE(set);
    // References still waiting in the pool would be counted too, so it is emptied before the exact
    // count.
    AutoreleasePool::drain();
    EXPECT_EQ(set->referenceCount(), 3) << "the library, the player and us";

    library.removeAllData();
    // With the library's reference gone, the sheet survives this sweep only because the set that
    // the player holds still uses it.
    TextureCache::get().removeUnusedTextures();
    AutoreleasePool::drain();
    EXPECT_FALSE(library.hasData("fx"));
    EXPECT_EQ(set->referenceCount(), 2);
    stepFrames(3);
    EXPECT_TRUE(near(pixelAt(160, 284), kMagenta)) << "still drawn";

    // A new player loads the set afresh; the old one plays on with its own.
    int otherEnds = 0;
    KeyframePlayer* other = addPlayer("short", 1, &otherEnds);
    EXPECT_TRUE(library.hasData("fx"));
    // Comparing addresses is sound because the handle keeps the old set alive, so the new one
    // cannot have been given the same memory.
    EXPECT_NE(library.getData("fx"), set.get());
    // The old player has already made 3 steps, so it passes the 11 that "layers" needs; the new
    // one needs 7.
    stepFrames(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(otherEnds, 1);
    player->removeFromParent();
    other->removeFromParent();
    EXPECT_EQ(set->referenceCount(), 1) << "nobody else holds the dropped set";
}

// A missing set or animation ends in the next frame, never inside the call
// and never in the frame that asked, and is counted once however often.
TEST_F(KeyframeTest, MissingFileOrAnimationEndsInTheNextFrameAndIsCounted) {
    struct Case {
        const char* data;
        const char* animation;
        const char* reported;
    } cases[] = {
        {"absent", "move", "spriteAnime/absent.ssbp"},
        {"fx", "absent", "spriteAnime/fx.ssbp#absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // The second attempt asks for the same missing name again, and the list must still hold it
        // once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            int ends = 0;
            std::uint64_t endedIn = 0, askedIn = 0;
            KeyframePlayer* player = KeyframePlayer::create();
            scene->addChild(player);
            // Asking from a scheduled call puts the request inside a running frame. That is the
            // case in which an end could wrongly come in the same frame.
            scene->scheduleOnce(
                [&](float) {
                    askedIn = Director::get().getFrameCount();
                    player->setData(c.data);
                    // The loop count 0 would mean an endless play, yet with nothing to play it
                    // still has to end.
                    EXPECT_FALSE(player->play(c.animation, 0));
                    player->setEndCallback([&](KeyframePlayer&) {
                        ++ends;
                        endedIn = Director::get().getFrameCount();
                    });
                    EXPECT_EQ(ends, 0);
                },
                0, "ask");
            stepFrames(1);
            EXPECT_EQ(ends, 0);
            stepFrames(3);
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(endedIn, askedIn + 1);
            player->removeFromParent();
        }
        EXPECT_EQ(countOf(MissingAssets::list(), c.reported), 1);
    }
}

TEST_F(KeyframeTest, AQueuedEndNeverReachesADestroyedOrReplayedPlay) {
    bool destroyed = false;
    int ends = 0;
    // Playing a missing animation queues an end for the next frame. The player is then destroyed
    // before that frame comes, and the shared counter would show a callback that still ran.
    KeyframePlayer* gone = addPlayer("absent", 1, &ends, WatchedPlayer::create(&destroyed));
    gone->removeFromParent();
    AutoreleasePool::drain();
    ASSERT_TRUE(destroyed);

    KeyframePlayer* replayed = addPlayer("absent", 1, &ends);
    // This play begins while the end of the failed one is still queued, and that end must not be
    // taken for its own.
    replayed->play("move", 1);
    stepFrames(2);
    EXPECT_EQ(ends, 0) << "neither the destroyed player nor the replaced play ends";
    // With the two steps above this makes 12, exactly the length of "move": one step without time
    // and 11 frames.
    stepFrames(10);
    EXPECT_EQ(ends, 1) << "the replay ends in its own time";
}

}  // namespace
}  // namespace hz
