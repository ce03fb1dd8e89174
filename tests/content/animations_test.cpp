// The animations of the content: every keyframe file the game plays is in the
// package, parses, holds the animations the game asks for, cuts only what its
// sheets hold, lasts about as long as its use allows and, where the game
// repeats it, joins itself; every frame the frame animations cut shows
// something; a broken source is refused with its file and key; and every
// animation, played by the engine where the game plays it, draws.
//
// With HZ_ANIMATION_PICTURES=<folder> set, a contact sheet of six frames of each
// animation, drawn by the engine over a stand-in runner and road, is written
// there, to look at.
#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Animations.h"
#include "Sheet.h"
#include "animation/KeyframeData.h"
#include "animation/KeyframeLibrary.h"
#include "animation/KeyframePlayer.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/Files.h"

namespace pack {
namespace {
namespace fs = std::filesystem;
using hz::test::readFile;
using hz::test::writeFile;

// Where the game plays an animation, which is where it is looked at.
enum class Place {
    Runner,  // on the lead runner's feet, 40 points below its middle
    Screen,  // the middle of the screen, over the race
    Dimmed,  // the middle of the screen, over a dimmed race
    Album,   // behind the bond-album pictures
    Home,    // over the home screen's backdrop, added
};

// `repeated` and `longest` hold for the whole row, so a data set used in two ways has two rows:
// eff_04_01 plays start_1 and roop_1 once, and finnish_1 over and over.
struct Played {
    const char* file;
    std::vector<const char*> animations;
    // Turns on the check that the last frame joins the first, and makes the engine test ask for 0
    // plays instead of 1.
    bool repeated;  // played over and over until removed
    Place place;
    // The upper bound, itself allowed. The lower bound is 0.3 s for each row alike.
    double longest;  // seconds its use allows one play
};

// Every data set the game plays and the animations it asks of each.
const std::vector<Played> kPlayed = {
    {"eff_01_02", {"roop_1"}, true, Place::Runner, 2},
    {"eff_02_02", {"roop_1"}, true, Place::Runner, 2},
    {"eff_02_05", {"roop_1"}, true, Place::Runner, 2},
    {"eff_02_08", {"roop_1"}, true, Place::Runner, 2},
    {"eff_03_02", {"roop_1"}, true, Place::Runner, 2},
    {"eff_04_01", {"start_1", "roop_1"}, false, Place::Runner, 1.5},
    {"eff_04_01", {"finnish_1"}, true, Place::Runner, 2},
    {"eff_05_02", {"start_1"}, true, Place::Runner, 2},
    {"eff_05_03", {"start_1"}, true, Place::Runner, 2},
    {"eff_06_01", {"start_1"}, true, Place::Runner, 2},
    {"eff_07_02", {"start_1"}, false, Place::Runner, 1.5},
    {"eff_08_02", {"roop_1"}, false, Place::Runner, 1.5},
    {"eff_09_01", {"start_1"}, false, Place::Runner, 1.5},
    {"eff_10_01", {"roop_1"}, false, Place::Runner, 1.5},
    {"eff_12_01", {"eff_12_01_a"}, false, Place::Screen, 2},
    {"eff_13_01", {"eff_13_01_a"}, false, Place::Dimmed, 2},
    // The three of the goal start 3 s apart.
    {"eff_14_01", {"eff_14_01_a", "eff_14_01_b", "eff_14_01_c"}, false, Place::Screen, 3},
    {"eff_15_01", {"roop_1"}, true, Place::Runner, 2},
    {"eff_16_01", {"roop_1"}, true, Place::Album, 4},
    {"eff_17_01", {"roop_1"}, false, Place::Runner, 1.5},
    {"eff_18_01", {"eff_18_01_a", "eff_18_01_b", "eff_18_01_c"}, true, Place::Home, 6},
    {"gacha_a", {"anime_01", "anime_02"}, false, Place::Screen, 2.5},
    {"gacha_b", {"anime_01", "anime_02"}, false, Place::Screen, 2.5},
    // Held on its last frame while the result's picture slides in beside it.
    {"gacha_c", {"anime_01", "anime_02", "anime_03", "anime_04", "anime_05", "anime_06"}, false, Place::Screen, 1.5},
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Cairo never returns null here: a missing or damaged file gives a surface in an error state, so
// callers must ask loaded() before they use the width, height or pixels.
Surface loadPng(const fs::path& path) {
    return Surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
}

// The status is the one sign of a failed load.
bool loaded(const Surface& png) { return cairo_surface_status(png.get()) == CAIRO_STATUS_SUCCESS; }

// Pixels of `rect` that are not all but transparent.
int opaquePixels(cairo_surface_t* png, int x, int y, int w, int h) {
    // Cairo may still hold drawing it has not written out, so the surface is flushed before its
    // memory is read directly.
    cairo_surface_flush(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    int count = 0;
    for (int row = y; row < y + h; ++row) {
        // The stride counts bytes and may be more than width * 4, so the row offset is added to
        // the byte pointer before the cast to 32-bit pixels.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + row * stride);
        // Alpha is the top byte of each ARGB32 word. A pixel counts from alpha 25 of 255 upwards,
        // so faint antialiasing does not pass for a picture. Nothing here checks bounds: the
        // callers assert first that the rectangle ends inside the sheet.
        for (int column = x; column < x + w; ++column) count += (pixels[column] >> 24) > 24 ? 1 : 0;
    }
    return count;
}

// The built content beside the package the game's tests run on, or empty.
fs::path builtContent() {
    // The variable names the package folder, but the parent is returned, because the tests read
    // both "package" and "unpacked" below it. An unset variable, or a folder without spriteAnime,
    // gives an empty path, on which the tests skip.
    const char* package = std::getenv("HZ_TEST_CONTENT");
    if (!package || !fs::exists(fs::path(package) / "spriteAnime")) return {};
    return fs::path(package).parent_path();
}

// Where the build puts picture `image` as the game names it.
fs::path shippedImage(const fs::path& out, const std::string& image) {
    // A plain name lies directly in the package: "hz_sys_07.png" is package/hz_sys_07.png. A name
    // with a folder has its first folder twice, once for the unpacked set and once from the name
    // itself: "eff/eff_01.png" is unpacked/eff/eff/eff_01.png.
    const std::size_t slash = image.find('/');
    if (slash == std::string::npos) return out / "package" / image;
    return out / "unpacked" / image.substr(0, slash) / image;
}

// ---- the shipped files ------------------------------------------------------------

TEST(ShippedAnimationsTest, EveryAnimationTheGamePlaysIsThereAndCutsWhatItsSheetsHold) {
    const fs::path out = builtContent();
    // Without built content there is nothing to judge, so the test is skipped instead of failing.
    if (out.empty()) GTEST_SKIP() << "the content is not built";
    for (const Played& played : kPlayed) {
        SCOPED_TRACE(played.file);
        const fs::path file = out / "package" / animationPath(played.file);
        ASSERT_TRUE(fs::exists(file));
        const std::string bytes = readFile(file);
        std::string why;
        // Parsing gives no value for bad input and puts the reason in `why`, which the assertion
        // below prints.
        const std::optional<hz::KeyframeData> data =
            hz::KeyframeData::parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), why);
        ASSERT_TRUE(data) << why;
        for (const char* name : played.animations) {
            SCOPED_TRACE(name);
            // The pointer leads into `data`, so it must not be used after this round of the loop.
            const hz::KeyframeAnimation* animation = data->find(name);
            ASSERT_NE(animation, nullptr);
            EXPECT_GE(animation->duration(), 0.3);
            EXPECT_LE(animation->duration(), played.longest);
            for (const hz::KeyframePart& part : animation->parts) {
                SCOPED_TRACE(part.name);
                const Surface sheet = loadPng(shippedImage(out, part.image));
                ASSERT_TRUE(loaded(sheet)) << part.image;
                const int width = cairo_image_surface_get_width(sheet.get());
                const int height = cairo_image_surface_get_height(sheet.get());
                for (const hz::KeyframeKey& key : part.keys) {
                    const hz::Rect& cut = key.values.cut;
                    // This has to be a fatal assertion: the pixel count below reads raw memory,
                    // and a cut reaching past the sheet would read outside it. Touching the edge
                    // is allowed: in a sheet 64 wide a cut at x 32 may be 32 wide.
                    ASSERT_TRUE(cut.origin.x >= 0 && cut.origin.y >= 0 && cut.size.width > 0 && cut.size.height > 0 &&
                                cut.origin.x + cut.size.width <= float(width) &&
                                cut.origin.y + cut.size.height <= float(height))
                        << "frame " << key.frame;
                    // One visible pixel is enough here. The check is not fatal, so one run reports
                    // every empty cut of the part.
                    EXPECT_GT(opaquePixels(sheet.get(), int(cut.origin.x), int(cut.origin.y), int(cut.size.width),
                                           int(cut.size.height)),
                              0)
                        << "an empty cut at frame " << key.frame;
                }
            }
            // An animation played once may end anywhere, so it needs no join.
            if (!played.repeated) continue;
            // Played over and over, the last frame must lead into the first
            // as smoothly as any frame leads into the next. (Turns are left
            // out: a ring of rays turned by one ray looks as it did.)
            for (const hz::KeyframePart& part : animation->parts) {
                SCOPED_TRACE(part.name);
                // A part has no values at some frames, such as those before its first key. Opacity
                // 0 stands for that, so a part popping in or out counts as a jump in opacity.
                auto at = [&](int frame) {
                    hz::KeyframeValues values = part.valuesAt(float(frame)).value_or(hz::KeyframeValues{});
                    if (!part.valuesAt(float(frame))) values.opacity = 0;
                    return values;
                };
                struct Step {
                    float opacity = 0, position = 0, scale = 0;
                };
                auto step = [&](const hz::KeyframeValues& a, const hz::KeyframeValues& b) {
                    // Between two invisible frames a part may jump freely, as when it goes back to
                    // its start unseen. Counting that jump would raise `most` and let a visible
                    // jump at the join pass.
                    if (a.opacity == 0 && b.opacity == 0) return Step{};
                    return Step{std::abs(float(a.opacity) - float(b.opacity)),
                                std::hypot(a.position.x - b.position.x, a.position.y - b.position.y),
                                std::max(std::abs(a.scaleX - b.scaleX), std::abs(a.scaleY - b.scaleY))};
                };
                Step most;
                // Compares neighbours within one play: for 30 frames the pairs run from 0 and 1 to
                // 28 and 29. The pair 29 and 0 is the join, measured separately below.
                for (int frame = 0; frame + 1 < animation->frames; ++frame) {
                    const Step s = step(at(frame), at(frame + 1));
                    most = {std::max(most.opacity, s.opacity), std::max(most.position, s.position),
                            std::max(most.scale, s.scale)};
                }
                const Step join = step(at(animation->frames - 1), at(0));
                // The join may be half as large again as the largest step inside the play, plus a
                // small fixed slack so that a nearly still part is not held to zero. If opacity
                // changes by at most 10 a frame, the join may change it by up to 19.
                EXPECT_LE(join.opacity, most.opacity * 1.5f + 4);
                // The same rule in position units: a part moving at most 4 a frame may move 8
                // across the join.
                EXPECT_LE(join.position, most.position * 1.5f + 2);
                EXPECT_LE(join.scale, most.scale * 1.5f + 0.02f);
            }
        }
    }
}

// Cuts of the frame animations: each frame has to show something.
TEST(ShippedAnimationsTest, EveryFrameOfTheFrameAnimationsShowsSomething) {
    const fs::path out = builtContent();
    if (out.empty()) GTEST_SKIP() << "the content is not built";
    struct Frames {
        std::string image;
        // The first frame's corner and the size of one frame, in sheet pixels, then the number of
        // frames and how many stand in a row.
        int x, y, w, h, count, across;  // `across` frames a row, rows below
    };
    std::vector<Frames> all = {
        {"eff/eff_01.png", 0, 0, 128, 128, 9, 3},   // the sweat, three stages of three
        {"hz_sys_07.png", 272, 440, 64, 64, 3, 3},  // the skill-ready mark
    };
    // The course objects, from the master data that names them.
    const std::string objects = readFile(out / "unpacked/json/json/datas/json_stage_obj_datas.json");
    picojson::value rows;
    // picojson::parse returns its error text, so an empty string means success.
    ASSERT_TRUE(picojson::parse(rows, objects).empty());
    for (const picojson::value& row : rows.get<picojson::array>()) {
        // picojson holds numbers as doubles, so each field is read as one and cut to a whole
        // number.
        auto number = [&](const char* key) { return int(row.get(key).get<double>()); };
        const std::string image = row.get("name").get<std::string>();
        const Surface sheet = loadPng(shippedImage(out, image));
        ASSERT_TRUE(loaded(sheet)) << image;
        // The data gives no row length, so it is taken from the sheet: whole frames that fit its
        // width. A sheet 300 wide with frames of 64 has 4 a row, and the rest is ignored.
        const int across = cairo_image_surface_get_width(sheet.get()) / number("src_w");
        // A pattern count of 0 is taken as one still picture, so its single frame is checked too
        // instead of the object being passed over.
        all.push_back({image, number("src_x"), number("src_y"), number("src_w"), number("src_h"),
                       std::max(1, number("anime_pattern")), across});
    }
    for (const Frames& frames : all) {
        const Surface sheet = loadPng(shippedImage(out, frames.image));
        ASSERT_TRUE(loaded(sheet)) << frames.image;
        for (int i = 0; i < frames.count; ++i) {
            // Frames run left to right, then down. For the sweat, 3 a row and 128 square, frame 4
            // is column 1 of row 1, at (128, 128).
            const int x = frames.x + (i % frames.across) * frames.w, y = frames.y + (i / frames.across) * frames.h;
            SCOPED_TRACE(fmt::format("{} frame {} at ({}, {})", frames.image, i, x, y));
            // Fatal, as the pixel count reads memory without checking bounds.
            ASSERT_LE(x + frames.w, cairo_image_surface_get_width(sheet.get()));
            ASSERT_LE(y + frames.h, cairo_image_surface_get_height(sheet.get()));
            // More than a hundredth of the frame must be visible, so a few stray pixels do not
            // pass: a frame of 128 x 128 has 16384 pixels and needs at least 164, one of 64 x 64
            // needs 41.
            EXPECT_GT(opaquePixels(sheet.get(), x, y, frames.w, frames.h), frames.w * frames.h / 100);
        }
    }
}

// ---- the pack step -------------------------------------------------------------

class AnimationSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_animations_{}_{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that was cut short could hold sources that would be
        // packed along with this test's.
        fs::remove_all(root);
        // A 64 x 32 sheet with a dot and a ring.
        writeFile(root / "sheets/package/fx.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">
  <g id="dot" data-cut="0 0 16 16"><circle cx="8" cy="8" r="6" fill="#fff"/></g>
  <g id="ring" data-cut="32 0 32 32"><circle cx="48" cy="16" r="12" fill="none" stroke="#fff" stroke-width="3"/></g>
</svg>)");
        // The sources below name the cuts by these ids: "dot" is 0 0 16 16 and "ring" is 32 0 32
        // 32 of fx.png.
        sheets.push_back(renderSheet(root / "sheets/package/fx.svg"));
    }
    void TearDown() override { fs::remove_all(root); }

