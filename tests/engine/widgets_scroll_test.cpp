// Scroll views: where the offset may rest, the 5-point rule between a press
// and a scroll, flings, glides and animated scrolls that end exactly and say
// so once, the spring back past an edge, clipping to the view in pixels, and
// buttons in the content that tap unless the finger scrolls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/GLView.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "support/EngineFixture.h"
#include "widgets/ScrollView.h"

namespace hz {
namespace {

using test::EngineFixture;

Sprite* block(float width, float height, Color3B color = Color3B::kWhite) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, width, height));
    sprite->setColor(color);
    return sprite;
}

struct Recorder : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    void scrollViewStoppedAnimatedScroll(ScrollView* view) override {
        ++stops;
        stoppedAt = view->getContentOffset();
    }
    std::vector<Vec2> offsets;
    int zooms = 0, stops = 0;
    Vec2 stoppedAt;
};

// A vertical view of 200 x 300 whose lower left corner is at (60, 100): it
// shows x 60–260, y 100–400. The content is 200 x 1000, so the offset rests
// between -700 (its top in view) and 0 (its bottom).
class ScrollViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }
    ScrollView* makeView(bool bounce, Size content = Size(200, 1000)) {
        ScrollView* view = ScrollView::create(Size(200, 300));
        view->setPosition(60, 100);
        view->setDirection(ScrollView::Direction::Vertical);
        view->setBounceable(bounce);
        view->setContainerSize(content);
        view->setDelegate(&delegate);
        scene->addChild(view);
        return view;
    }
    // Presses at `from`, moves `steps` times to `to`, one frame each, waits
    // `rest` frames and lets go there.
    void drag(Vec2 from, Vec2 to, int steps, int rest = 0) {
        touchDown(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            Vec2 at = from + (to - from) * (float(i) / float(steps));
            touchMove(at.x, at.y);
        }
        stepFrames(rest);
        touchUp(to.x, to.y);
    }
    // Steps until the view stops moving; the offsets it passed, one per frame.
    std::vector<float> settle(ScrollView* view) {
        std::vector<float> ys;
        for (int i = 0; i < 600 && view->isMoving(); ++i) {
            stepFrames(1);
            ys.push_back(view->getContentOffset().y);
        }
        EXPECT_FALSE(view->isMoving()) << "still moving after 10 s";
        return ys;
    }

    Scene* scene = nullptr;
    Recorder delegate;
};

TEST_F(ScrollViewTest, OffsetsRestBetweenTheEdgesUnlessTheViewBounces) {
    struct Case {
        bool bounce;
        Size content;
        Vec2 asked, expected;
    };
    const Case cases[] = {
        {false, {200, 1000}, {0, 50}, {0, 0}},        // past the bottom
        {false, {200, 1000}, {0, -1500}, {0, -700}},  // past the top
        {false, {200, 1000}, {30, -123}, {0, -123}},  // no room sideways
        {false, {200, 100}, {0, -50}, {0, 200}},      // short content hangs from the top
        {false, {400, 100}, {-300, 0}, {-200, 200}},  // wider content: room sideways
        {true, {200, 1000}, {0, 50}, {0, 50}},        // bouncing views take what they are given
        {true, {200, 1000}, {0, -1500}, {0, -1500}},
    };
    for (const Case& c : cases) {
        ScrollView* view = makeView(c.bounce, c.content);
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.expected)
            << "bounce " << c.bounce << ", content " << c.content.width << " x " << c.content.height << ", asked "
            << c.asked.x << ", " << c.asked.y;
        view->removeFromParent();
    }

    ScrollView* view = makeView(false);
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    view->setZoomScale(2);
    EXPECT_EQ(delegate.zooms, 1);
    EXPECT_EQ(view->minContainerOffset(), Vec2(-200, -1700)) << "the zoomed content is 400 x 2000";
}

TEST_F(ScrollViewTest, OnlyADragOfMoreThanFivePointsScrolls) {
    struct Case {
        Vec2 move;
        bool scrolls;
    };
    const Case cases[] = {
        {{0, 5}, false},   {{0, -5}, false},   {{3, 4}, false},  // exactly 5 points
        {{0, 5.1f}, true}, {{0, -5.1f}, true}, {{3.6f, 3.6f}, true},
        {{6, 0}, true},  // a sideways drag starts a scroll that moves nothing
    };
    for (const Case& c : cases) {
        ScrollView* view = makeView(true);
        view->setContentOffset(Vec2(0, -350));
        delegate.offsets.clear();
        touchDown(160, 250);
        touchMove(160 + c.move.x, 250 + c.move.y);
        EXPECT_EQ(view->isDragging(), c.scrolls) << c.move.x << ", " << c.move.y;
        // The content follows the finger from where it pressed, along the view's direction only.
        EXPECT_NEAR(view->getContentOffset().x, 0, 1e-3);
        EXPECT_NEAR(view->getContentOffset().y, -350 + (c.scrolls ? c.move.y : 0), 1e-3)
            << c.move.x << ", " << c.move.y;
        touchUp(160 + c.move.x, 250 + c.move.y);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, ClaimsTouchesInsideItsViewWithoutSwallowing) {
    ScrollView* view = makeView(true);
    view->setContentOffset(Vec2(0, -350));
    Node* below = Node::create();
    scene->addChild(below, -1);
    int heardBelow = 0;
    TouchListener* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*) {
        ++heardBelow;
        return false;
    };
    Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(listener, below);

    drag({160, 250}, {160, 300}, 5, 10);
    EXPECT_EQ(heardBelow, 1) << "the view shares what it claims";
    EXPECT_NEAR(view->getContentOffset().y, -300, 1e-3);

    drag({160, 450}, {160, 500}, 5, 10);  // above the view
    EXPECT_EQ(heardBelow, 2);
    EXPECT_NEAR(view->getContentOffset().y, -300, 1e-3) << "a drag outside the view moves nothing";

    view->setTouchEnabled(false);
    drag({160, 250}, {160, 300}, 5, 10);
    EXPECT_NEAR(view->getContentOffset().y, -300, 1e-3) << "touch disabled";
}

