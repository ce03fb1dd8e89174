/*
 * Draws the legal pages' window and builds their text frame from three cuts of one sheet: a
 * stretched middle between two caps.
 */
#include "scenes/account/LegalTexts.h"

#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Size kWindowBody{280, 408};
constexpr hz::Rect kFrameTop{0, 936, 480, 16};
constexpr hz::Rect kFrameMiddle{0, 952, 480, 56};
constexpr hz::Rect kFrameBottom{0, 1008, 480, 16};
// The middle part stands legal::kScrollFrameHeight high; the caps at half
// their height.
constexpr float kFrameHeight = legal::kScrollFrameHeight;
// Half of the cap's 16 pixels, so the lower cap's top edge meets the middle part's bottom.
constexpr float kBottomCapDrop = 8;

hz::Sprite* addFramePart(hz::Node& page, hz::Rect cut, hz::Vec2 corner, float scaleX, float scaleY) {
    hz::Sprite* part = addPicture(page, skin::kFrames, cut, corner, 1.0f);
    // Moves the anchor to the lower left, so that `corner` means that corner and scaling grows the
    // part up and right.
    part->setAnchorPoint(hz::Vec2(0, 0));
    part->setScale(scaleX, scaleY);
    return part;
}
}  // namespace

namespace legal {

void addWindow(hz::Node& page) { addPanel(page, kWindowBody, screenCentre()); }

void addScrollFrame(hz::Node& page, hz::Vec2 corner, float scaleX) {
    addFramePart(page, kFrameTop, corner + hz::Vec2(0, kFrameHeight), scaleX, 0.5f);
    // 294 / 56 stretches the middle 5.25 times.
    addFramePart(page, kFrameMiddle, corner, scaleX, kFrameHeight / kFrameMiddle.size.height);
    addFramePart(page, kFrameBottom, corner - hz::Vec2(0, kBottomCapDrop), scaleX, 0.5f);
}

}  // namespace legal
