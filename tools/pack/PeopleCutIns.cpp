/*
 * Builds the three cut-ins as keyframe data; nothing is drawn here. faceOff and screenCutIn each
 * list parts, and a part is one cut of the sheet with its keys. track turns short lists of changes
 * into full keyframes, while streak and band work out theirs by rule. Parts are drawn in the order
 * they are pushed, so a later part covers an earlier one. Positions are measured from the middle
 * of the picture to the middle of the cut, with y growing upwards.
 */
#include "PeopleCutIns.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "PeopleArt.h"

namespace pack::people {

namespace {

// Key frames below count at this rate: 33 frames last 1.1 seconds, 24 last 0.8.
constexpr float kFps = 30;

// What a key changes; the rest carries over from the key before it.
struct Key {
    int frame = 0;
    // Empty means unchanged, which keeps zero usable as a value: an alpha of 0 hides the part, a
    // missing alpha keeps the last one.
    std::optional<hz::Vec2> at = {};
    std::optional<hz::Vec2> scale = {};
    std::optional<int> alpha = {};
    std::optional<float> turn = {};
};

hz::Rect rectOf(const Cut& cut) { return hz::Rect(float(cut.x), float(cut.y), float(cut.width), float(cut.height)); }

// Every keyframe stored is a complete set of values: `values` lives across the loop and a key
// overwrites only what it names. Keys {0, alpha 0} and {3, alpha 255} therefore share one position
// and scale. Whatever the first key leaves out starts at the default of KeyframeValues. Keys are
// stored in the order given, so list them by rising frame.
hz::KeyframePart track(const std::string& name, const std::string& sheet, const Cut& cut, bool additive,
                       std::initializer_list<Key> keys) {
    hz::KeyframePart part;
    part.name = name;
    part.image = sheet;
    part.additive = additive;
    hz::KeyframeValues values;
    values.cut = rectOf(cut);
    for (const Key& key : keys) {
        if (key.at) values.position = *key.at;
        if (key.scale) {
            values.scaleX = key.scale->x;
            values.scaleY = key.scale->y;
        }
        // Alpha must stay within 0 to 255, as the cast would wrap 256 round to 0.
        if (key.alpha) values.opacity = static_cast<std::uint8_t>(*key.alpha);
        if (key.turn) values.rotation = *key.turn;
        part.keys.push_back({key.frame, values});
    }
    return part;
}

// A speed streak that crosses the screen at height y from `from` to -`from`
// every 8 frames from `first` to `last`, hidden while it goes back.
hz::KeyframePart streak(const std::string& sheet, float y, float from, int first, int last) {
    // The empty key list makes track fill in only name, sheet and blending; the keys are added
    // below.
    hz::KeyframePart part = track("streak", sheet, cutin::kStreak, false, {});
    hz::KeyframeValues values;
    values.cut = rectOf(cutin::kStreak);
    values.scaleX = from > 0 ? -2.2f : 2.2f;  // the bright end leads
    auto add = [&](int frame, float x, int alpha) {
        values.position = hz::Vec2(x, y);
        values.opacity = static_cast<std::uint8_t>(alpha);
        part.keys.push_back({frame, values});
    };
    // A crossing takes 6 frames and is added only if it ends by `last`. With first 2 and last 26
    // the starts are 2, 10 and 18; 26 would end at 32 and is dropped. The two frames between
    // crossings have alpha 0 at both ends, which hides the jump back.
    for (int start = first; start + 6 <= last; start += 8) {
        add(start, from, 0);
        add(start + 1, from * 0.8f, 220);
        add(start + 5, -from * 0.8f, 220);
        add(start + 6, -from, 0);
    }
    return part;
}

// The band and its lower edge open from nothing, hold, and close; the edge
// is drawn again over the bust so that the bust's cut-off foot stays hidden.
std::pair<hz::KeyframePart, hz::KeyframePart> band(const std::string& sheet, float y, int close, int end) {
    const float sx = 1.3f, sy = 1.7f;
    const Cut edge{"band_edge", cutin::kBand.x, cutin::kBand.y + cutin::kBand.height - 20, cutin::kBand.width, 20};
    // The strip is the lowest 20 pixels of the band, so its middle lies 128 - 10 = 118 sheet
    // pixels under the band's, times the vertical scale. For y = 40 that gives 40 - 200.6 =
    // -160.6.
    const float edgeY = y - (cutin::kBand.height / 2.0f - 10) * sy;
    // The key at `close` repeats the open state. Without it the band would start shrinking right
    // after frame 4.
    hz::KeyframePart body = track("band", sheet, cutin::kBand, false,
                                  {{.frame = 0, .at = hz::Vec2(0, y), .scale = hz::Vec2(sx, 0)},
                                   {.frame = 4, .scale = hz::Vec2(sx, sy)},
                                   {.frame = close, .alpha = 255},
                                   {.frame = end, .scale = hz::Vec2(sx, 0), .alpha = 0}});
    hz::KeyframePart lower = track("band_edge", sheet, edge, false,
                                   {{.frame = 0, .at = hz::Vec2(0, y), .scale = hz::Vec2(sx, 0)},
                                    {.frame = 4, .at = hz::Vec2(0, edgeY), .scale = hz::Vec2(sx, sy)},
                                    {.frame = close, .alpha = 255},
                                    {.frame = end, .at = hz::Vec2(0, y), .scale = hz::Vec2(sx, 0), .alpha = 0}});
    return {body, lower};
}

// `side` flips x positions only and never a scale of the bust or the words, so the lettering still
// reads right from either side.
hz::KeyframeAnimation screenCutIn(const std::string& name, const std::string& sheet, bool fromRight, const Cut& bust,
                                  const Cut& caption) {
    // From the right the bust ends on the right and the words on the left.
    const float side = fromRight ? 1.0f : -1.0f;
    const int frames = 33, close = 26, end = 31;
    hz::KeyframeAnimation a;
    a.name = name;
    a.fps = kFps;
    a.frames = frames;
    a.size = hz::Size(640, 1136);
    auto [body, lower] = band(sheet, 40, close, end);
    a.parts.push_back(std::move(body));
    // Height and first frame of each streak; the uneven starts keep them from crossing in step.
    const float streaks[][2] = {{-120, 2}, {-40, 5}, {120, 3}, {200, 6}};
    for (const auto& [y, first] : streaks) a.parts.push_back(streak(sheet, y, 380 * side, int(first), close));
    // At scale 0.86 the bust is about 440 wide, so x = 620 and x = -660 both lie outside the
    // 640-wide screen. Its foot is at 50 - 220 = -170, inside the edge strip, which spans -177.6
    // to -143.6. Check this overlap when changing a height or scale here or in band.
    a.parts.push_back(track("bust", sheet, bust, false,
                            // In once the band is open, so that her feet never show below it.
                            {{.frame = 3, .at = hz::Vec2(620 * side, 50), .scale = hz::Vec2(0.86f, 0.86f)},
                             {.frame = 7, .at = hz::Vec2(110 * side, 50)},
                             {.frame = 9, .at = hz::Vec2(130 * side, 50)},
                             {.frame = 25, .at = hz::Vec2(100 * side, 50)},
                             {.frame = end, .at = hz::Vec2(-660 * side, 50)}}));
    // Has to come after the bust, or the strip would lie behind it.
    a.parts.push_back(std::move(lower));
    a.parts.push_back(track("caption", sheet, caption, false,
                            {{.frame = 6, .at = hz::Vec2(-90 * side, -112), .scale = hz::Vec2(1.8f, 1.8f), .alpha = 0},
                             {.frame = 10, .scale = hz::Vec2(0.9f, 0.9f), .alpha = 255},
                             {.frame = close, .at = hz::Vec2(-105 * side, -112)},
                             {.frame = end, .at = hz::Vec2(-220 * side, -112), .alpha = 0}}));
    a.parts.push_back(track("name", sheet, cutin::kName, false,
                            {{.frame = 9, .at = hz::Vec2(-100 * side, 160), .scale = hz::Vec2(0.8f, 0.8f), .alpha = 0},
                             {.frame = 12, .alpha = 255},
                             {.frame = close, .at = hz::Vec2(-112 * side, 160)},
                             {.frame = end, .at = hz::Vec2(-200 * side, 160), .alpha = 0}}));
    // Both sparks have faded out by frame 22, before the band closes at 26, so they need no
    // closing keys.
    a.parts.push_back(track("spark", sheet, cutin::kSpark, true,
                            {{.frame = 10, .at = hz::Vec2(-250 * side, -80), .scale = hz::Vec2(0.2f, 0.2f), .alpha = 0},
                             {.frame = 13, .scale = hz::Vec2(1.2f, 1.2f), .alpha = 255, .turn = 45},
                             {.frame = 18, .scale = hz::Vec2(0.3f, 0.3f), .alpha = 0, .turn = 90}}));
    a.parts.push_back(track("spark", sheet, cutin::kSpark, true,
                            {{.frame = 14, .at = hz::Vec2(230 * side, 250), .scale = hz::Vec2(0.2f, 0.2f), .alpha = 0},
                             {.frame = 17, .scale = hz::Vec2(1.0f, 1.0f), .alpha = 255, .turn = 45},
                             {.frame = 22, .scale = hz::Vec2(0.3f, 0.3f), .alpha = 0, .turn = 90}}));
    return a;
}

hz::KeyframeAnimation faceOff(const std::string& name, const std::string& sheet) {
    hz::KeyframeAnimation a;
    a.name = name;
    a.fps = kFps;
    a.frames = 24;
    a.size = hz::Size(float(cutin::kPanel.width), float(cutin::kPanel.height));
    a.parts.push_back(
        track("panel", sheet, cutin::kPanel, false, {{.frame = 0, .alpha = 0}, {.frame = 3, .alpha = 255}}));
    // Rises past its resting place to -66, drops back to -82 and then drifts until 23, the last of
    // the 24 frames. Nothing fades out at the end.
    a.parts.push_back(track("bust", sheet, cutin::kBust, false,
                            {{.frame = 0, .at = hz::Vec2(0, -380), .scale = hz::Vec2(0.66f, 0.66f)},
                             {.frame = 5, .at = hz::Vec2(0, -66)},
                             {.frame = 7, .at = hz::Vec2(0, -82)},
                             {.frame = 23, .at = hz::Vec2(0, -78)}}));
    a.parts.push_back(track("name", sheet, cutin::kName, false,
                            {{.frame = 4, .at = hz::Vec2(0, -196), .scale = hz::Vec2(0.58f, 0.58f), .alpha = 0},
                             {.frame = 7, .alpha = 255}}));
    a.parts.push_back(track("spark", sheet, cutin::kSpark, true,
                            {{.frame = 6, .at = hz::Vec2(110, 170), .scale = hz::Vec2(0.2f, 0.2f), .alpha = 0},
                             {.frame = 9, .scale = hz::Vec2(1.0f, 1.0f), .alpha = 255, .turn = 45},
                             {.frame = 14, .scale = hz::Vec2(0.2f, 0.2f), .alpha = 0, .turn = 90}}));
    return a;
}

}  // namespace

// All three take their parts from one sheet, so `sheet` must be laid out as namespace cutin says.
hz::KeyframeData cutInAnimations(const std::string& name, const std::string& sheet) {
    hz::KeyframeData data;
    data.animations.push_back(faceOff(name + "_a", sheet));
    data.animations.push_back(screenCutIn(name + "_b", sheet, true, cutin::kBust, cutin::kSkill));
    data.animations.push_back(screenCutIn(name + "_c", sheet, false, cutin::kRival, cutin::kRivalCaption));
    return data;
}

}  // namespace pack::people