    // Packs the sources given as (name, text) and returns the faults.
    std::vector<std::string> pack(const std::vector<std::pair<std::string, std::string>>& sources) {
        // The files stay on disk after the call, so a test that packs again must first delete
        // those it no longer wants.
        for (const auto& [name, text] : sources) writeFile(root / "animations" / (name + ".json"), text);
        std::vector<std::string> faults;
        // Cleared so that `outputs` shows what this call packed and nothing from an earlier one.
        outputs.clear();
        addAnimations(root, sheets, outputs, faults);
        return faults;
    }
    // Reads an output back with the engine's own parser. A name that was not packed makes at()
    // throw. Bytes that do not parse fail the test but still return empty data, so callers check
    // the number of animations before they index.
    hz::KeyframeData packed(const std::string& name) {
        std::string why;
        const std::string& bytes = outputs.at("package/" + animationPath(name));
        auto data = hz::KeyframeData::parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), why);
        EXPECT_TRUE(data) << why;
        return data.value_or(hz::KeyframeData{});
    }

    fs::path root;
    std::vector<RenderedSheet> sheets;
    // Packed bytes by their path in the build, such as "package/spriteAnime/good.ssbp".
    std::map<std::string, std::string> outputs;
};

// One animation of 30 frames whose one part is `part`.
std::string withPart(const std::string& part, bool loop = false) {
    // Doubled braces are fmt's escape for single ones. `part` is put in as an argument, so its own
    // braces stay single, and it may hold several parts parted by commas, as the case of two equal
    // names does.
    return fmt::format(R"({{"image": "fx.png", "size": [64, 64], "animations": [
  {{"name": "a", "frames": 30, "loop": {}, "parts": [{}]}}]}})",
                       loop, part);
}

