/*
 * Turns the JSON animation sources in content/animations into serialised keyframe files for the
 * package output. addAnimations lists the sources and reads each with readAnimationSource, which
 * goes down through readAnimation, readPart and readKeys, checking every field as it goes. Image
 * names are resolved through the map that sheetsByImage builds from the rendered sheets, so keys
 * can name cuts and rectangles can be checked against the sheet's size. Defaults pass from file to
 * animation to part, and expand then turns each part into its finished copies, shifted in time. A
 * fault throws PackError with its place held in a Where; it ends the reading of that file only,
 * and addAnimations collects the message.
 */
#include "Animations.h"

#include <fmt/format.h>
#include <picojson.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

#include "MasterDataJson.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

// The place in a source that a message is about.
struct Where {
    std::string file;
    // An empty text or a negative index means that this level is not reached yet, and text()
    // leaves it out. The struct is mostly passed by value, so a callee can narrow the place
    // without changing its caller's.
    std::string animation;
    std::string part;
    int key = -1;
    int copy = -1;

    // Joins the levels that are set, from the outside in: the first follows the file after a
    // colon, the rest after commas, as in: a.json: animation "win", part "star", key 2. Copies and
    // keys are counted from 0.
    std::string text() const {
        std::string out = file;
        const char* separator = ": ";
        auto add = [&](const std::string& item) {
            out += separator + item;
            separator = ", ";
        };
        if (!animation.empty()) add(fmt::format("animation \"{}\"", animation));
        if (!part.empty()) add(fmt::format("part \"{}\"", part));
        if (copy >= 0) add(fmt::format("copy {}", copy));
        if (key >= 0) add(fmt::format("key {}", key));
        return out;
    }
    // Being noreturn, it lets the readers use a value straight after its check, and lets cutOf end
    // a branch without a return.
    [[noreturn]] void fail(const std::string& message) const { throw PackError(text() + ": " + message); }
};

using Object = picojson::object;

// Returns a reference into `value`, so the parsed document must outlive it; readAnimationSource
// keeps the root for as long as it reads.
const Object& asObject(const picojson::value& value, const Where& where, const std::string& what) {
    if (!value.is<Object>()) where.fail(fmt::format("{} is not an object {{...}}", what));
    return value.get<Object>();
}

// Refuses the keys of `object` that are not in `known`: a misspelt key would
// otherwise be dropped without a word.
void onlyKnown(const Object& object, std::initializer_list<const char*> known, const Where& where) {
    for (const auto& [key, value] : object) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            where.fail(fmt::format("\"{}\" is not a field here", key));
    }
}

