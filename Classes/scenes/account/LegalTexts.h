// The legal texts the game carries built in, and the pieces the two legal
// pages share: their framed window and the frame around the scrolling text.
#pragma once

#include <string>
#include <string_view>

#include "core/Geometry.h"

namespace hz {
class Node;
}  // namespace hz

namespace legal {

extern const std::string_view kTermsOfUseText;
extern const std::string_view kPrivacyPolicyText;
extern const std::string_view kCommercialTransactionsText;

// The 280 x 408 window both pages show, centred on the screen.
void addWindow(hz::Node& page);

// The frame around the scroll view, each part anchored at its lower left
// corner: `corner` is where the middle part starts, `scaleX` how much the
// 480-pixel-wide parts are narrowed.
void addScrollFrame(hz::Node& page, hz::Vec2 corner, float scaleX);
// The height between the frame's top and bottom borders, from `corner` up:
// a scroll view taller than that would draw its text over the top border.
inline constexpr float kScrollFrameHeight = 294;

}  // namespace legal
