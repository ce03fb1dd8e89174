/*
 * Fills a layer with a slide-in panel of figures read from the Global singleton while the layer is
 * built, so numbers that change later are not followed. The rows hang on the sliding content node
 * and move with it. Closing is left to the opener: the button plays the sound and runs the stored
 * callback, and nothing here removes the layer.
 */
#include "race/result/StageRecordWindow.h"

#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kResultSheet = "hz_sys_07.png";
}

StageRecordWindow* StageRecordWindow::create(Callback closeCallback) {
    return hz::create<StageRecordWindow>(std::move(closeCallback));
}

bool StageRecordWindow::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    hz::Layer* content = addSlideInContent(*this, getLocalZOrder());
    const float cy = screenCentre().y;
    addPanel(*content, {320, 250}, {160, cy + 35});
    addPicture(*content, kResultSheet, {0, 80, 472, 80}, {160, cy + 100});
    addPicture(*content, kResultSheet, {0, 744, 536, 192}, {160, cy});
    addPicture(*content, "ch_sd_002.png", {768, 0, 256, 256}, {210, cy + 130});
    addPicture(*content, kResultSheet, {568, 120, 160, 32}, {80, cy + 100});
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    // Anchor {1, 0} pins each label's right edge to x 280, so the units line up however many
    // digits a number has.
    auto row = [&](int value, const char* unit, float y) {
        addLabel(*content, Global::numberFormat(value) + unit, 28, {280, cy + y}, right, {1, 0});
    };
    Global* global = Global::getInstance();
    // With no stage record the score row is left out while the totals can still show; the two
    // sources are tested apart.
    if (UserStageInfo* record = global->getStageBringSthItem()->userStageInfo.get())
        row(record->getBestScore(), "点", 24);
    if (MissionManager* missions = global->getUserParam()->getMissionManager()) {
        row(missions->getStagePlayTotal(), "回", 4);
        row(missions->getPickUpGoldCoinTotal(), "枚", -17);
        row(missions->getPickUpSilverCoinTotal(), "枚", -39);
    }
    hz::Menu* menu = addMenu(*content);
    addButton(*menu, skin::kSkin2, skin::kCloseCross,
              [this](hz::Node*) {
                  playCloseSound();
                  if (_closeCallback) _closeCallback();
              },
              {298, cy + 160});
    return true;
}