// Gives null for a missing key, which lets each caller choose between a default and a fault. The
// pointer leads into `object` and owns nothing.
const picojson::value* field(const Object& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

double number(const picojson::value& value, const Where& where, const std::string& what) {
    if (!value.is<double>() || !std::isfinite(value.get<double>())) where.fail(fmt::format("{} is not a number", what));
    return value.get<double>();
}

int integer(const picojson::value& value, const Where& where, const std::string& what, int lowest, int highest) {
    const double n = number(value, where, what);
    if (n != std::floor(n) || n < lowest || n > highest)
        where.fail(fmt::format("{} is {}, not a whole number from {} to {}", what, value.serialize(), lowest, highest));
    return static_cast<int>(n);
}

// An empty text is refused like a wrong type, which leaves the empty string free to mean "not
// given" in Defaults and Where.
std::string text(const picojson::value& value, const Where& where, const std::string& what) {
    if (!value.is<std::string>() || value.get<std::string>().empty()) where.fail(fmt::format("{} is not a text", what));
    return value.get<std::string>();
}

// The list must have exactly `count` items, so callers index the result without checking its size.
std::vector<double> numbers(const picojson::value& value, std::size_t count, const Where& where,
                            const std::string& what) {
    if (!value.is<picojson::array>() || value.get<picojson::array>().size() != count)
        where.fail(fmt::format("{} is not a list of {} numbers", what, count));
    std::vector<double> out;
    for (const picojson::value& item : value.get<picojson::array>()) out.push_back(number(item, where, what));
    return out;
}

const picojson::array& list(const picojson::value& value, const Where& where, const std::string& what) {
    if (!value.is<picojson::array>()) where.fail(fmt::format("{} is not a list [...]", what));
    return value.get<picojson::array>();
}

hz::Color3B colour(const picojson::value& value, const Where& where) {
    if (value.is<std::string>()) {
        const std::string& hex = value.get<std::string>();
        const bool ok = hex.size() == 7 && hex[0] == '#' &&
                        std::all_of(hex.begin() + 1, hex.end(), [](char c) { return std::isxdigit(c) != 0; });
        if (!ok) where.fail(fmt::format("the colour \"{}\" is not \"#rrggbb\"", hex));
        // Each channel is shifted to the low byte and the cast drops what lies above it: "#ff8000"
        // gives 0xff, then 0xff80 cut to 0x80, then 0x00, which is 255, 128, 0.
        const unsigned rgb = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
        return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    }
    if (!value.is<picojson::array>() || value.get<picojson::array>().size() != 3)
        where.fail("a colour is \"#rrggbb\" or [r, g, b]");
    const picojson::array& rgb = value.get<picojson::array>();
    return {std::uint8_t(integer(rgb[0], where, "red", 0, 255)), std::uint8_t(integer(rgb[1], where, "green", 0, 255)),
            std::uint8_t(integer(rgb[2], where, "blue", 0, 255))};
}

// Defaults that an animation takes from its file and a part from its animation.
struct Defaults {
    // Empty means that no image is given; a part must then name its own.
    std::string image;
    double fps = 30;
    // Has no fallback value: an animation fails when neither it nor its file gives a size.
    std::optional<hz::Size> size;
};

// Takes either the name of a cut in the sheet or a rectangle [x, y, width, height] in the sheet's
// own units. The image must already be known to be in `sheets`, as readPart makes sure; otherwise
// at() would throw something other than a PackError, which addAnimations does not catch.
hz::Rect cutOf(const picojson::value& value, const std::string& image, const SheetsByImage& sheets,
               const Where& where) {
    const Sheet& sheet = *sheets.at(image);
    if (value.is<std::string>()) {
        const std::string& name = value.get<std::string>();
        for (const Cut& cut : sheet.cuts) {
            if (cut.name == name) return hz::Rect(float(cut.x), float(cut.y), float(cut.width), float(cut.height));
        }
        where.fail(fmt::format("\"{}\" is not a cut of {}", name, image));
    }
    const std::vector<double> n = numbers(value, 4, where, "the cut");
    // A rectangle may touch the far edge but not cross it: on a sheet 64 wide, x 48 with width 16
    // passes and x 49 with width 16 fails. Zero width or height is refused too.
    if (n[0] < 0 || n[1] < 0 || n[2] <= 0 || n[3] <= 0 || n[0] + n[2] > sheet.width || n[1] + n[3] > sheet.height)
        where.fail(fmt::format("the cut [{}, {}, {}, {}] does not lie inside {} ({} x {})", n[0], n[1], n[2], n[3],
                               image, sheet.width, sheet.height));
    return hz::Rect(float(n[0]), float(n[1]), float(n[2]), float(n[3]));
}

// Reads the keys of one part, each over the values of the key before it.
std::vector<hz::KeyframeKey> readKeys(const picojson::array& keys, const std::string& image, int frames,
                                      const SheetsByImage& sheets, Where where) {
    if (keys.empty()) where.fail("it has no keys");
    std::vector<hz::KeyframeKey> out;
    // Lives across the loop, so a field that a key leaves out keeps the value of the key before.
    // With opacity 128 at frame 0 and only a position at frame 10, the second key still has
    // opacity 128.
    hz::KeyframeValues values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        where.key = int(i);
        const Object& key = asObject(keys[i], where, "a key");
        onlyKnown(key, {"frame", "cut", "position", "scale", "rotation", "opacity", "color"}, where);
        const picojson::value* frame = field(key, "frame");
        if (!frame) where.fail("it has no \"frame\"");
        hz::KeyframeKey read;
        read.frame = integer(*frame, where, "the frame", 0, frames - 1);
        // Frames must rise strictly, so no two keys share a frame and the list needs no sorting.
        if (!out.empty() && read.frame <= out.back().frame)
            where.fail(
                fmt::format("frame {} does not come after frame {} of the key before", read.frame, out.back().frame));
        // Only the first key must give a cut, since later ones inherit it. The other fields of the
        // first key fall back on what KeyframeValues starts with.
        if (const picojson::value* cut = field(key, "cut")) {
            values.cut = cutOf(*cut, image, sheets, where);
        } else if (i == 0) {
            where.fail("the first key gives no \"cut\"");
        }
        if (const picojson::value* position = field(key, "position")) {
            const std::vector<double> n = numbers(*position, 2, where, "the position");
            values.position = hz::Vec2(float(n[0]), float(n[1]));
        }
        if (const picojson::value* scale = field(key, "scale")) {
            // A single number scales both axes alike; a pair sets x and y separately.
            if (scale->is<double>()) {
                values.scaleX = values.scaleY = float(number(*scale, where, "the scale"));
            } else {
                const std::vector<double> n = numbers(*scale, 2, where, "the scale");
                values.scaleX = float(n[0]);
                values.scaleY = float(n[1]);
            }
        }
        if (const picojson::value* rotation = field(key, "rotation"))
            values.rotation = float(number(*rotation, where, "the rotation"));
        if (const picojson::value* opacity = field(key, "opacity"))
            values.opacity = std::uint8_t(integer(*opacity, where, "the opacity", 0, 255));
        if (const picojson::value* tint = field(key, "color")) values.color = colour(*tint, where);
        // Stores the accumulated values, not just the fields this key names, so every key is
        // complete by itself.
        read.values = values;
        out.push_back(read);
    }
    return out;
}

