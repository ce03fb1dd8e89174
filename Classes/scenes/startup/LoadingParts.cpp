/*
 * Builds the pieces of a loading screen as free functions without state of their own: the caller
 * passes the parent node and moves the bar or changes the labels through the pointers it gets
 * back. Backdrop, bar and frame are cuts of one sheet, the runners of another. Texts and bar are
 * placed from the visible area, backdrop and runners from the screen centre. The owner lets go of
 * its nodes first and then calls dropIfOnlyCached for each sheet.
 */
#include "scenes/startup/LoadingParts.h"

#include "animation/Actions.h"
#include "core/Random.h"
#include "graphics/ProgressTimer.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"
#include "text/Label.h"
#include "ui/ScreenParts.h"

namespace loading {
namespace {

constexpr hz::Rect kBackdropCut{0, 0, 640, 960};
constexpr float kBackdropScaleY = 0.591667f;  // 960 pixels onto the 568-point window
constexpr hz::Rect kBarFrameCut{640, 0, 384, 64};
// The frame comes out 283 points wide (384 * 0.736979) and the bar 278, 32 and 28 points high,
// which leaves a rim of 2.5 points at the sides and 2 above and below.
constexpr hz::Rect kBarCut{640, 64, 384, 56};
constexpr float kBarFrameScaleX = 0.736979f;
constexpr float kBarScaleX = 0.723958f;
constexpr float kBarScaleY = 0.5f;
constexpr hz::Vec2 kStatusLift{0, 30};
constexpr hz::Vec2 kBarDrop{0, -21};
constexpr float kStatusFontSize = 48;
constexpr float kPercentFontSize = 56;
constexpr TextStyle kBoldOutline{{0, 0, 0, 255}, {255, 255, 255, 255}, 4, hz::TextHAlignment::Center};

constexpr float kStatusFadeIn = 0.6f;
constexpr float kStatusStay = 1.2f;
constexpr float kStatusFadeOut = 0.4f;

// Cuts of the runner sheet and where each stands, counted from the middle of the window.
struct Runner {
    hz::Rect cut;
    // Only y counts from the middle: addHoppingRunners adds x to 0, so 60, 160 and 260 are window
    // positions.
    hz::Vec2 offset;
};
constexpr float kRunnerRow = 130;
constexpr Runner kRunners[] = {
    {{512, 256, 256, 256}, {60, kRunnerRow}}, {{768, 256, 256, 256}, {160, kRunnerRow}},
    {{0, 512, 256, 256}, {260, kRunnerRow}},  {{0, 256, 256, 256}, {60, -kRunnerRow}},
    {{512, 0, 256, 256}, {160, -kRunnerRow}}, {{0, 0, 256, 256}, {260, -kRunnerRow}},
};

// A visible area of 320 by 480 starting at (0, 44) has its centre at (160, 284), which puts the
// status text at y 314 and the bar at 263.
hz::Vec2 visibleCentre() { return visibleOrigin() + hz::Vec2(visibleSize().width / 2, visibleSize().height / 2); }

}  // namespace

hz::Sprite* addBackdrop(hz::Node& parent) {
    hz::Sprite* backdrop = addPicture(parent, kBackdropSheet, kBackdropCut, screenCentre());
    backdrop->setScale(0.5f, kBackdropScaleY);
    return backdrop;
}

hz::Label* addStatusText(hz::Node& parent, std::string_view text) {
    hz::Label* label = addLabel(parent, text, kStatusFontSize, visibleCentre() + kStatusLift, kBoldOutline);
    label->enableShadow();
    label->runAction(hz::RepeatForever::create(hz::Sequence::create(
        {hz::FadeIn::create(kStatusFadeIn), hz::DelayTime::create(kStatusStay), hz::FadeOut::create(kStatusFadeOut)})));
    return label;
}

hz::ProgressTimer* addProgressBar(hz::Node& parent) {
    const hz::Vec2 place = visibleCentre() + kBarDrop;
    hz::Sprite* frame = addPicture(parent, kBackdropSheet, kBarFrameCut, place);
    frame->setScale(kBarFrameScaleX, kBarScaleY);
    hz::ProgressTimer* bar = hz::ProgressTimer::create(createPicture(kBackdropSheet, kBarCut));
    bar->setPercentage(0);
    bar->setScale(kBarScaleX, kBarScaleY);
    bar->setPosition(place);
    parent.addChild(bar);
    return bar;
}

hz::Label* addPercentText(hz::Node& parent) {
    return addLabel(parent, "0%", kPercentFontSize, visibleCentre() + kBarDrop, kBoldOutline);
}

void addHoppingRunners(hz::Node& parent) {
    const hz::Vec2 middle(0, screenCentre().y);
    for (const Runner& runner : kRunners)
        hopOnTheSpot(*addPicture(parent, kRunnerSheet, runner.cut, middle + runner.offset));
}

void dropIfOnlyCached(std::string_view name) {
    hz::TextureCache& cache = hz::TextureCache::get();
    hz::Texture* texture = cache.getTextureForKey(name);
    // A count of 1 is the cache's own reference; a higher one means that something still uses the
    // texture, and it stays.
    if (texture && texture->referenceCount() == 1) cache.removeTexture(texture);
}

}  // namespace loading
