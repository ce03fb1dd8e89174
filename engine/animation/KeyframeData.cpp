/*
 * Reads and writes sets of keyframe animations as JSON and works out a part's values between its
 * keys. parse goes down from the root through animations, parts and keys; a reader that meets the
 * wrong shape throws a Fault, which parse catches and hands back as text in why. validate then
 * checks the rules on the values themselves. serialise runs the same check before it writes, so
 * both directions keep to one set of rules. valuesAt relies on one of these, that the keys of a
 * part are in strictly ascending frames.
 */
#include "animation/KeyframeData.h"

#include <fmt/format.h>
#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/Json.h"

namespace hz {
namespace {

// The reader's faults travel as this, to be caught once at the top.
struct Fault {
    std::string why;
};

// Does not return, so a reader can use its value straight after the check.
[[noreturn]] void fail(std::string why) { throw Fault{std::move(why)}; }

// Returns a reference into the parsed tree, valid while parse's root lives; what is kept must be
// copied out, as the readers below do.
const picojson::object& asObject(const picojson::value& value, std::string_view what) {
    if (!value.is<picojson::object>()) fail(fmt::format("{} is not an object", what));
    return value.get<picojson::object>();
}

const picojson::array& asArray(const picojson::value& value, std::string_view what) {
    if (!value.is<picojson::array>()) fail(fmt::format("{} is not a list", what));
    return value.get<picojson::array>();
}

double asNumber(const picojson::value& value, std::string_view what) {
    if (!value.is<double>()) fail(fmt::format("{} is not a number", what));
    return value.get<double>();
}

// Null means that the field is absent. A field that is there with a JSON null is found, and then
// fails the type check of whichever reader it is passed to.
const picojson::value* field(const picojson::object& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// For fields that have no default; where goes into the message alone.
const picojson::value& required(const picojson::object& object, const char* key, std::string_view where) {
    const picojson::value* value = field(object, key);
    if (!value) fail(fmt::format("{} has no \"{}\"", where, key));
    return *value;
}

std::string asText(const picojson::value& value, std::string_view what) {
    if (!value.is<std::string>()) fail(fmt::format("{} is not text", what));
    return value.get<std::string>();
}

// A float that the file gives as a number; the range is checked by validate.
float asFloat(const picojson::value& value, std::string_view what) { return static_cast<float>(asNumber(value, what)); }

// The limits are inclusive and are tested while the number is still a double, because casting one
// that does not fit an int is undefined. The floor test turns away 2.5, for example.
int asInteger(const picojson::value& value, std::string_view what, double low, double high) {
    double number = asNumber(value, what);
    if (number != std::floor(number) || number < low || number > high)
        fail(fmt::format("{} is not a whole number from {} to {}", what, low, high));
    return static_cast<int>(number);
}

std::vector<float> asFloats(const picojson::value& value, std::size_t count, std::string_view what) {
    const picojson::array& list = asArray(value, what);
    // The count must match exactly, so callers can index the result without a test of their own.
    if (list.size() != count) fail(fmt::format("{} does not have {} numbers", what, count));
    std::vector<float> numbers;
    for (const picojson::value& item : list) numbers.push_back(asFloat(item, what));
    return numbers;
}

std::uint8_t asByte(const picojson::value& value, std::string_view what) {
    return static_cast<std::uint8_t>(asInteger(value, what, 0, 255));
}

// Reads the fields a key gives over `values`, which hold the key before it.
void readValues(const picojson::object& key, KeyframeValues& values, bool first, std::string_view where) {
    // A later key without a cut keeps the one already in values; the first key has none to
    // inherit, so there it is an error.
    if (const picojson::value* cut = field(key, "cut")) {
        // The order is that of writeKey: origin x and y, then width and height.
        auto n = asFloats(*cut, 4, fmt::format("the cut of {}", where));
        values.cut = Rect(n[0], n[1], n[2], n[3]);
    } else if (first) {
        fail(fmt::format("{} is a first key without a cut", where));
    }
    if (const picojson::value* position = field(key, "position")) {
        auto n = asFloats(*position, 2, fmt::format("the position of {}", where));
        values.position = Vec2(n[0], n[1]);
    }
    if (const picojson::value* scale = field(key, "scale")) {
        auto n = asFloats(*scale, 2, fmt::format("the scale of {}", where));
        values.scaleX = n[0];
        values.scaleY = n[1];
    }
    if (const picojson::value* rotation = field(key, "rotation"))
        values.rotation = asFloat(*rotation, fmt::format("the rotation of {}", where));
    if (const picojson::value* opacity = field(key, "opacity"))
        values.opacity = asByte(*opacity, fmt::format("the opacity of {}", where));
    if (const picojson::value* color = field(key, "color")) {
        const std::string what = fmt::format("the colour of {}", where);
        // Read item by item and not with asFloats, so that a channel must be a whole number from 0
        // to 255.
        const picojson::array& list = asArray(*color, what);
        if (list.size() != 3) fail(fmt::format("{} does not have 3 numbers", what));
        values.color = {asByte(list[0], what), asByte(list[1], what), asByte(list[2], what)};
    }
}

KeyframePart readPart(const picojson::value& value, std::string_view where) {
    const picojson::object& object = asObject(value, where);
    KeyframePart part;
    // The name may be missing, while an image and a list of keys may not.
    if (const picojson::value* name = field(object, "name")) part.name = asText(*name, fmt::format("{}'s name", where));
    part.image = asText(required(object, "image", where), fmt::format("{}'s image", where));
    if (const picojson::value* blend = field(object, "blend")) {
        std::string mode = asText(*blend, fmt::format("{}'s blend", where));
        // An unknown mode is an error and is not taken as normal, since the part keeps a single
        // flag that could not record it.
        if (mode != "normal" && mode != "add") fail(fmt::format("{} has the unknown blend \"{}\"", where, mode));
        part.additive = mode == "add";
    }
    // Lives outside the loop so that a key inherits what it leaves out. If key 0 gives opacity 100
    // and key 1 gives just a position, key 1 has opacity 100 as well.
    KeyframeValues values;
    const picojson::array& keys = asArray(required(object, "keys", where), fmt::format("{}'s keys", where));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyWhere = fmt::format("key {} of {}", i, where);
        const picojson::object& key = asObject(keys[i], keyWhere);
        KeyframeKey read;
        // A coarse limit, as the animation's own length is not known here; validate compares the
        // frame with it later.
        read.frame = asInteger(required(key, "frame", keyWhere), fmt::format("the frame of {}", keyWhere), 0,
                               KeyframeData::kMaxFrames);
        readValues(key, values, i == 0, keyWhere);
        // Stores the complete set in the key, so valuesAt needs no more than the two keys around a
        // frame.
        read.values = values;
        part.keys.push_back(read);
    }
    return part;
}

KeyframeAnimation readAnimation(const picojson::value& value, std::size_t index) {
    const std::string where = fmt::format("animation {}", index);
    const picojson::object& object = asObject(value, where);
    KeyframeAnimation animation;
    animation.name = asText(required(object, "name", where), fmt::format("the name of {}", where));
    // Messages use the index until the name has been read, and the name from here on.
    const std::string named = fmt::format("animation \"{}\"", animation.name);
    // Only the type is checked here; validate checks the range.
    animation.fps = asFloat(required(object, "fps", named), fmt::format("the fps of {}", named));
    animation.frames = asInteger(required(object, "frames", named), fmt::format("the frames of {}", named), 1,
                                 KeyframeData::kMaxFrames);
    if (const picojson::value* size = field(object, "size")) {
        auto n = asFloats(*size, 2, fmt::format("the size of {}", named));
        animation.size = Size(n[0], n[1]);
    }
    const picojson::array& parts = asArray(required(object, "parts", named), fmt::format("the parts of {}", named));
    for (std::size_t i = 0; i < parts.size(); ++i)
        animation.parts.push_back(readPart(parts[i], fmt::format("part {} of {}", i, named)));
    return animation;
}

// Guards against numbers that fit a double but not a float, such as 1e300, which can arrive here
// as infinity.
bool finite(float value) { return std::isfinite(value); }

// The rules a set must keep beyond the shape of its JSON; empty when it keeps them.
std::string validate(const KeyframeData& data) {
    // The views point into the names held by data, which stays unchanged while this set exists.
    std::set<std::string_view> names;
    for (const KeyframeAnimation& animation : data.animations) {
        const std::string named = fmt::format("animation \"{}\"", animation.name);
        if (animation.name.empty()) return "an animation has no name";
        if (!names.insert(animation.name).second) return fmt::format("{} is there twice", named);
        // Written as a negated range so that a NaN is refused too: its comparisons are false,
        // whereas a test for fps <= 0 would let it through.
        if (!(animation.fps > 0 && animation.fps <= KeyframeData::kMaxFps))
            return fmt::format("the fps of {} is not above 0 and at most {}", named, KeyframeData::kMaxFps);
        // parse has already checked this, but serialise can be given data that was never read from
        // a file.
        if (animation.frames < 1 || animation.frames > KeyframeData::kMaxFrames)
            return fmt::format("the frames of {} are not from 1 to {}", named, KeyframeData::kMaxFrames);
        if (!finite(animation.size.width) || !finite(animation.size.height) || animation.size.width < 0 ||
            animation.size.height < 0)
            return fmt::format("the size of {} is not a size", named);
        for (std::size_t p = 0; p < animation.parts.size(); ++p) {
            const KeyframePart& part = animation.parts[p];
            const std::string where = fmt::format("part {} of {}", p, named);
            if (part.image.empty()) return fmt::format("{} has no image", where);
            if (part.keys.empty()) return fmt::format("{} has no keys", where);
            // Starting at -1 lets the first key be at frame 0 and refuses a negative one.
            int previous = -1;
            for (const KeyframeKey& key : part.keys) {
                // Equal frames are refused along with descending ones: 0, 5, 5 fails at the third
                // key. valuesAt divides by the distance between neighbours, which must not be 0.
                if (key.frame <= previous) return fmt::format("the keys of {} are not in ascending frames", where);
                // Frames count from 0, so with 10 frames a key at 9 is accepted and one at 10 is
                // not.
                if (key.frame >= animation.frames)
                    return fmt::format("{} has a key at frame {}, past its last frame", where, key.frame);
                previous = key.frame;
                const KeyframeValues& v = key.values;
                for (float number : {v.cut.origin.x, v.cut.origin.y, v.cut.size.width, v.cut.size.height, v.position.x,
                                     v.position.y, v.scaleX, v.scaleY, v.rotation})
                    if (!finite(number))
                        return fmt::format("{} has a key at frame {} with a number too large", where, key.frame);
                // A width or height of 0 is allowed.
                if (v.cut.size.width < 0 || v.cut.size.height < 0)
                    return fmt::format("{} has a key at frame {} with a negative cut", where, key.frame);
            }
        }
    }
    // An empty text is the sign that the rules are kept; both callers test for it.
    return {};
}

picojson::value numbers(std::initializer_list<double> list) {
    picojson::array array;
    for (double number : list) array.emplace_back(number);
    return picojson::value(std::move(array));
}

// Writes the fields in full, even where they equal the key before, so reading them back does not
// depend on inheritance.
picojson::value writeKey(const KeyframeKey& key) {
    const KeyframeValues& v = key.values;
    picojson::object object;
    object["frame"] = picojson::value(double(key.frame));
    object["cut"] = numbers({v.cut.origin.x, v.cut.origin.y, v.cut.size.width, v.cut.size.height});
    object["position"] = numbers({v.position.x, v.position.y});
    object["scale"] = numbers({v.scaleX, v.scaleY});
    object["rotation"] = picojson::value(double(v.rotation));
    object["opacity"] = picojson::value(double(v.opacity));
    // The casts are needed because an integer variable in a braced list of doubles is a narrowing
    // conversion, which does not compile; the floats above widen without one.
    object["color"] = numbers({double(v.color.r), double(v.color.g), double(v.color.b)});
    return picojson::value(std::move(object));
}

picojson::value writeAnimation(const KeyframeAnimation& animation) {
    picojson::array parts;
    for (const KeyframePart& part : animation.parts) {
        picojson::array keys;
        for (const KeyframeKey& key : part.keys) keys.push_back(writeKey(key));
        picojson::object object;
        // Written even when empty, which reads back as the same empty name.
        object["name"] = picojson::value(part.name);
        object["image"] = picojson::value(part.image);
        object["blend"] = picojson::value(part.additive ? "add" : "normal");
        object["keys"] = picojson::value(std::move(keys));
        parts.emplace_back(std::move(object));
    }
    picojson::object object;
    object["name"] = picojson::value(animation.name);
    object["fps"] = picojson::value(double(animation.fps));
    object["frames"] = picojson::value(double(animation.frames));
    object["size"] = numbers({animation.size.width, animation.size.height});
    object["parts"] = picojson::value(std::move(parts));
    return picojson::value(std::move(object));
}

float mix(float a, float b, float u) { return a + (b - a) * u; }

// Rounds to the nearest value, so 10 to 20 at u = 0.25 is 12.5 and becomes 13. The clamp keeps the
// result within a byte before the cast.
std::uint8_t mixByte(std::uint8_t a, std::uint8_t b, float u) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(mix(float(a), float(b), u), 0.0f, 255.0f)));
}

}  // namespace