// How one copy of a part differs from the part as written.
struct Copy {
    // In frames, added to the part's own shift in expand.
    int shift = 0;
    hz::Vec2 move;
    float turn = 0;  // degrees clockwise about the canvas centre
    float grow = 1;
    // When set, replaces the colour of every key of the part; when absent, the keys keep their
    // own.
    std::optional<hz::Color3B> color;
};

// Every field is optional, and one left out keeps its starting value in Copy, such as no turn or a
// grow of 1.
Copy readCopy(const Object& object, const Where& where) {
    onlyKnown(object, {"shift", "move", "turn", "grow", "color"}, where);
    Copy copy;
    if (const picojson::value* shift = field(object, "shift"))
        copy.shift = integer(*shift, where, "the shift", -hz::KeyframeData::kMaxFrames, hz::KeyframeData::kMaxFrames);
    if (const picojson::value* move = field(object, "move")) {
        const std::vector<double> n = numbers(*move, 2, where, "the move");
        copy.move = hz::Vec2(float(n[0]), float(n[1]));
    }
    if (const picojson::value* turn = field(object, "turn")) copy.turn = float(number(*turn, where, "the turn"));
    if (const picojson::value* grow = field(object, "grow")) copy.grow = float(number(*grow, where, "the grow"));
    if (const picojson::value* tint = field(object, "color")) copy.color = colour(*tint, where);
    return copy;
}

// Turns the position about the origin, then adds the move, so the move itself is not turned. With
// a turn of 90, a key at (0, 10) lands on (10, 0) before the move. `grow` changes only the part's
// scale, not its distance from the centre. The key's own rotation gains the same turn, so the part
// keeps facing the same way relative to the centre.
hz::KeyframeValues transformed(hz::KeyframeValues v, const Copy& copy) {
    const double angle = double(copy.turn) * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = v.position.x, y = v.position.y;
    // Clockwise with y up, as the game turns a part.
    v.position = hz::Vec2(float(x * c + y * s) + copy.move.x, float(-x * s + y * c) + copy.move.y);
    v.rotation += copy.turn;
    v.scaleX *= copy.grow;
    v.scaleY *= copy.grow;
    if (copy.color) v.color = *copy.color;
    return v;
}