TEST_F(AnimationSourceTest, BrokenSourceIsRefusedNamingTheFileAndTheKey) {
    struct Case {
        std::string source;
        // Looked for anywhere in the message, so a case may leave out the start of it, as the
        // opacity case does.
        std::string expected;  // after the file's name
    };
    // Valid by itself, so that each case using it has just one mistake. The second key needs no
    // cut. Its frame 10 is what a shift of 20 carries to 30, one past the last frame, 29.
    const std::string goodKeys = R"("keys": [{"frame": 0, "cut": "dot"}, {"frame": 10, "opacity": 0}])";
    // Each source has a single mistake, and the message must lead to it by animation, part and key
    // or copy, counted from 0. The cut [40, 0, 32, 32], for instance, ends at 72 in a sheet 64
    // wide.
    const Case cases[] = {
        {"{\n  \"animations\": [\n    oops\n  ]\n}", "line 3"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot"}, {"frame": 5, "cut": "rnig"}]})"),
         R"(animation "a", part "p", key 1: "rnig" is not a cut of fx.png)"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": [40, 0, 32, 32]}]})"),
         R"(animation "a", part "p", key 0: the cut [40, 0, 32, 32] does not lie inside fx.png (64 x 32))"},
        {withPart(R"({"name": "p", "keys": [{"frame": 5, "cut": "dot"}, {"frame": 3}]})"),
         R"(animation "a", part "p", key 1: frame 3 does not come after frame 5)"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot"}, {"frame": 30}]})"),
         R"(animation "a", part "p", key 1: the frame is 30, not a whole number from 0 to 29)"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot", "opactiy": 0}]})"),
         R"(animation "a", part "p", key 0: "opactiy" is not a field here)"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0}]})"),
         R"(animation "a", part "p", key 0: the first key gives no "cut")"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot", "color": "#12345"}]})"),
         R"(animation "a", part "p", key 0: the colour "#12345" is not "#rrggbb")"},
        {withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot", "opacity": 300}]})"),
         R"(key 0: the opacity is 300, not a whole number from 0 to 255)"},
        {withPart(R"({"name": "p", "image": "nothing.png", )" + goodKeys + "}"),
         R"(animation "a", part "p": no sheet makes the image "nothing.png")"},
        {withPart(R"({"name": "p", )" + goodKeys + R"(, "copies": [{}, {"shift": 20}]})"),
         R"(animation "a", part "p", copy 1, key 1: shifted by 20 it falls on frame 30)"},
        {withPart(R"({"name": "p", )" + goodKeys + R"(, "copies": [{"spin": 2}]})"),
         R"(animation "a", part "p", copy 0: "spin" is not a field here)"},
        {withPart(R"({"name": "p", )" + goodKeys + R"(}, {"name": "p", )" + goodKeys + "}"),
         R"(animation "a", part "p": two parts have this name)"},
        {R"({"image": "fx.png", "size": [8, 8], "animations": [
           {"name": "a", "frames": 2, "parts": [{"name": "p", "keys": [{"frame": 0, "cut": "dot"}]}]},
           {"name": "a", "frames": 2, "parts": [{"name": "p", "keys": [{"frame": 0, "cut": "dot"}]}]}]})",
         R"(two animations are named "a")"},
        {R"({"image": "fx.png", "animations": [
           {"name": "a", "frames": 2, "parts": [{"name": "p", "keys": [{"frame": 0, "cut": "dot"}]}]}]})",
         R"(animation "a": it has no "size" and the file gives none)"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string name = fmt::format("broken_{}", index++);
        const std::vector<std::string> faults = pack({{name, c.source}});
        // Exactly one fault: a mistake must neither be missed nor set off further messages.
        ASSERT_EQ(faults.size(), 1u);
        const std::string file = (root / "animations" / (name + ".json")).string();
        // rfind from position 0 finds the text only at the very start, so this asks whether the
        // message begins with the file's path.
        EXPECT_EQ(faults[0].rfind(file, 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find(c.expected), std::string::npos) << faults[0];
        EXPECT_FALSE(outputs.contains("package/" + animationPath(name)));
        // Otherwise the next case would pack this source again and get two faults.
        fs::remove(root / "animations" / (name + ".json"));
    }
}