TEST_F(ScrollViewTest, AFlingSlowsDownStopsAndTellsTheDelegateOnce) {
    ScrollView* view = makeView(false);
    view->setContentOffset(Vec2(0, -700));
    drag({160, 150}, {160, 200}, 5);  // 10 points a frame
    const float released = view->getContentOffset().y;
    EXPECT_GT(released, -650) << "the frame of the release flings already";
    EXPECT_TRUE(view->isMoving());
    EXPECT_EQ(delegate.stops, 0);

    std::vector<float> ys = settle(view);
    ASSERT_GE(ys.size(), 30u);
    float previous = released, previousStep = INFINITY;
    for (float y : ys) {
        float step = y - previous;
        EXPECT_GE(step, 0) << "a fling goes on the way the finger went";
        EXPECT_LE(step, previousStep) << "and only slows down";
        previous = y, previousStep = step;
    }
    EXPECT_EQ(delegate.stops, 1);
    EXPECT_EQ(delegate.stoppedAt, view->getContentOffset());
    EXPECT_GT(view->getContentOffset().y, released + 50);
    EXPECT_LT(view->getContentOffset().y, 0);
    stepFrames(30);
    EXPECT_EQ(delegate.stops, 1);
}

TEST_F(ScrollViewTest, AFlingIntoAnEdgeStopsThereOrSpringsBack) {
    for (bool bounce : {false, true}) {
        ScrollView* view = makeView(bounce);
        view->setContentOffset(Vec2(0, -150));
        delegate = Recorder();
        drag({160, 150}, {160, 250}, 5);  // 20 points a frame, towards the bottom edge at 0
        std::vector<float> ys = settle(view);
        float highest = *std::max_element(ys.begin(), ys.end());
        if (bounce)
            EXPECT_GT(highest, 0) << "a bouncing view overshoots";
        else
            EXPECT_EQ(highest, 0) << "a view that does not bounce stops at the edge";
        EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "bounce " << bounce;
        EXPECT_EQ(delegate.stops, 1) << "bounce " << bounce;
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, ContentPulledPastAnEdgeSpringsBack) {
    ScrollView* view = makeView(true);
    view->setContentOffset(Vec2(0, -700));
    drag({160, 300}, {160, 200}, 5, 10);  // pulls the top down by 100, then rests
    float pulled = view->getContentOffset().y;
    EXPECT_LT(pulled, -700);
    EXPECT_GT(pulled, -800) << "past the edge the content moves slower than the finger";
    settle(view);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -700));
    EXPECT_EQ(delegate.stops, 1);

    ScrollView* stiff = makeView(false);
    stiff->setContentOffset(Vec2(0, -700));
    drag({160, 300}, {160, 200}, 5, 10);
    EXPECT_EQ(stiff->getContentOffset(), Vec2(0, -700)) << "a view that does not bounce holds its edge";
}

