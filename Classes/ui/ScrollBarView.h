// The thin bar beside or below a scroll view that shows where the view
// stands: its length is the share of the content in view (never below 20
// points), it shows while the view scrolls and thins away half a second
// after the last scroll. It lives beside the view, in the view's parent.
#pragma once

#include "scene/Scene.h"

namespace hz {
class NineSliceSprite;
class ScrollView;
}  // namespace hz

class ScrollBarView : public hz::ColorLayer {
public:
    enum BarType {
        kVerticalInside = 1,     // along the inside of the view's right edge
        kVerticalOutside = 2,    // just outside the right edge
        kHorizontalInside = 3,   // along the inside of the bottom edge
        kHorizontalOutside = 4,  // just below the bottom edge
    };
    // A bar is this thick; it never gets shorter than the minimum.
    static constexpr float kThickness = 10;
    static constexpr float kMinLength = 20;
    static constexpr float kFadeDelay = 0.5f;

    // Null when the view has no parent yet to hold the bar.
    static ScrollBarView* create(hz::ScrollView* scrollView, int barType);
    bool init(hz::ScrollView* scrollView, int barType);

    // The view scrolled: show the bar where the view stands, and thin it away
    // half a second after the last call.
    void refresh();
    void fadeOut(float dt);
    void fadeIn();
    // Fits the bar's length to the share of the content in view.
    void setBarScale();
    // Places the bar for the content offset `offset` (y for vertical bars, x
    // for horizontal ones); over-scrolled, it stays where it was.
    void setBarPosition(float offset);

    // The bar always fades, after kFadeDelay: these do nothing.
    void setBarFade(bool) {}
    void setBarFadeDelayTime(float) {}

    bool isVertical() const { return _barType == kVerticalInside || _barType == kVerticalOutside; }
    hz::NineSliceSprite* getBar() const { return _bar.get(); }
    float getBarLength() const { return _barLength; }
    std::string describeClass() const override { return "ScrollBarView"; }

private:
    float offsetAlong() const;
    float contentLengthNow() const;

    int _barType = kVerticalInside;
    float _barLength = 0;
    float _viewLength = 0;
    float _contentLength = 0;
    float _scaledContentLength = -1;
    hz::ScrollView* _scrollView = nullptr;  // borrowed: the view and the bar share a parent
    hz::Handle<hz::NineSliceSprite> _bar;
};