TEST_F(AnimationSourceTest, CopiesAreMovedTurnedScaledAndTinted) {
    // The first copy, {}, is the part as written; the second uses every change a copy may make in
    // this test. Two copies therefore give two parts, numbered from 1 after the part's name.
    ASSERT_TRUE(pack({{"fx", withPart(R"({"name": "spark", "keys": [
        {"frame": 0, "cut": "ring", "position": [0, 50], "scale": [1, 0.5], "rotation": 10, "color": "#102030"},
        {"frame": 9, "position": [0, 60], "opacity": 0}],
      "copies": [{}, {"turn": 90, "move": [5, -5], "grow": 2, "color": [1, 2, 3], "shift": 4}]})")}})
                    .empty());
    const hz::KeyframeData data = packed("fx");
    ASSERT_EQ(data.animations.size(), 1u);
    const hz::KeyframeAnimation& animation = data.animations[0];
    EXPECT_EQ(animation.size, hz::Size(64, 64));
    // The source gives no frame rate, so this is the default.
    EXPECT_FLOAT_EQ(animation.fps, 30);
    ASSERT_EQ(animation.parts.size(), 2u);
    EXPECT_EQ(animation.parts[0].name, "spark 1");
    EXPECT_EQ(animation.parts[1].name, "spark 2");
    const hz::KeyframeKey& plain = animation.parts[0].keys[0];
    EXPECT_EQ(plain.frame, 0);
    EXPECT_EQ(plain.values.cut, hz::Rect(32, 0, 32, 32));
    EXPECT_EQ(plain.values.position, hz::Vec2(0, 50));
    EXPECT_EQ(plain.values.color, (hz::Color3B{0x10, 0x20, 0x30}));
    // Turned a quarter clockwise about the centre (y up), then moved.
    const hz::KeyframeKey& turned = animation.parts[1].keys[0];
    // Written at frame 0 and shifted by 4.
    EXPECT_EQ(turned.frame, 4);
    // (0, 50) turned a quarter clockwise is (50, 0), and the move of (5, -5) makes it (55, -5).
    // The growth of 2 changes the scale alone, not the distance from the centre.
    EXPECT_NEAR(turned.values.position.x, 55, 1e-4);
    EXPECT_NEAR(turned.values.position.y, -5, 1e-4);
    // The turn adds to the part's own rotation: 10 + 90.
    EXPECT_FLOAT_EQ(turned.values.rotation, 100);
    // Growth multiplies both scales, so (1, 0.5) becomes (2, 1) and the shape keeps its
    // proportions.
    EXPECT_FLOAT_EQ(turned.values.scaleX, 2);
    EXPECT_FLOAT_EQ(turned.values.scaleY, 1);
    // The copy's colour replaces the written #102030 and is not mixed with it.
    EXPECT_EQ(turned.values.color, (hz::Color3B{1, 2, 3}));
    // The second key goes through the same changes: frame 9 + 4 = 13, and (0, 60) turns to (60, 0)
    // and moves to x 65.
    const hz::KeyframeKey& later = animation.parts[1].keys[1];
    EXPECT_EQ(later.frame, 13);
    EXPECT_NEAR(later.values.position.x, 65, 1e-4);
    EXPECT_EQ(later.values.opacity, 0);
}

// In a loop a shifted part turns round the end: at every frame it shows what
// the part as written shows that many frames earlier, round the loop, and
// nothing where that falls before its first key.
TEST_F(AnimationSourceTest, ShiftedPartOfALoopWrapsRoundItsEnd) {
    // The shifts cover three cases over 30 frames. By 14 the keys 3, 8 and 20 go to 17, 22 and 34,
    // so the last one comes round to 4. By -3 they go to 0, 5 and 17 and stay inside. By 30 they
    // go once round and must match the part as written.
    const std::string part = R"({"name": "p", "keys": [
        {"frame": 3, "cut": "dot", "position": [0, 0], "opacity": 0},
        {"frame": 8, "cut": "ring", "position": [0, 50], "opacity": 255, "rotation": 90},
        {"frame": 20, "position": [30, 100], "opacity": 0}],
      "copies": [{}, {"shift": 14}, {"shift": -3}, {"shift": 30}]})";
    // The loop flag matters: without it a key shifted past the last frame is refused, as the
    // broken sources show.
    ASSERT_TRUE(pack({{"loop", withPart(part, true)}}).empty());
    const hz::KeyframeData data = packed("loop");
    ASSERT_EQ(data.animations.size(), 1u);
    const hz::KeyframeAnimation& animation = data.animations[0];
    ASSERT_EQ(animation.parts.size(), 4u);
    const hz::KeyframePart& written = animation.parts[0];
    for (const auto& [index, shift] : {std::pair{1, 14}, {2, -3}, {3, 30}}) {
        const hz::KeyframePart& copy = animation.parts[std::size_t(index)];
        for (int t = 0; t < 30; ++t) {
            SCOPED_TRACE(fmt::format("shift {} frame {}", shift, t));
            // % keeps the sign in C++, so 30 is added before the second %. With shift 14, frame 2
            // gives -12 and then 18; frame 22 gives 8, where the ring stands at (0, 50) in full
            // opacity.
            const int u = ((t - shift) % 30 + 30) % 30;
            const std::optional<hz::KeyframeValues> want = written.valuesAt(float(u)), got = copy.valuesAt(float(t));
            // Frames 0 to 2 come before the written part's first key. The copy may have no values
            // there or be present at opacity 0, as both show nothing.
            if (!want) {
                EXPECT_TRUE(!got || got->opacity == 0);
                continue;
            }
            ASSERT_TRUE(got);
            EXPECT_EQ(got->cut, want->cut);
            EXPECT_NEAR(got->position.x, want->position.x, 1e-3);
            EXPECT_NEAR(got->position.y, want->position.y, 1e-3);
            EXPECT_NEAR(got->rotation, want->rotation, 1e-3);
            // Opacity is a whole number from 0 to 255, so rounding may put the two one apart.
            EXPECT_NEAR(got->opacity, want->opacity, 1);
        }
    }
}