TEST_F(ScrollViewTest, GlidesAndAnimatedScrollsEndExactlyOnTheirTargetAndSaySo) {
    ScrollView* view = makeView(false);
    view->setContentOffset(Vec2(0, -700));
    view->glideToOffset(Vec2(0, -123.4f));
    std::vector<float> ys = settle(view);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -123.4f));
    EXPECT_EQ(delegate.stops, 1);
    for (std::size_t i = 2; i < ys.size(); ++i) EXPECT_LE(ys[i] - ys[i - 1], ys[i - 1] - ys[i - 2]) << "it slows down";

    view->glideToOffset(Vec2(0, 400));
    settle(view);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "a glide stays within the edges";
    EXPECT_EQ(delegate.stops, 2);

    delegate.offsets.clear();
    view->setContentOffset(Vec2(0, -300), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "an animated scroll starts from where it is";
    stepFrames(int(ScrollView::kAnimatedScrollSeconds * 60) + 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(delegate.stops, 3);
    EXPECT_GE(delegate.offsets.size(), 5u) << "the delegate hears the way there";
    EXPECT_EQ(delegate.offsets.back(), Vec2(0, -300));
}

TEST_F(ScrollViewTest, AFingerCatchesMovingContentAndTheStopComesWhenItLetsGo) {
    ScrollView* view = makeView(false);
    view->setContentOffset(Vec2(0, -700));
    view->setContentOffset(Vec2(0, -100), true);
    stepFrames(3);
    touchDown(160, 250);
    Vec2 caught = view->getContentOffset();
    stepFrames(30);
    EXPECT_EQ(view->getContentOffset(), caught) << "held still";
    EXPECT_EQ(delegate.stops, 0);
    touchUp(160, 250);
    stepFrames(2);
    EXPECT_EQ(view->getContentOffset(), caught);
    EXPECT_EQ(delegate.stops, 1);
}

// The frame has two pixels to a point: the view covers pixel columns
// 120–519 and, counting rows from the top of the 1136-pixel frame, 336–935.
class ScrollViewPixelsTest : public ScrollViewTest {
protected:
    Color3B pixel(int x, int row) {
        std::size_t i = (std::size_t(row) * 640 + std::size_t(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }
    void draw() {
        Director::get().render();
        ASSERT_TRUE(Director::get().getOpenGLView()->readFrame(frame));
    }
    std::vector<unsigned char> frame;
    static constexpr Color3B kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};
};

TEST_F(ScrollViewPixelsTest, ContentDrawsOnlyInsideTheView) {
    ScrollView* view = makeView(false);
    Sprite* content = block(1000, 1000, kRed);
    content->setPosition(100, 100);  // far past the view on every side
    view->addChild(content);
    Sprite* after = block(20, 20, kGreen);  // drawn after the view, outside it
    after->setPosition(30, 50);
    scene->addChild(after, 1);
    draw();

    EXPECT_EQ(pixel(120, 336), kRed);
    EXPECT_EQ(pixel(519, 935), kRed);
    EXPECT_EQ(pixel(119, 600), kBlack);
    EXPECT_EQ(pixel(520, 600), kBlack);
    EXPECT_EQ(pixel(300, 335), kBlack);
    EXPECT_EQ(pixel(300, 936), kBlack);
    EXPECT_EQ(pixel(60, 1036), kGreen) << "the clip ends with the view";
}

TEST_F(ScrollViewPixelsTest, AViewInsideAViewDrawsWhereBothShow) {
    ScrollView* outer = makeView(false);
    ScrollView* inner = ScrollView::create(Size(100, 100));
    inner->setPosition(150, 250);  // in the outer view's space: x 210–310, y 350–450 on screen
    inner->setContainerSize(Size(100, 100));
    Sprite* content = block(1000, 1000, kRed);
    inner->addChild(content);
    outer->addChild(inner);
    draw();

    EXPECT_EQ(pixel(420, 336), kRed);    // x 210, y 400: inside both
    EXPECT_EQ(pixel(519, 336), kRed);    // the outer view's right edge
    EXPECT_EQ(pixel(520, 336), kBlack);  // past it, though inside the inner view
    EXPECT_EQ(pixel(420, 335), kBlack);  // above the outer view
    EXPECT_EQ(pixel(419, 400), kBlack);  // left of the inner view
    EXPECT_EQ(pixel(420, 436), kBlack);  // below the inner view (y 350)
}

class ScrollViewButtonsTest : public ScrollViewTest {
protected:
    // A 100 x 40 button at (100, 400) in the content: with the offset at
    // -350 it is centred at (160, 150) on screen.
    ScrollView* viewWithButton() {
        ScrollView* view = makeView(true);
        item = MenuItemSprite::create(block(100, 40), block(100, 40), [this](Node*) { ++taps; });
        item->setPosition(100, 400);
        Menu* menu = Menu::create({item});
        menu->setSwallowTouches(false);
        menu->setPosition(0, 0);
        view->addChild(menu);
        view->setContentOffset(Vec2(0, -350));
        return view;
    }
    MenuItemSprite* item = nullptr;
    int taps = 0;
};

TEST_F(ScrollViewButtonsTest, AButtonInTheContentTapsButADragScrollsInstead) {
    ScrollView* view = viewWithButton();
    tap(160, 150);
    EXPECT_EQ(taps, 1);

    drag({160, 150}, {160, 154}, 2);  // 4 points: still a press
    EXPECT_EQ(taps, 2);
    stepFrames(1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -350));

    drag({160, 150}, {160, 170}, 4, 10);  // the button moves with the finger, and is let go
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(item->isSelected());
    EXPECT_NEAR(view->getContentOffset().y, -330, 1e-3);
}

TEST_F(ScrollViewButtonsTest, AButtonScrolledOutOfTheViewTakesNoTaps) {
    ScrollView* view = viewWithButton();
    view->setContentOffset(Vec2(0, -395));  // the button spans y 85–125 on screen; the view starts at 100
    tap(160, 90);
    EXPECT_EQ(taps, 0) << "the part of the button that the view hides";
    tap(160, 110);
    EXPECT_EQ(taps, 1) << "the part it shows";
}

}  // namespace
}  // namespace hz
