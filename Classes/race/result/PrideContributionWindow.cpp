/*
 * Builds the window once in init and then brings both ways of sharing, the menu buttons and the
 * touches released on a plate, together in share(). The touch listener made at the end of init is
 * removed in the destructor. A share is counted in one of two places: by the launcher, or by the
 * counter if one has been set. The Twitter text is the Facebook text with a line of hashtags
 * added.
 */
#include "race/result/PrideContributionWindow.h"

#include <fmt/format.h>

#include "BuildSettings.h"
#include "data/backend/NativeLauncher.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kResultSheet = "hz_sys_07.png";
// The first gap takes the score and the second the store link, so the arguments in facebookText
// must keep this order.
constexpr const char* kHead = "アプリ【ヒバリ坂 ころころランナーズ】で、スコア：{}点を達成しました！\n{}";
}  // namespace

PrideContributionWindow* PrideContributionWindow::create(Callback closeCallback, int score) {
    return hz::create<PrideContributionWindow>(std::move(closeCallback), score);
}

PrideContributionWindow::~PrideContributionWindow() { removeTouchListener(_touchListener); }

std::string PrideContributionWindow::facebookText(int score) {
    return fmt::format(kHead, score, build_settings::kStoreLink);
}

std::string PrideContributionWindow::twitterText(int score) { return facebookText(score) + "\n#ヒバころ #ヒバリ坂"; }

bool PrideContributionWindow::init(Callback closeCallback, int score) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _score = score;
    hz::Layer* content = addSlideInContent(*this, getLocalZOrder());
    const float cy = screenCentre().y;
    addPanel(*content, {320, 250}, {160, cy + 35});
    addLabel(*content, "みんなに記録を自慢しよう！", 28, {160, cy + 100});
    _facebookPlate = addPicture(*content, kResultSheet, {0, 80, 472, 80}, {160, cy + 30});
    _twitterPlate = addPicture(*content, kResultSheet, {0, 0, 472, 80}, {160, cy - 30});
    // Anchored at the right edge, both captions end at x 190, though their sheet areas are 160 and
    // 120 wide.
    addPicture(*content, kResultSheet, {736, 120, 160, 32}, {190, cy + 30})->setAnchorPoint({1, 0.5f});
    addPicture(*content, kResultSheet, {904, 120, 120, 32}, {190, cy - 30})->setAnchorPoint({1, 0.5f});
    addPicture(*content, "ch_sd_001.png", {512, 768, 256, 256}, {-5, cy - 60})->setAnchorPoint({0, 0});
    hz::Menu* menu = addMenu(*content);
    addButton(*menu, skin::kSkin2, skin::kCloseCross,
              [this](hz::Node*) {
                  playCloseSound();
                  // Nothing here takes the window down: that is left to the callback, and without
                  // one the button only plays its sound.
                  if (_closeCallback) _closeCallback();
              },
              {298, cy + 160});
    addButton(*menu, "hz_sys_03.png", {760, 320, 80, 80}, [this](hz::Node*) { share(true); }, {245, cy - 15});
    addButton(*menu, "hz_sys_03.png", {680, 320, 80, 80}, [this](hz::Node*) { share(false); }, {245, cy + 45});
    _touchListener = addTouchListener(*this);
    return true;
}

// Accepts a touch wherever it lands; which plate is meant is decided by the point of release
// alone.
bool PrideContributionWindow::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void PrideContributionWindow::onTouchMoved(hz::Touch* touch) {
    Global::getInstance()->setTouchPos(touch->getLocation());
}

void PrideContributionWindow::onTouchEnded(hz::Touch* touch) {
    const hz::Vec2 at = touch->getLocation();
    Global::getInstance()->setTouchPos(at);
    // The plates slide in with the content: their boxes are in its space.
    auto hit = [&](hz::Sprite* plate) {
        // The point is converted through the parent, so a plate without one cannot be hit.
        return plate && plate->getParent() &&
               plate->getBoundingBox().contains(plate->getParent()->convertToNodeSpace(at));
    };
    if (hit(_facebookPlate)) share(false);
    if (hit(_twitterPlate)) share(true);
}

void PrideContributionWindow::share(bool twitter) {
    playYesSound();
    // With a counter set, the launcher is told not to count, so one share is never counted in both
    // places. The counter runs only when the launcher reports success.
    const bool count = !_shareCounter;
    const bool shared = twitter ? NativeLauncher::openTwitter(twitterText(_score), count)
                                : NativeLauncher::openFaceBook(facebookText(_score), count);
    if (shared && _shareCounter) _shareCounter();
}
