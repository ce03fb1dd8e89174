/*
 * Builds a legal page on one sliding content layer: window, plates, scrolling text and buttons,
 * laid out from the screen's centre and bottom edge. Two flags gate both answers: _open is set
 * when the slide ends, _leaving when a decline has been taken. Accepting hands control to the
 * caller's callback, while declining queues a change of scene. The page is also its scroll view's
 * delegate, a tie the destructor cuts.
 */
#include "scenes/account/AcceptableUsePolicyScene.h"

#include "graphics/Sprite.h"
#include "scene/Director.h"
#include "scenes/account/LegalTexts.h"
#include "scenes/startup/IPLScene.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kLegalSheet = "system/hz_sys_09.png";
constexpr hz::Rect kTitlePlate{240, 880, 400, 144};
constexpr hz::Rect kDeclineCut{0, 800, 232, 104};
constexpr hz::Rect kAcceptCut{0, 904, 232, 104};
constexpr float kTitleLift = 192;
constexpr float kBottomPlateLift = 40;
constexpr float kBottomPlateScaleY = 0.625f;
constexpr float kButtonLift = 39;
constexpr float kDeclineX = 92;
constexpr float kAcceptX = 228;
// From the screen's centre. The window is 280 x 408, so its upper right corner lies at (140, 204)
// and the cross sits almost on it.
constexpr hz::Vec2 kCloseOffset{138, 206};

constexpr float kTextSize = 28;
constexpr float kTermsX = 20;
constexpr float kPrivacyX = 5;
constexpr float kContainerMargin = 5;
// Lines run to 10 points before the view's right edge (in the label's own
// units, twice the points on screen): a narrower column would leave half the
// window empty and make the long terms even longer to scroll.
constexpr float kRightMargin = 10;

// As high as the inside of the scroll frame, which clips the text.
constexpr hz::Size kViewSize{240, legal::kScrollFrameHeight};
constexpr float kViewX = 40;
constexpr float kViewDrop = 150;
constexpr float kFrameX = 35;
// Narrows the 480-pixel frame to 250 points: from x 35 it reaches 285, 5 points beyond the
// 240-point view on either side.
constexpr float kFrameScaleX = 250.0f / 480.0f;

constexpr float kRestartFade = 0.5f;
}  // namespace

AcceptableUsePolicyScene* AcceptableUsePolicyScene::create(Callback onAccept, int type) {
    return hz::create<AcceptableUsePolicyScene>(std::move(onAccept), type);
}

bool AcceptableUsePolicyScene::init(Callback onAccept, int type) {
    if (!Layer::init()) return false;
    _onAccept = std::move(onAccept);
    // The arrival callback reads _menu when it runs, not here: addButtons sets it further down, so
    // the slide must not end before init does.
    _content = addSlideInContent(*this, kPageOrder, [this] {
        _open = true;
        _menu->setEnabled(true);
    });
    legal::addWindow(*_content);
    addPlates();
    addText(type);
    addButtons();
    return true;
}

AcceptableUsePolicyScene::~AcceptableUsePolicyScene() {
    // The scroll view holds a pointer to this page; if another handle keeps the view alive, it
    // must not call a destroyed delegate.
    if (_scrollView) _scrollView->setDelegate(nullptr);
}

std::string AcceptableUsePolicyScene::loadText(int type) {
    return std::string(type == kPrivacyPolicy ? legal::kPrivacyPolicyText : legal::kTermsOfUseText);
}

void AcceptableUsePolicyScene::addPlates() {
    const hz::Vec2 centre = screenCentre();
    addPicture(*_content, kLegalSheet, kTitlePlate, centre + hz::Vec2(0, kTitleLift));
    hz::Sprite* plate = addPicture(*_content, skin::kSkin1, skin::kBottomPlate,
                                   hz::Vec2(160, visibleOrigin().y + kBottomPlateLift), 1.0f, 1);
    plate->setScale(0.5f, kBottomPlateScaleY);
}

void AcceptableUsePolicyScene::addText(int type) {
    // The y of the screen's centre, not a height.
    const float h = screenCentre().y;
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    _textLabel = createOutlinedLabel(loadText(type), kTextSize, left);
    const float x = type == kPrivacyPolicy ? kPrivacyX : kTermsX;
    // Dividing by the label's scale turns points into its own units. The terms get 240 - 20 - 10 =
    // 210 points, 420 units at half scale; the privacy policy gets 225 points, 450 units.
    _textLabel->setMaxLineWidth((kViewSize.width - x - kRightMargin) / _textLabel->getScaleX());
    _textLabel->setAnchorPoint(hz::Vec2(0, 0.5f));
    // The content size ignores the label's own scale, so it is multiplied in to get the size on
    // screen. The line width must be set before this, as wrapping decides the height.
    const hz::Size shown(_textLabel->getContentSize().width * _textLabel->getScaleX(),
                         _textLabel->getContentSize().height * _textLabel->getScaleY());
    // The anchor is at the left middle, so half the height puts the text's bottom on the
    // container's bottom.
    _textLabel->setPosition(x, shown.height / 2);

    hz::Layer* container = hz::Layer::create();
    container->setAnchorPoint(hz::Vec2(0, 1));
    container->setContentSize(hz::Size(shown.width + kContainerMargin, shown.height));
    container->addChild(_textLabel);

    legal::addScrollFrame(*_content, hz::Vec2(kFrameX, h - kViewDrop), kFrameScaleX);

    _scrollView = hz::ScrollView::create(kViewSize, container);
    _scrollView->setPosition(kViewX, h - kViewDrop);
    _scrollView->setDirection(hz::ScrollView::Direction::Vertical);
    _scrollView->setContainerSize(container->getContentSize());
    // Lines up the container's top with the view's, to start at the first line: a text 1000 high
    // in the 294-high view gives -706.
    _scrollView->setContentOffset(hz::Vec2(0, kViewSize.height - container->getContentSize().height));
    _scrollView->setDelegate(this);
    _content->addChild(_scrollView);
}

void AcceptableUsePolicyScene::addButtons() {
    const hz::Vec2 centre = screenCentre();
    const float bottom = visibleOrigin().y;
    hz::Menu* menu = _menu = addMenu(*_content, 2);
    menu->setEnabled(false);  // until the page has arrived
    addButton(
        *menu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { decline(); }, centre + kCloseOffset);
    addButton(
        *menu, kLegalSheet, kDeclineCut, [this](hz::Node*) { decline(); }, hz::Vec2(kDeclineX, bottom + kButtonLift));
    addButton(
        *menu, kLegalSheet, kAcceptCut, [this](hz::Node*) { accept(); }, hz::Vec2(kAcceptX, bottom + kButtonLift));
}

void AcceptableUsePolicyScene::accept() {
    // Tested here as well as through the disabled menu, because accept and decline are public and
    // can be called without a tap.
    if (_leaving || !_open) return;
    playYesSound();
    // The callback removes this page: both live until it returns.
    hz::Handle<AcceptableUsePolicyScene> keep(this);
    Callback accepted = _onAccept;
    if (accepted) accepted();
}

void AcceptableUsePolicyScene::decline() {
    if (_leaving || !_open) return;
    // Set before the restart is queued, so that further taps cannot queue a second one. The queued
    // function captures nothing of the page and can run after it is gone.
    _leaving = true;
    playCloseSound();
    hz::Director::get().performInGameThread(
        [] { hz::Director::get().replaceScene(IPLScene::createScene(), hz::Transition::fade(kRestartFade)); });
}