TEST_F(AnimationSourceTest, EachGoodSourceIsPackedBesideABrokenOne) {
    const std::vector<std::string> faults =
        pack({{"good", withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot"}]})")},
              {"bad", withPart(R"({"name": "p", "keys": []})")},
              {"not a name", withPart(R"({"name": "p", "keys": [{"frame": 0, "cut": "dot"}]})")}});
    // The empty key list and the file name with spaces give one fault each, in this order, and the
    // good source gives none.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("bad.json: animation \"a\", part \"p\": it has no keys"), std::string::npos);
    EXPECT_NE(faults[1].find("not a name.json: an animation file is named"), std::string::npos);
    EXPECT_TRUE(outputs.contains("package/spriteAnime/good.ssbp"));
    // Neither refused source leaves anything behind, not even a partial output.
    EXPECT_EQ(outputs.size(), 1u);
}

// ---- played by the engine -------------------------------------------------------------

class PlayedAnimationsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        out = builtContent();
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, so it has
        // to work with nothing loaded.
        if (out.empty()) GTEST_SKIP() << "the content is not built";
        hz::FileUtils& files = hz::FileUtils::get();
        files.setPackagePath((out / "package").string());
        files.setWritablePath((fs::path(::testing::TempDir()) / fmt::format("hz_played_{}", ::getpid())).string());
        files.setSearchPaths({});
        // Files found before the paths changed may be remembered at their old places, so that
        // memory is dropped once the new paths are set.
        files.purgeCachedEntries();
        // The test ends by expecting this list to be empty, so entries from earlier tests must go
        // first.
        hz::MissingAssets::clear();
        runScene();
    }
    void TearDown() override {
        // The library and the texture cache are shared by the whole process, so what was loaded
        // here is removed before another test can meet it.
        hz::KeyframeLibrary::get().removeAllData();
        EngineFixture::TearDown();
        hz::TextureCache::get().removeAllTextures();
    }

    // A scene as the game shows the animation: its backdrop, and a runner
    // where one runs.
    hz::Scene* stage(Place place) {
        hz::Scene* scene = hz::Scene::create();
        hz::Sprite* ground = hz::Sprite::create();
        // No picture is set: the rectangle gives the sprite its size, and the colour below makes
        // it a plain ground over the 320 x 568 points of the screen.
        ground->setTextureRect(hz::Rect(0, 0, 320, 568));
        ground->setPosition(hz::Vec2(160, 284));
        ground->setColor(place == Place::Home ? hz::Color3B{96, 150, 205} : hz::Color3B{196, 178, 138});
        scene->addChild(ground);
        if (place == Place::Runner) {
            // A runner of the people's run sheet when there is one, else the mascot.
            const std::string run = readFile(out / "unpacked/chara/chara/ch_01_run.png");
            hz::Texture* texture =
                run.empty() ? hz::TextureCache::get().addImage("ch_sd_001.png")
                            : hz::Texture::createFromPNGBytes(std::vector<std::uint8_t>(run.begin(), run.end()), "run");
            if (texture) {
                // The sheet is taken as 4 square cells across. The people's sheet uses the first
                // cell of its third row, the mascot's the first cell of its first row.
                const float cell = float(texture->getPixelsWide()) / 4;
                hz::Sprite* runner =
                    hz::Sprite::createWithTexture(texture, hz::Rect(0, run.empty() ? 0 : cell * 2, cell, cell));
                // Makes the runner 80 points high whatever the sheet's resolution: a cell of 128
                // pixels is scaled by 0.625. Its feet are then 40 below its middle at 380, which
                // is the 340 that where() gives.
                runner->setScale(80 / cell);
                runner->setPosition(hz::Vec2(160, 380));
                scene->addChild(runner);
            }
        }
        if (place == Place::Dimmed) {
            hz::Sprite* dim = hz::Sprite::create();
            dim->setTextureRect(hz::Rect(0, 0, 320, 568));
            dim->setPosition(hz::Vec2(160, 284));
            dim->setColor(hz::Color3B{0, 0, 0});
            // About half opaque. It is added after the ground, so it lies over it, and the player
            // added later lies over both.
            dim->setOpacity(128);
            scene->addChild(dim);
        }
        return scene;
    }

    // Must agree with stage(), which puts the runner's middle at y 380. The album's animation sits
    // 20 points above the middle of the screen, and the remaining places use the middle itself.
    static hz::Vec2 where(Place place) {
        switch (place) {
            case Place::Runner:
                return hz::Vec2(160, 340);
            case Place::Album:
                return hz::Vec2(160, 304);
            default:
                return hz::Vec2(160, 284);
        }
    }

    // Draws the scene as it stands and reads it back, four bytes a pixel. Time moves on through
    // stepFrames, which the test calls before it.
    std::vector<unsigned char> frame() {
        std::vector<unsigned char> rgba;
        hz::Director::get().render();
        EXPECT_TRUE(hz::Director::get().getOpenGLView()->readFrame(rgba));
        return rgba;
    }

    fs::path out;
};

