/*
 * Shows two coin balances on a page the player can close. init reads both amounts from the
 * player's parameters and hands each to addRow, which draws the caption, field, coin and number of
 * one row. Both numbers pass through balanceText, so they share the same limits and grouping.
 */
#include "scenes/options/PurchaseInformationScene.h"

#include <algorithm>

#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kTitleCaption{0, 312, 208, 56};  // "コイン残高" (hz_sys_04.png)
constexpr hz::Rect kPaidCaption{744, 528, 62, 36};  // hz_sys_04.png
constexpr hz::Rect kFreeCaption{808, 528, 62, 36};
constexpr hz::Rect kField{792, 952, 232, 56};  // hz_sys_01.png
constexpr float kCoinScale = 0.40625f;
constexpr float kFontSize = 28;
}  // namespace

PurchaseInformationScene* PurchaseInformationScene::create(Callback closeCallback) {
    return hz::create<PurchaseInformationScene>(std::move(closeCallback));
}

std::string PurchaseInformationScene::balanceText(int coins) {
    // Clamped before it is formatted: -5 shows as "0" and 1234567 as "999,999". Only the text is
    // limited; the balance itself is not changed.
    return Global::numberFormat(std::clamp(coins, 0, kMostShown));
}

bool PurchaseInformationScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSlideInContent(*this, kDrawOrder);
    const hz::Vec2 centre = screenCentre();
    addPanel(*_content, {320, 250}, centre + hz::Vec2(0, 35));
    addTitle(*_content, kTitleCaption, centre + hz::Vec2(0, 160));
    UserParameter* user = Global::getInstance()->getUserParam();
    // The second argument is the height above the centre, so the paid row stands 50 above the free
    // one. The amounts are shown separately and never added up.
    addRow(kPaidCaption, 90, user->getChargeGoldCoin());
    addRow(kFreeCaption, 40, user->getGoldCoin());
    hz::Menu* menu = addMenu(*_content);
    addButton(
        *menu, skin::kSkin1, skin::kCloseButton,
        [this](hz::Node*) {
            playCloseSound();
            // The copy outlives the member should closing destroy this page.
            if (Callback close = _closeCallback) close();
        },
        centre + hz::Vec2(0, -20));
    addPicture(*_content, "ch_sd_002.png", {512, 0, 256, 256}, hz::Vec2(258, centre.y - 30));
    return true;
}

void PurchaseInformationScene::addRow(hz::Rect caption, float lift, int coins) {
    const float y = screenCentre().y + lift;
    addPicture(*_content, skin::kCaptions, caption, hz::Vec2(70, y));
    // The field goes in before the coin and the number, which lie over it.
    addPicture(*_content, skin::kSkin1, kField, hz::Vec2(160, y));
    addPicture(*_content, skin::kSystemPlates, skin::kGoldCoinIcon, hz::Vec2(120, y), kCoinScale);
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    // Anchored at its right edge, so longer numbers grow to the left and the last digits of both
    // rows line up at x = 210.
    addLabel(*_content, balanceText(coins), kFontSize, hz::Vec2(210, y), right, hz::Vec2(1, 0.5f));
}