// The keys of `part` played `shift` frames later in a loop of `frames`:
// the timeline turns round, so that what ran past the end starts the loop.
// Before its first key the part shows nothing, in every turn.
std::vector<hz::KeyframeKey> wrapped(const hz::KeyframePart& part, int shift, int frames) {
    // Brings any shift, negative ones included, into 0 to frames - 1: in a loop of 10, -3 becomes
    // 7. With 10 frames, shift 3 and keys at 0 and 4, the knots are 0, 2, 3, 7 and 9, which read
    // source frames 7, 9, 0, 4 and 6. Frames c - 1 and c hold the source's last frame and its
    // frame 0, so the jump between them stays one frame wide instead of being smeared over a
    // longer stretch.
    const int c = ((shift % frames) + frames) % frames;
    if (c == 0) return part.keys;
    const int first = part.keys.front().frame;
    // Between two neighbouring knots every value is a straight line again.
    std::set<int> knots = {0, c - 1, c, frames - 1};
    for (const hz::KeyframeKey& key : part.keys) knots.insert((key.frame + c) % frames);
    // Pins the frame just before the first key as hidden. With 10 frames, shift 3 and a first key
    // at 4, frame 6 is hidden and frame 7 shows the key; without this knot the opacity would climb
    // slowly from frame 3 to frame 7.
    if (first > 0) knots.insert((first + c - 1) % frames);
    std::vector<hz::KeyframeKey> keys;
    // The set yields each knot once and in rising order, so the new keys keep the strictly rising
    // frames that readKeys demands.
    for (int t : knots) {
        // The source frame that plays at `t`; adding `frames` keeps the left side of the remainder
        // from going negative.
        const int u = (t - c + frames) % frames;
        hz::KeyframeKey key;
        key.frame = t;
        // The time before the first key needs real keys here, because after wrapping it can lie in
        // the middle of the loop. They take the first key's values with opacity 0, so the part is
        // already in place when it appears.
        if (u < first) {
            key.values = part.keys.front().values;
            key.values.opacity = 0;
        } else {
            key.values = *part.valuesAt(float(u));
        }
        keys.push_back(key);
    }
    return keys;
}

struct PartSource {
    hz::KeyframePart part;  // as written, keys within the animation
    // Only read and stored here; expand adds each copy's shift to it before moving any key.
    int shift = 0;
    // Empty means that the part is played once as written.
    std::vector<Copy> copies;
};

// Makes one finished part for each copy, or a single one from an unchanged Copy when none are
// listed. That single part keeps its plain name; listed copies are numbered from 1, so "star" with
// two copies gives "star 1" and "star 2", while fault messages count copies from 0.
std::vector<hz::KeyframePart> expand(const PartSource& source, int frames, bool loop, Where where) {
    std::vector<Copy> copies = source.copies;
    const bool single = copies.empty();
    if (single) copies.push_back(Copy{});
    std::vector<hz::KeyframePart> out;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (!single) where.copy = int(i);
        const Copy& copy = copies[i];
        hz::KeyframePart part = source.part;
        if (!single) part.name = fmt::format("{} {}", source.part.name, i + 1);
        for (hz::KeyframeKey& key : part.keys) key.values = transformed(key.values, copy);
        const int shift = source.shift + copy.shift;
        // In a loop, keys pushed past the end come round again; otherwise each must stay inside
        // the animation. With 30 frames, a key at 25 shifted by 10 lands on frame 5 in a loop, but
        // is refused as frame 35 without one.
        if (loop) {
            part.keys = wrapped(part, shift, frames);
        } else {
            for (std::size_t k = 0; k < part.keys.size(); ++k) {
                hz::KeyframeKey& key = part.keys[k];
                key.frame += shift;
                if (key.frame < 0 || key.frame >= frames) {
                    where.key = int(k);
                    where.fail(
                        fmt::format("shifted by {} it falls on frame {}, outside frames 0 to {} (an animation "
                                    "that loops wraps it round instead)",
                                    shift, key.frame, frames - 1));
                }
            }
        }
        out.push_back(std::move(part));
    }
    return out;
}

