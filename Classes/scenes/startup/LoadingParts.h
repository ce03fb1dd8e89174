// What the asset download and the texture-loading screens share: the
// backdrop, the blinking status text, the progress bar in its frame, the
// percentage on it and six runners hopping on the spot. Each helper adds what
// it makes to `parent` and returns it (borrowed: the parent holds it).
#pragma once

#include <string_view>

#include "core/Geometry.h"

namespace hz {
class Label;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace hz

namespace loading {

inline constexpr const char* kBackdropSheet = "hz_sys_10.png";
inline constexpr const char* kRunnerSheet = "ch_sd_001.png";

// The backdrop, filling the window.
hz::Sprite* addBackdrop(hz::Node& parent);
// Black text with a white outline of 4 and a shadow, 30 points above the
// centre of the visible area; it fades in, stays and fades out for ever.
hz::Label* addStatusText(hz::Node& parent, std::string_view text);
// The bar, empty, over its frame, 21 points below the centre of the visible area.
hz::ProgressTimer* addProgressBar(hz::Node& parent);
// "0%" on the bar.
hz::Label* addPercentText(hz::Node& parent);
// Six runners in two rows of three, above and below the middle of the
// window, each hopping right and back with pauses of its own.
void addHoppingRunners(hz::Node& parent);

// Drops the picture from the texture cache when nothing but the cache holds it.
void dropIfOnlyCached(std::string_view name);

}  // namespace loading
