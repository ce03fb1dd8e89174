/*
 * Builds a sliding page around one scrolling text and a close button. Building and filling are
 * separate steps: addScroller makes an empty label, its container and the view, then
 * updateTextLabel sets the text and derives every size and the scroll offset from it. The page is
 * its scroll view's delegate until the destructor clears that.
 */
#include "scenes/account/LawNotationScene.h"

#include "scenes/account/LegalTexts.h"
#include "text/Label.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr float kTextSize = 28;
// As high as the inside of the scroll frame, which clips the text.
constexpr hz::Size kViewSize{240, legal::kScrollFrameHeight};
// The text keeps 5 points clear of both edges of the view, so that no
// character is cut and the column fills the window.
constexpr float kLabelX = 5;
// (240 - 2 * 5) * 2 = 460 units, which is 230 points on screen.
constexpr float kLineWidth = (kViewSize.width - 2 * kLabelX) * 2;  // in the label's own units (drawn at half)
constexpr float kViewX = 40;
constexpr float kViewDrop = 110;
// At scale 0.5 the 480-pixel frame is 240 points wide, so from the same x it matches the view's
// edges exactly.
constexpr float kFrameX = 40;
constexpr float kFrameDrop = 110;
constexpr hz::Vec2 kCloseOffset{138, 206};
}  // namespace

LawNotationScene* LawNotationScene::create(Callback onClose) {
    return hz::create<LawNotationScene>(std::move(onClose));
}

bool LawNotationScene::init(Callback onClose) {
    if (!Layer::init()) return false;
    _onClose = std::move(onClose);
    _contentLayer = addSlideInContent(*this, kPageOrder);
    legal::addWindow(*_contentLayer);
    addScroller();
    // Must follow addScroller: updateTextLabel returns without a word if the label, container or
    // view does not exist yet.
    updateTextLabel(loadText_SpecifiedCommercialTransactionsLaw());
    addCloseButton(
        *_contentLayer,
        [this] {
            // The callback removes this page: both live until it returns.
            hz::Handle<LawNotationScene> keep(this);
            Callback close = _onClose;
            if (close) close();
        },
        screenCentre() + kCloseOffset, 2);
    return true;
}

LawNotationScene::~LawNotationScene() {
    // The view keeps a pointer to this page, which it must not use if it outlives it.
    if (_textScrollView) _textScrollView->setDelegate(nullptr);
}

std::string LawNotationScene::loadText_SpecifiedCommercialTransactionsLaw() {
    return std::string(legal::kCommercialTransactionsText);
}

void LawNotationScene::addScroller() {
    const float h = screenCentre().y;
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    _textLabel = createOutlinedLabel("", kTextSize, left);
    _textLabel->setMaxLineWidth(kLineWidth);
    _textLabel->setAnchorPoint(hz::Vec2(0, 0.5f));
    _textLayer = hz::Layer::create();
    _textLayer->setAnchorPoint(hz::Vec2(0, 1));
    // Empty for now; updateTextLabel gives the container its real size.
    _textLayer->setContentSize(hz::Size(0, 0));
    _textLayer->addChild(_textLabel);

    legal::addScrollFrame(*_contentLayer, hz::Vec2(kFrameX, h - kFrameDrop), 0.5f);

    _textScrollView = hz::ScrollView::create(kViewSize, _textLayer);
    _textScrollView->setPosition(kViewX, h - kViewDrop);
    _textScrollView->setDirection(hz::ScrollView::Direction::Vertical);
    _textScrollView->setDelegate(this);
    _contentLayer->addChild(_textScrollView);
}

void LawNotationScene::updateTextLabel(const std::string& text) {
    if (!_textLayer || !_textScrollView || !_textLabel || text.empty()) return;
    _textLabel->setString(text);
    _textLabel->setMaxLineWidth(kLineWidth);
    // Measured after the text and line width are set, since both change the height, and scaled
    // because the content size leaves out the label's own scale.
    const hz::Size shown(_textLabel->getContentSize().width * _textLabel->getScaleX(),
                         _textLabel->getContentSize().height * _textLabel->getScaleY());
    _textLabel->setPosition(kLabelX, shown.height / 2);
    _textLayer->setContentSize(shown);
    _textScrollView->setContainerSize(shown);
    // Set after the container's size, on which it depends. A text 1294 high gives 294 - 1294 =
    // -1000, which brings its top to the top of the view.
    _textScrollView->setContentOffset(hz::Vec2(0, kViewSize.height - shown.height));
}
