// The legal texts the game ships in its package, and the pieces the two
// legal pages share: their framed window and the frame around the scrolling
// text. The texts are plain UTF-8 files under "legal/" in the package.
#pragma once

#include <string>
#include <string_view>

#include "core/Geometry.h"

namespace hz {
class Node;
}  // namespace hz

namespace legal {

inline constexpr const char* kTermsOfUse = "legal/terms_of_use.txt";
inline constexpr const char* kPrivacyPolicy = "legal/privacy_policy.txt";
inline constexpr const char* kCommercialTransactions = "legal/specified_commercial_transactions.txt";

// The text of one of the files above; empty, logged and reported as a
// missing asset, when it cannot be read.
std::string loadText(std::string_view file);

// The 280 x 408 window both pages show, centred on the screen.
void addWindow(hz::Node& page);

// The frame around the scroll view, each part anchored at its lower left
// corner: `corner` is where the middle part starts, `scaleX` how much the
// 480-pixel-wide parts are narrowed.
void addScrollFrame(hz::Node& page, hz::Vec2 corner, float scaleX);

}  // namespace legal
