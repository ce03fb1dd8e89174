// A warning drawn over the race: a grey line across the screen at an angle,
// or a mark at one edge of what the phone shows, pointing out where
// something comes from. It stays until its owner clears it.
#pragma once

#include "ui/Effect.h"

// The edge of the visible area that a warning mark sits at.
enum class DISPLAY_DIRECTION { TOP, BOTTOM, LEFT, RIGHT };

class WarningNotice : public Effect {
public:
    enum DrawMode { kLine = 0, kMark = 1 };
    static constexpr int kDrawOrder = 200000;
    // How far a mark's middle sits inside its edge, in points.
    static constexpr float kMarkInset = 32;

    // `angle` turns the line (degrees, clockwise); `direction` places the
    // mark; another draw mode adds nothing.
    static WarningNotice* createWithParam(float angle, DISPLAY_DIRECTION direction, int drawMode);
    bool init(float angle, DISPLAY_DIRECTION direction, int drawMode);

    std::string describeClass() const override { return "WarningNotice"; }
};