// Needs keys in ascending frames, since it finds its place by binary search. With keys at 0 and
// 10, frame 4 lies between them with u = 0.4, so a position going from 0 to 50 is at 20.
std::optional<KeyframeValues> KeyframePart::valuesAt(float frame) const {
    // The last key at or before the frame.
    auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                  [](float f, const KeyframeKey& key) { return f < float(key.frame); });
    // Before the first key the part has no values; a part without keys ends here as well.
    if (after == keys.begin()) return std::nullopt;
    const KeyframeKey& from = *(after - 1);
    // After the last key its values hold. Exactly on a key its own values are returned, free of
    // rounding.
    if (after == keys.end() || frame == float(from.frame)) return from.values;
    const KeyframeKey& to = *after;
    // Strictly ascending frames make the divisor at least 1.
    const float u = (frame - float(from.frame)) / float(to.frame - from.frame);
    const KeyframeValues& a = from.values;
    const KeyframeValues& b = to.values;
    KeyframeValues v;
    // The cut is not mixed but switches at the next key, since a rectangle between two cuts would
    // show parts of both pictures.
    v.cut = a.cut;
    v.position = Vec2(mix(a.position.x, b.position.x, u), mix(a.position.y, b.position.y, u));
    v.scaleX = mix(a.scaleX, b.scaleX, u);
    v.scaleY = mix(a.scaleY, b.scaleY, u);
    // Mixed as a plain number: from 350 to 10 it passes 180 at u = 0.5.
    v.rotation = mix(a.rotation, b.rotation, u);
    v.opacity = mixByte(a.opacity, b.opacity, u);
    v.color = {mixByte(a.color.r, b.color.r, u), mixByte(a.color.g, b.color.g, u), mixByte(a.color.b, b.color.b, u)};
    return v;
}