// Reads a part as written and leaves its shift and copies for expand to apply. Until the name is
// read, messages use the "#index" label that the caller put in `where`.
PartSource readPart(const Object& object, const Defaults& defaults, int frames, const SheetsByImage& sheets,
                    Where where) {
    onlyKnown(object, {"name", "image", "blend", "shift", "keys", "copies"}, where);
    PartSource source;
    const picojson::value* name = field(object, "name");
    if (!name) where.fail("a part has no \"name\"");
    source.part.name = text(*name, where, "the name");
    where.part = source.part.name;
    if (const picojson::value* image = field(object, "image")) {
        source.part.image = text(*image, where, "the image");
    } else if (defaults.image.empty()) {
        where.fail("it names no \"image\" and the file gives none");
    } else {
        source.part.image = defaults.image;
    }
    // Must come before readKeys, since cutOf looks the image up without a check of its own.
    if (!sheets.contains(source.part.image))
        where.fail(fmt::format("no sheet makes the image \"{}\"", source.part.image));
    if (const picojson::value* blend = field(object, "blend")) {
        const std::string mode = text(*blend, where, "the blend");
        if (mode != "normal" && mode != "add") where.fail(fmt::format("the blend \"{}\" is not normal or add", mode));
        source.part.additive = mode == "add";
    }
    if (const picojson::value* shift = field(object, "shift"))
        source.shift = integer(*shift, where, "the shift", -hz::KeyframeData::kMaxFrames, hz::KeyframeData::kMaxFrames);
    const picojson::value* keys = field(object, "keys");
    if (!keys) where.fail("it has no \"keys\"");
    source.part.keys = readKeys(list(*keys, where, "the keys"), source.part.image, frames, sheets, where);
    if (const picojson::value* copies = field(object, "copies")) {
        const picojson::array& items = list(*copies, where, "the copies");
        // Refused because expand takes an empty list to mean no copies at all, and would play the
        // part once.
        if (items.empty()) where.fail("its copies are an empty list");
        for (std::size_t i = 0; i < items.size(); ++i) {
            Where at = where;
            at.copy = int(i);
            source.copies.push_back(readCopy(asObject(items[i], at, "a copy"), at));
        }
    }
    return source;
}

// Overwrites only the fields that `object` gives and leaves the rest as they were. It runs first
// on the file and then on each animation, which is how the nearer value wins.
void readDefaults(const Object& object, Defaults& defaults, const Where& where) {
    if (const picojson::value* image = field(object, "image")) defaults.image = text(*image, where, "the image");
    if (const picojson::value* fps = field(object, "fps")) {
        defaults.fps = number(*fps, where, "the fps");
        // Written as a negated condition, so that anything not plainly inside the range fails. The
        // upper limit itself is allowed.
        if (!(defaults.fps > 0 && defaults.fps <= hz::KeyframeData::kMaxFps))
            where.fail(fmt::format("the fps is not above 0 and at most {}", hz::KeyframeData::kMaxFps));
    }
    if (const picojson::value* size = field(object, "size")) {
        const std::vector<double> n = numbers(*size, 2, where, "the size");
        if (n[0] <= 0 || n[1] <= 0) where.fail("the size is not a size");
        defaults.size = hz::Size(float(n[0]), float(n[1]));
    }
}

// `defaults` is a copy on purpose of scope: what one animation overrides does not carry over to
// the next in the file.
hz::KeyframeAnimation readAnimation(const Object& object, Defaults defaults, const SheetsByImage& sheets, Where where) {
    onlyKnown(object, {"name", "fps", "frames", "size", "loop", "image", "parts"}, where);
    const picojson::value* name = field(object, "name");
    if (!name) where.fail("an animation has no \"name\"");
    hz::KeyframeAnimation animation;
    animation.name = text(*name, where, "the name");
    where.animation = animation.name;
    readDefaults(object, defaults, where);
    animation.fps = float(defaults.fps);
    if (!defaults.size) where.fail("it has no \"size\" and the file gives none");
    animation.size = *defaults.size;
    const picojson::value* frames = field(object, "frames");
    if (!frames) where.fail("it has no \"frames\"");
    // Needed before the parts are read, because key frames are checked against it and shifts wrap
    // round it.
    animation.frames = integer(*frames, where, "the frames", 1, hz::KeyframeData::kMaxFrames);
    // Decides only how expand places shifted keys; it is not stored in the animation.
    bool loop = false;
    if (const picojson::value* flag = field(object, "loop")) {
        if (!flag->is<bool>()) where.fail("\"loop\" is not true or false");
        loop = flag->get<bool>();
    }
    const picojson::value* parts = field(object, "parts");
    if (!parts) where.fail("it has no \"parts\"");
    const picojson::array& items = list(*parts, where, "the parts");
    if (items.empty()) where.fail("it has no parts");
    std::set<std::string> names;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Where at = where;
        // Stands in until the part's name is known, so that a fault in an unnamed part can still
        // be found.
        at.part = fmt::format("#{}", i);
        PartSource source = readPart(asObject(items[i], at, "a part"), defaults, animation.frames, sheets, at);
        at.part = source.part.name;
        // Compares the names as written in the source, before expand numbers the copies.
        if (!names.insert(source.part.name).second) at.fail("two parts have this name");
        for (hz::KeyframePart& part : expand(source, animation.frames, loop, at))
            animation.parts.push_back(std::move(part));
    }
    return animation;
}