// Pixels that differ between two frames.
int changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        // The bytes become int before the subtraction, so a difference may be negative until abs.
        // The three colours are summed and alpha is left out: differences of 10, 10 and 4 make 24
        // and do not count, 10, 10 and 5 do.
        const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
        count += d > 24 ? 1 : 0;
    }
    return count;
}

// Six frames in two rows of three, each the part of the screen the animation uses.
class Contact {
public:
    // The arguments are the size of one shot in frame pixels and the scale it is drawn at. Shots
    // of 400 x 400 at scale 1 make a sheet of 1200 x 800.
    Contact(int width, int height, double scale)
        : _width(width),
          _height(height),
          _scale(scale),
          _surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width * scale) * 3, int(height * scale) * 2),
                   cairo_surface_destroy) {}
    // Copies the rectangle at (left, top) out of a whole frame `frameWidth` wide. The rectangle
    // must lie inside the frame, as nothing here checks it.
    void add(const std::vector<unsigned char>& rgba, int frameWidth, int left, int top) {
        Surface shot(cairo_image_surface_create(CAIRO_FORMAT_RGB24, _width, _height), cairo_surface_destroy);
        unsigned char* data = cairo_image_surface_get_data(shot.get());
        const int stride = cairo_image_surface_get_stride(shot.get());
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                const unsigned char* p = &rgba[(std::size_t(top + y) * frameWidth + std::size_t(left + x)) * 4];
                // The frame holds bytes in the order red, green, blue, alpha, while cairo's RGB24
                // is one 32-bit word with red in bits 16 to 23, so the colours are packed by hand.
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                    (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
            }
        }
        // Cairo must be told that its memory was written directly, or it may paint from what it
        // held before.
        cairo_surface_mark_dirty(shot.get());
        cairo_t* cr = cairo_create(_surface.get());
        // Moving before scaling keeps the offset in pixels of the sheet. With 400 x 400 shots at
        // scale 1, shot 4 goes to column 1 of row 1, at (400, 400). A seventh shot would fall
        // below the sheet and not show.
        cairo_translate(cr, (_count % 3) * _width * _scale, (_count / 3) * _height * _scale);
        ++_count;
        cairo_scale(cr, _scale, _scale);
        // The source is fixed to the transform in force at this call, so it has to come after the
        // move and the scale.
        cairo_set_source_surface(cr, shot.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    void save(const fs::path& path) { cairo_surface_write_to_png(_surface.get(), path.c_str()); }

private:
    int _width, _height;
    double _scale;
    Surface _surface;
    int _count = 0;
};

