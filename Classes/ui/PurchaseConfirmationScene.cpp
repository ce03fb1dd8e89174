/*
 * Builds a question dialog whose two buttons both report through answer(). init() lays out the dim
 * layer, the panel and the buttons; the caller then adds the question and the holdings with
 * setTitleText() and setPossesionText(). Those two add new nodes at each call and replace nothing,
 * so each is to be called once per dialog.
 */
#include "ui/PurchaseConfirmationScene.h"

#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Size kBody{320, 250};
// The panel's centre is 35 above the screen's, so the 250-high body reaches from 90 below the
// screen centre to 160 above. The buttons (-20), the holdings (40) and the question (100) all fall
// inside.
constexpr float kBodyLift = 35;
constexpr hz::Vec2 kYesAt{90, -20};  // y from the centre
constexpr hz::Vec2 kCancelAt{230, -20};
constexpr float kQuestionLift = 100;
constexpr float kQuestionWidth = 260;  // points on screen
constexpr float kFontSize = 28;
constexpr float kHoldingsLift = 40;
constexpr hz::Rect kHoldingsStrip{792, 952, 232, 56};
constexpr float kStripX = 210;
constexpr float kIconX = 170;
constexpr float kIconScale = 0.40625f;
constexpr float kHoldingsX = 80;
constexpr const char* kHoldingsCaption = "所持数　　　　";  // the word and four ideographic spaces
// The holdings stand at the strip's right end, clear of the coin icon.
constexpr float kHoldingsRight = 258;
}  // namespace

PurchaseConfirmationScene* PurchaseConfirmationScene::create(Callback callback) {
    return hz::create<PurchaseConfirmationScene>(std::move(callback));
}

bool PurchaseConfirmationScene::init(Callback callback) {
    if (!Layer::init()) return false;
    addDimLayer(*this);
    setLocalZOrder(kDialogOrder);
    _callback = std::move(callback);

    const float cy = screenCentre().y;
    addPanel(*this, kBody, hz::Vec2(160, cy + kBodyLift));
    hz::Menu* menu = addMenu(*this);
    addButton(
        *menu, skin::kRaceWindows, skin::kOkButton,
        [this](hz::Node*) {
            // The sound comes first, because the dialog may be gone once answer() returns.
            playYesSound();
            answer(BTN_ACTION_YES);
        },
        hz::Vec2(kYesAt.x, cy + kYesAt.y));
    addButton(
        *menu, skin::kRaceWindows, skin::kCancelButton,
        [this](hz::Node*) {
            playCloseSound();
            answer(BTN_ACTION_CANCEL);
        },
        hz::Vec2(kCancelAt.x, cy + kCancelAt.y));
    return true;
}

void PurchaseConfirmationScene::answer(BTN_ACTION_TYPE type) {
    // Without a callback a button only makes its sound and the dialog stays up.
    if (!_callback) return;
    Callback run = _callback;  // the caller may remove the dialog in it
    // No member may be used after this call, as the callback may have destroyed the dialog.
    run(this, type);
}

void PurchaseConfirmationScene::setTitleText(std::string_view text) {
    hz::Label* label = addLabel(*this, text, kFontSize, screenCentre() + hz::Vec2(0, kQuestionLift));
    // Dimensions are in the label's own units before scaling: at half scale, 260 points on screen
    // need 520.
    label->setDimensions(kQuestionWidth / label->getScaleX(), 0);
}

void PurchaseConfirmationScene::setPossesionText(int type, std::string_view text) {
    const float y = screenCentre().y + kHoldingsLift;
    addPicture(*this, skin::kSkin1, kHoldingsStrip, hz::Vec2(kStripX, y));
    if (type == kGoldCoins || type == kSilverCoins)
        addPicture(*this, skin::kSystemPlates, type == kGoldCoins ? skin::kGoldCoinIcon : skin::kSilverCoinIcon,
                   hz::Vec2(kIconX, y), kIconScale);
    TextStyle left, right;
    left.alignment = hz::TextHAlignment::Left;
    right.alignment = hz::TextHAlignment::Right;
    addLabel(*this, kHoldingsCaption, kFontSize, hz::Vec2(kHoldingsX, y), left, hz::Vec2(0, 0.5f));
    // Anchored by its right edge, so a longer amount grows left from x 258 while the caption stays
    // fixed at its left edge.
    addLabel(*this, text, kFontSize, hz::Vec2(kHoldingsRight, y), right, hz::Vec2(1, 0.5f));
}