// The pointer leads into the animations vector and is good until that vector changes. Names are
// compared exactly, and the first match wins.
const KeyframeAnimation* KeyframeData::find(std::string_view name) const {
    for (const KeyframeAnimation& animation : animations)
        if (animation.name == name) return &animation;
    return nullptr;
}

std::optional<KeyframeData> KeyframeData::parse(const std::uint8_t* bytes, std::size_t size, std::string& why) {
    why.clear();
    KeyframeData data;
    try {
        // root must outlive the references taken from it below, while data holds copies and can
        // leave the block.
        picojson::value root;
        JsonRead read = parseJson(std::string_view(reinterpret_cast<const char*>(bytes), size), root);
        if (!read.ok()) fail("not JSON: " + read.error);
        const picojson::object& object = asObject(root, "the file");
        // Checked before the version and the rest, so a file of another kind is reported as such
        // and not by some missing field.
        const picojson::value* format = field(object, "format");
        if (!format || !format->is<std::string>() || format->get<std::string>() != kFormat)
            fail(fmt::format("not a \"{}\" file", kFormat));
        // 1e9 fits an int, so a version up to that gets the clearer message below and not one
        // about the range.
        const int version = asInteger(required(object, "version", "the file"), "the version", 0, 1e9);
        if (version != kVersion) fail(fmt::format("version {} is not the version {} read here", version, kVersion));
        const picojson::array& list = asArray(required(object, "animations", "the file"), "the animations");
        for (std::size_t i = 0; i < list.size(); ++i) data.animations.push_back(readAnimation(list[i], i));
    } catch (const Fault& fault) {
        // Faults alone are caught; anything else, such as running out of memory, passes on to the
        // caller.
        why = fault.why;
        return std::nullopt;
    }
    // Runs on the complete set, since rules such as unique names span several animations. On
    // success it leaves why empty.
    why = validate(data);
    if (!why.empty()) return std::nullopt;
    return data;
}

std::vector<std::uint8_t> KeyframeData::serialise(std::string& why) const {
    // Refuses data that parse would turn down, so an invalid set gives no bytes and a reason in
    // why.
    why = validate(*this);
    if (!why.empty()) return {};
    picojson::array list;
    for (const KeyframeAnimation& animation : animations) list.push_back(writeAnimation(animation));
    picojson::object root;
    root["format"] = picojson::value(kFormat);
    root["version"] = picojson::value(double(kVersion));
    root["animations"] = picojson::value(std::move(list));
    // picojson keeps the fields of an object in a std::map, so the text lists them alphabetically,
    // whatever order they were set in.
    const std::string text = picojson::value(std::move(root)).serialize();
    // Copies the characters alone, without a terminating zero.
    return {text.begin(), text.end()};
}

}  // namespace hz