TEST_F(PlayedAnimationsTest, EveryAnimationDrawsWhereTheGamePlaysIt) {
    const char* pictures = std::getenv("HZ_ANIMATION_PICTURES");
    if (pictures) fs::create_directories(pictures);
    const hz::Size frameSize = hz::Director::get().getOpenGLView()->getFrameSize();
    const int frameWidth = int(frameSize.width), frameHeight = int(frameSize.height);
    // The stage is 320 points wide, so a frame 640 pixels wide has 2 pixels a point.
    const float pixelsPerPoint = frameSize.width / 320;
    for (const Played& played : kPlayed) {
        for (const char* name : played.animations) {
            SCOPED_TRACE(fmt::format("{} {}", played.file, name));
            hz::Director::get().replaceScene(stage(played.place));
            stepFrames(1);
            // Taken before the player joins the scene, so any later difference comes from the
            // animation. A still stage matters for this: the runner is one fixed cell.
            const std::vector<unsigned char> background = frame();

            hz::KeyframePlayer* player = hz::KeyframePlayer::create();
            ASSERT_TRUE(player->setData(played.file));
            // 0 plays until removed, 1 plays once, as the table says the game does.
            ASSERT_TRUE(player->play(name, played.repeated ? 0 : 1));
            player->setPosition(where(played.place));
            player->setScale(0.5f);
            if (played.place == Place::Home) player->setBlendMode(hz::BlendMode::Additive);
            hz::Director::get().getRunningScene()->addChild(player);
            stepFrames(1);  // the first frame of a play counts no time

            // Dereferenced without a check: the assertions on setData and play above have already
            // stopped the test if the data or the animation is not there.
            const hz::KeyframeAnimation& animation =
                *hz::KeyframeLibrary::get().getData(played.file)->getData().find(name);
            // Race effects are looked at round the runner, the rest whole at half size.
            const bool close = played.place == Place::Runner;
            // The crop is 400 pixels square round the point (160, 360), halfway between the
            // runner's feet and its middle.
            const int width = close ? 400 : frameWidth, height = close ? 400 : frameHeight;
            const int left = close ? int(160 * pixelsPerPoint) - width / 2 : 0;
            // Points count upwards and rows of the frame downwards, so y is turned over. In a
            // frame of 640 x 1136 the crop starts at left 320 - 200 = 120 and top 1136 - 720 - 200
            // = 216.
            const int top = close ? frameHeight - int(360 * pixelsPerPoint) - height / 2 : 0;
            Contact contact(width, height, close ? 1.0 : 0.5);
            int most = 0;
            double shown = 0;
            for (int i = 0; i < 6; ++i) {
                // The middle of each sixth, so neither the very first nor the very last moment,
                // where many effects are faded out, is sampled. For 1.2 s these are 0.1, 0.3, 0.5,
                // 0.7, 0.9 and 1.1 s.
                const double at = animation.duration() * (i + 0.5) / 6;
                // Steps on by the time since the last shot, at 60 steps a second: 6 steps to the
                // first shot of a 1.2 s animation, then 12 to each of the others.
                stepFrames(std::max(0, int(std::lround((at - shown) * 60))));
                shown = at;
                const std::vector<unsigned char> now = frame();
                // The best of the six shots counts, so an animation may be invisible in some of
                // them. The whole frame is compared, even where the picture is cropped.
                most = std::max(most, changed(background, now));
                if (pictures) contact.add(now, frameWidth, left, top);
            }
            EXPECT_GT(most, 400) << "it draws next to nothing";
            if (pictures) contact.save(fs::path(pictures) / fmt::format("{}_{}.png", played.file, name));
        }
    }
    // Looked at once all animations have played, so it covers every asset the engine asked for and
    // did not find during the test.
    EXPECT_TRUE(hz::MissingAssets::list().empty());
}

}  // namespace
}  // namespace pack
