/*
 * Builds the notice's one picture when it is created: after the base effect's init succeeds, the
 * draw mode picks between a turned line through the middle of the visible area and an upright mark
 * whose place markPosition works out. The angle has no effect on a mark, nor the direction on a
 * line.
 */
#include "ui/WarningNotice.h"

#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"

namespace {
constexpr const char* kSheet = "system/win_sta_01.png";
constexpr hz::Rect kLineCut{0, 112, 40, 96};
constexpr hz::Rect kMarkCut{132, 65, 40, 45};

// Starts from the visible origin, which need not be zero. With origin (0, 0) and size 320 x 480,
// TOP gives (160, 448) and RIGHT gives (288, 240).
hz::Vec2 markPosition(DISPLAY_DIRECTION direction) {
    hz::Vec2 origin = visibleOrigin();
    hz::Size size = visibleSize();
    float inset = WarningNotice::kMarkInset;
    hz::Vec2 middle{origin.x + size.width / 2, origin.y + size.height / 2};
    switch (direction) {
        case DISPLAY_DIRECTION::TOP:
            return {middle.x, origin.y + size.height - inset};
        case DISPLAY_DIRECTION::BOTTOM:
            return {middle.x, origin.y + inset};
        case DISPLAY_DIRECTION::LEFT:
            return {origin.x + inset, middle.y};
        case DISPLAY_DIRECTION::RIGHT:
            return {origin.x + size.width - inset, middle.y};
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return middle;
}
}  // namespace

WarningNotice* WarningNotice::createWithParam(float angle, DISPLAY_DIRECTION direction, int drawMode) {
    return hz::create<WarningNotice>(angle, direction, drawMode);
}

bool WarningNotice::init(float angle, DISPLAY_DIRECTION direction, int drawMode) {
    if (!Effect::init()) return false;
    if (drawMode == kLine) {
        hz::Vec2 centre = visibleOrigin() + hz::Vec2{visibleSize().width / 2, visibleSize().height / 2};
        hz::Sprite* line = createPicture(kSheet, kLineCut);
        line->setOpacity(128);
        line->setRotation(angle);
        line->setPosition(centre);
        addChild(line, kDrawOrder);
        setLocalZOrder(kDrawOrder);
    } else if (drawMode == kMark) {
        hz::Sprite* mark = createPicture(kSheet, kMarkCut);
        mark->setPosition(markPosition(direction));
        addChild(mark);
    }
    return true;
}
