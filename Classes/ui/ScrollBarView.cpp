/*
 * Mirrors a scroll view's offset with a nine-slice picture on a transparent strip. init reads the
 * view's position and size once and joins the view's parent; after that, refresh re-reads only the
 * content's length and offset. setBarScale must run before setBarPosition, which computes with the
 * _barLength it leaves. Fading works by scale, not opacity: a one-shot timer, armed in init and
 * again by each refresh, shrinks the bar's thickness to 0, and a later refresh scales it back to
 * 1.
 */
#include "ui/ScrollBarView.h"

#include "animation/Actions.h"
#include "core/Log.h"
#include "graphics/NineSliceSprite.h"
#include "widgets/ScrollView.h"

namespace {
constexpr const char* kFadeTimer = "scrollbar.fade";
constexpr int kBarOrder = 1000;
constexpr int kBarTag = 1000;
constexpr float kFadeInSeconds = 0.05f;
constexpr float kFadeOutSeconds = 0.1f;
constexpr int kFadeInTag = 1;

// The pictures and the fixed borders of their nine slices: a vertical bar
// 10 x 20 with a stretchable middle from (1, 4) to (9, 16), a horizontal one
// 20 x 10 with its middle from (4, 1) to (16, 9).
constexpr const char* kVerticalPicture = "scrollbar_vertical.png";
constexpr hz::Rect kVerticalCut{0, 0, 10, 20};
constexpr hz::CapInsets kVerticalBorders{1, 4, 1, 4};
constexpr const char* kHorizontalPicture = "scrollbar_horizontal.png";
constexpr hz::Rect kHorizontalCut{0, 0, 20, 10};
constexpr hz::CapInsets kHorizontalBorders{4, 1, 4, 1};
}  // namespace

ScrollBarView* ScrollBarView::create(hz::ScrollView* scrollView, int barType) {
    return hz::create<ScrollBarView>(scrollView, barType);
}

bool ScrollBarView::init(hz::ScrollView* scrollView, int barType) {
    if (!scrollView || barType < kVerticalInside || barType > kHorizontalOutside) {
        hz::log("ui", "a scroll bar needs a scroll view and a type from 1 to 4");
        return false;
    }
    // Checked before anything is built, because the last steps of init add the bar to this parent.
    if (!scrollView->getParent()) {
        hz::log("ui", "a scroll bar is added beside its view: add the view to its parent first");
        return false;
    }
    _scrollView = scrollView;
    _barType = barType;
    const hz::Vec2 view = scrollView->getPosition();
    const hz::Size viewSize = scrollView->getViewSize();
    // A transparent layer over the strip the bar runs along.
    const hz::Size strip = isVertical() ? hz::Size(kThickness, viewSize.height) : hz::Size(viewSize.width, kThickness);
    if (!ColorLayer::init(hz::Color4B(0, 0, 0, 0), strip.width, strip.height)) return false;
    setAnchorPoint(hz::Vec2(0, 0));

    if (isVertical()) {
        _bar = hz::NineSliceSprite::create(kVerticalPicture, kVerticalCut, kVerticalBorders);
        _bar->setAnchorPoint(hz::Vec2(0.5f, 0));
        _bar->setPosition(kThickness / 2, 0);
        _viewLength = viewSize.height;
        // The view's position is taken as its lower left corner. For a view at x 20, 300 wide, the
        // strip starts at 310 inside or at 320 outside.
        const float x = barType == kVerticalInside ? view.x + viewSize.width - kThickness : view.x + viewSize.width;
        setPosition(x, view.y);
    } else {
        _bar = hz::NineSliceSprite::create(kHorizontalPicture, kHorizontalCut, kHorizontalBorders);
        _bar->setAnchorPoint(hz::Vec2(0, 0.5f));
        _bar->setPosition(0, 0);
        _viewLength = viewSize.width;
        // The bar is centred on the strip's lower edge, so a lift of 6 leaves a gap of 1 point:
        // inside it covers view.y + 1 to + 11, outside view.y - 11 to - 1.
        const float lift = kThickness / 2 + 1;
        setPosition(view.x, barType == kHorizontalInside ? view.y + lift : view.y - lift);
    }
    _contentLength = contentLengthNow();
    setVisible(_contentLength > _viewLength);

    addChild(_bar);
    setBarScale();
    setBarPosition(offsetAlong());
    scrollView->getParent()->addChild(this, kBarOrder, kBarTag);
    scheduleOnce([this](float dt) { fadeOut(dt); }, kFadeDelay, kFadeTimer);
    return true;
}

float ScrollBarView::offsetAlong() const {
    hz::Vec2 offset = _scrollView->getContentOffset();
    return isVertical() ? offset.y : offset.x;
}

float ScrollBarView::contentLengthNow() const {
    hz::Size content = _scrollView->getContainerSize();
    // The zoom scale counts, so zooming in shortens the bar just as longer content does.
    return (isVertical() ? content.height : content.width) * _scrollView->getZoomScale();
}

void ScrollBarView::setBarScale() {
    _scaledContentLength = _contentLength;
    _barLength = _contentLength > 0 ? _viewLength / _contentLength * _viewLength : _viewLength;
    // Outside this range the picture keeps the size it had, yet _barLength keeps the computed
    // value, on which setBarPosition's formula depends. View 200 and content 800 give 50; content
    // 4000 gives 10, and the picture is not resized.
    if (_barLength < kMinLength || _barLength >= _viewLength) return;
    _bar->setContentSize(isVertical() ? hz::Size(kThickness, _barLength) : hz::Size(_barLength, kThickness));
}

void ScrollBarView::setBarPosition(float offset) {
    if (!(_contentLength > 0)) return;
    const float a = _barLength, b = _viewLength, c = _contentLength;
    // Offsets run from 0 down to b - c. With b 200, c 800 and a 50, offset -600 gives (600 - 200)
    // / 800 * 200 + 50 = 150, which is b - a, the far end. The test below allows 1 point beyond
    // that.
    const float p = (-offset - b) / c * b + a;
    // At the start, offset 0, p is exactly 0 for both kinds of bar.
    if (!(p >= 0 && p <= b - a + 1)) return;
    if (isVertical())
        _bar->setPositionY(p);
    else
        _bar->setPositionX(p);
}

void ScrollBarView::refresh() {
    // A scale other than 1 means the bar is thinned or thinning. The tag check keeps a run of
    // refreshes from restarting a fade-in already under way.
    if ((_bar->getScaleX() != 1 || _bar->getScaleY() != 1) && !_bar->getActionByTag(kFadeInTag)) fadeIn();
    scheduleOnce([this](float dt) { fadeOut(dt); }, kFadeDelay, kFadeTimer);
    _contentLength = contentLengthNow();
    setVisible(_contentLength > _viewLength);
    if (_contentLength != _scaledContentLength) setBarScale();
    setBarPosition(offsetAlong());
}

void ScrollBarView::fadeIn() {
    // A refresh while the bar thins away brings it straight back.
    _bar->stopAllActions();
    _bar->runAction(hz::ScaleTo::create(kFadeInSeconds, 1, 1))->setTag(kFadeInTag);
}

void ScrollBarView::fadeOut(float) {
    // Also ends a running fade-in, so that the two never pull the scale in opposite directions.
    _bar->stopAllActions();
    _bar->runAction(isVertical() ? hz::ScaleTo::create(kFadeOutSeconds, 0, 1)
                                 : hz::ScaleTo::create(kFadeOutSeconds, 1, 0));
}