// The name becomes part of an output path, so only ASCII letters, digits, '_' and '-' pass; the
// explicit ranges do not depend on the locale.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

// Maps each image name to the sheet that makes it. The pointers lead into `sheets`, so that vector
// must outlive the map and stay unchanged meanwhile.
SheetsByImage sheetsByImage(const std::vector<RenderedSheet>& sheets) {
    SheetsByImage out;
    for (const RenderedSheet& rendered : sheets) {
        if (rendered.png.empty()) continue;  // refused: its fault is listed already
        const Sheet& sheet = rendered.sheet;
        std::vector<std::string> places = sheet.alsoIn;
        // A sheet is also found under the folder its source lies in, besides the places it lists.
        places.push_back(sheet.source.parent_path().filename().string());
        const std::string file = sheet.source.stem().string() + ".png";
        // Images of "package" go by their bare file name and others carry their folder: a source
        // with stem "spark" is "spark.png" in package and "fx/spark.png" in fx. If two sheets
        // claim one name, the later one wins.
        for (const std::string& place : places) out[place == "package" ? file : place + "/" + file] = &sheet;
    }
    return out;
}

// Throws PackError at the first fault, so a caller gets either the whole file's animations or none
// of them.
hz::KeyframeData readAnimationSource(const fs::path& source, const SheetsByImage& sheets) {
    Where where;
    where.file = source.string();
    const picojson::value root = md::readSource(source);
    const Object& object = asObject(root, where, "the file");
    onlyKnown(object, {"image", "fps", "size", "animations"}, where);
    Defaults defaults;
    readDefaults(object, defaults, where);
    const picojson::value* animations = field(object, "animations");
    if (!animations) where.fail("it has no \"animations\"");
    const picojson::array& items = list(*animations, where, "the animations");
    if (items.empty()) where.fail("it has no animations");
    hz::KeyframeData data;
    for (std::size_t i = 0; i < items.size(); ++i) {
        hz::KeyframeAnimation animation =
            readAnimation(asObject(items[i], where, "an animation"), defaults, sheets, where);
        // Checked before the animation is added, since find would otherwise meet the animation
        // itself.
        if (data.find(animation.name)) where.fail(fmt::format("two animations are named \"{}\"", animation.name));
        data.animations.push_back(std::move(animation));
    }
    return data;
}

// The path is relative to the package folder; addAnimations puts "package/" in front for the
// output.
std::string animationPath(const std::string& name) { return fmt::format("spriteAnime/{}.ssbp", name); }

// Having no animations folder is not a fault and adds nothing. A source that fails adds one
// message to `faults` and no output, and the remaining sources are still read.
void addAnimations(const fs::path& content, const std::vector<RenderedSheet>& sheets,
                   std::map<std::string, std::string>& outputs, std::vector<std::string>& faults) {
    const fs::path folder = content / "animations";
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") sources.push_back(entry.path());
    }
    // A directory is listed in no fixed order; sorting keeps the order of the faults the same from
    // run to run.
    std::sort(sources.begin(), sources.end());
    const SheetsByImage images = sheetsByImage(sheets);
    for (const fs::path& source : sources) {
        const std::string name = source.stem().string();
        if (!isPlainName(name)) {
            faults.push_back(
                fmt::format("{}: an animation file is named with letters, digits, '_' and '-'", source.string()));
            continue;
        }
        try {
            const hz::KeyframeData data = readAnimationSource(source, images);
            std::string why;
            const std::vector<std::uint8_t> bytes = data.serialise(why);
            // An empty result is how serialise reports failure, with its reason in `why`. Throwing
            // here sends it down the same path as a reading fault.
            if (bytes.empty()) throw PackError(fmt::format("{}: {}", source.string(), why));
            // For example, content/animations/win.json is stored as package/spriteAnime/win.ssbp.
            outputs["package/" + animationPath(name)] = std::string(bytes.begin(), bytes.end());
        } catch (const PackError& error) {
            faults.push_back(error.what());
        }
    }
}

}  // namespace pack
