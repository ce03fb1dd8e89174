// Keyframe animations as data: the format of the animation files
// ("spriteAnime/<name>.ssbp"), their reader and writer, and how a part's keys
// turn into what it shows at a given frame. Nothing here touches GL or the
// scene graph, so the content build can write files with it on its own.
//
// A file holds a data set: named animations in UTF-8 JSON.
//
//   {
//     "format": "hz-keyframes",
//     "version": 1,
//     "animations": [
//       {
//         "name": "start_1",           unique in the file
//         "fps": 30,                   frames a second, above 0
//         "frames": 45,                frames of one play, at least 1
//         "size": [320, 568],          the canvas in points: the player's content size
//         "parts": [                   drawn in this order, the first lowest
//           {
//             "name": "ring",          for whoever reads the file
//             "image": "effect/ring.png",
//                                      the sheet the part is cut from: a bare name is a
//                                      package file, "dir/..." an entry of the
//                                      downloaded archive of "dir"
//             "blend": "add",          optional: "normal" (the default) or "add"
//             "keys": [                at least one, frames ascending, each in [0, frames)
//               {
//                 "frame": 0,
//                 "cut": [x, y, w, h],       pixels of the sheet, y down
//                 "position": [x, y],        points from the canvas centre, y up
//                 "scale": [sx, sy],
//                 "rotation": 0,             degrees, clockwise
//                 "opacity": 255,            0 to 255
//                 "color": [r, g, b]         tint, 0 to 255 each
//               }
//             ]
//           }
//         ]
//       }
//     ]
//   }
//
// A key may leave out any field but "frame"; it then keeps the value of the
// key before it. The first key must give its cut; its other fields default to
// position (0, 0), scale (1, 1), rotation 0, opacity 255 and white. Between
// two keys every value moves linearly with the frame, except the cut, which
// changes at the key that gives it. A part shows nothing before its first key
// and holds its last key to the end of the play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Geometry.h"

namespace hz {

// What a part shows at one moment.
struct KeyframeValues {
    Rect cut;
    Vec2 position;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    std::uint8_t opacity = 255;
    Color3B color = Color3B::kWhite;
    bool operator==(const KeyframeValues&) const = default;
};

struct KeyframeKey {
    int frame = 0;
    KeyframeValues values;
    bool operator==(const KeyframeKey&) const = default;
};

struct KeyframePart {
    std::string name;
    std::string image;
    bool additive = false;
    std::vector<KeyframeKey> keys;

    // The values at `frame` (fractions allowed), or nothing before the first key.
    std::optional<KeyframeValues> valuesAt(float frame) const;
    bool operator==(const KeyframePart&) const = default;
};

struct KeyframeAnimation {
    std::string name;
    float fps = 30;
    int frames = 1;
    Size size;
    std::vector<KeyframePart> parts;

    // Seconds of one play.
    double duration() const { return double(frames) / double(fps); }
    bool operator==(const KeyframeAnimation&) const = default;
};

struct KeyframeData {
    static constexpr const char* kFormat = "hz-keyframes";
    static constexpr int kVersion = 1;
    // Bounds that no sane file comes near; past them the file counts as damaged.
    static constexpr int kMaxFrames = 100000;
    static constexpr float kMaxFps = 1000;

    std::vector<KeyframeAnimation> animations;

    // Null when there is no animation of that name.
    const KeyframeAnimation* find(std::string_view name) const;

    // Reads a file's bytes. Nothing, with `why` set to the first fault found,
    // when they are not a well-formed data set: the whole set is refused.
    static std::optional<KeyframeData> parse(const std::uint8_t* bytes, std::size_t size, std::string& why);
    static std::optional<KeyframeData> parse(const std::vector<std::uint8_t>& bytes, std::string& why) {
        return parse(bytes.data(), bytes.size(), why);
    }
    // Writes every field of every key, so that parse gives back an equal set.
    // Empty, with `why` set, when the set could not be read back (parse's
    // rules are checked first).
    std::vector<std::uint8_t> serialise(std::string& why) const;

    bool operator==(const KeyframeData&) const = default;
};

}  // namespace hz
