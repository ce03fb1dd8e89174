/*
 * Shows four gain counters on one panel. values() fixes their order for both the first fill in
 * init and the refresh in setStatus, so row and label always match.
 */
#include "race/windows/AcquisitionWindow.h"

#include <fmt/format.h>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "graphics/Sprite.h"
#include "text/Label.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {

constexpr hz::Rect kPanel{0, 608, 592, 320};

// Albums are counted by their ids, so the same album gained twice counts as two.
std::array<int, 4> values(const STAGE_GAIN_ITEM_STATUS& gains) {
    return {gains.silverCoin, gains.goldCoin, int(gains.bondsAlbumIds.size()), gains.blackMany};
}

}  // namespace

AcquisitionWindow* AcquisitionWindow::create(const STAGE_GAIN_ITEM_STATUS& gains) {
    return hz::create<AcquisitionWindow>(gains);
}

bool AcquisitionWindow::init(const STAGE_GAIN_ITEM_STATUS& gains) {
    if (!Layer::init()) return false;
    const float bottom = visibleOrigin().y;
    hz::Sprite* panel = addPicture(*this, skin::kRaceWindows, kPanel, {160, bottom + 90});
    // The vertical anchor follows the panel, so openAnimation scales around it: a panel at y = 142
    // gives 142 / 568 = 0.25.
    setAnchorPoint({getAnchorPoint().x, panel->getPositionY() / 568.0f});
    setCascadeOpacityEnabled(true);
    const std::array<int, 4> shown = values(gains);
    // The rows lie 28 apart, at bottom + 121, 93, 65 and 37. Numbers are padded to three places;
    // longer ones are shown in full.
    for (std::size_t i = 0; i < 4; ++i)
        _labels[i] = addLabel(*this, fmt::format("{:3d}", shown[i]), 20, {190, bottom + 121 - 28 * float(i)},
                              kWhiteOnBlack, {0.5f, 0.5f}, 800000);
    return true;
}

void AcquisitionWindow::setStatus(const STAGE_GAIN_ITEM_STATUS& gains) {
    for (auto& label : _labels)
        if (!label) return;
    const std::array<int, 4> shown = values(gains);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string text = fmt::format("{:3d}", shown[i]);
        // Unchanged texts are left alone, which spares the label needless work on repeated calls.
        if (_labels[i]->getString() != text) _labels[i]->setString(text);
    }
}

void AcquisitionWindow::openAnimation() {
    setScale(0);
    setOpacity(0);
    runAction(hz::Spawn::create({hz::ScaleTo::create(0.15f, 1.0f), hz::FadeIn::create(0.075f)}));
}
