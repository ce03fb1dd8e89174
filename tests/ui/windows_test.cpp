// The popup windows as their callers use them: opened, tapped, closed and
// released from their own callbacks, emptied and filled again. Pictures are
// missing here, so the windows are drawn blank; only placement and touches
// count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "ui/MessageWindow.h"
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"

namespace {

// Passed as the opening and closing time of the windows made here. At 60 frames a second, 0.1 s is
// 6 frames, and the two constants have to change together.
constexpr float kSwitch = 0.1f;  // 6 frames
constexpr int kSwitchFrames = 6;
// A 240 x 240 notice centred on (160, 284): its finish button stands at
// (160, 284 - 120 + 56 + 20), its "x" at (160 + 98, 284 + 122).
constexpr hz::Vec2 kFinishButton{160, 240};
constexpr hz::Vec2 kCloseCross{258, 406};
// The cut of a button in the skin, twice as large as it is drawn: 240 x 112 there for 120 x 56
// points on the screen.
constexpr hz::Rect kOkCut{592, 684, 240, 112};

// Holds what the tests share: the running scene, a handle on the notice under test and the number
// of close callbacks run.
class WindowsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }

    // A notice held only by the scene and by `held`, whose close-finish
    // callback counts, checks it comes after the shrinking, and then does
    // what `onClosed` says.
    NoticeWindow* openNotice(std::function<void()> onClosed = nullptr) {
        // Buttons and callback are set before the window opens. The pointer returned is valid only
        // as long as the scene or `held` keeps the window, so tests that release it must not use
        // it afterwards.
        NoticeWindow* window = NoticeWindow::createWithSystemWindow({240, 240}, nullptr, nullptr, true, kSwitch);
        window->setFinishBtn(nullptr, kOkCut);
        window->setCloseBtn();
        window->setWinCloseFinishCallback([this, window, onClosed] {
            ++closed;
            EXPECT_EQ(window->getContent()->getScaleX(), 0.0f) << "the callback comes after the shrinking";
            EXPECT_EQ(window->getWinStatusMode(), kWindowClosing);
            // Comes last because it may release the window: the checks above still read `window`,
            // which is a plain pointer.
            if (onClosed) onClosed();
        });
        scene->addChild(window, kNoticeOrder);
        held = window;
        window->windowOpen();
        // One frame more than the animation lasts, so the window stands at full size and its
        // buttons take taps on return.
        stepFrames(kSwitchFrames + 1);
        return window;
    }

    hz::Scene* scene = nullptr;
    // Lets a test read the window after it has left the scene. A test that wants the window
    // destroyed has to clear this as well.
    hz::Handle<NoticeWindow> held;
    int closed = 0;
};

// Each case closes the window twice by another route. The callback has to run once in all of them,
// and only when the shrinking is done.
TEST_F(WindowsTest, NoticeCloseCallbackRunsOnceAfterTheAnimationHoweverOftenClosed) {
    struct Case {
        const char* how;
        // Performs both closings without a frame in between, so the second one arrives before the
        // shrinking has moved on.
        std::function<void(NoticeWindow&)> closeTwice;
    };
    const std::vector<Case> cases = {
        {"finish button tapped twice",
         [this](NoticeWindow&) {
             tap(kFinishButton.x, kFinishButton.y);
             tap(kFinishButton.x, kFinishButton.y);
         }},
        {"finish button, then the x",
         [this](NoticeWindow&) {
             tap(kFinishButton.x, kFinishButton.y);
             tap(kCloseCross.x, kCloseCross.y);
         }},
        {"windowClose twice in one frame",
         [](NoticeWindow& w) {
             w.windowClose();
             w.windowClose();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        closed = 0;
        NoticeWindow* window = openNotice();
        c.closeTwice(*window);
        // The buttons go off at the first close, before a frame has run. That stops the second
        // tap, while the direct call of windowClose() has to be ignored by the window itself.
        EXPECT_FALSE(window->getMenu()->isEnabled()) << "closing switches the buttons off";
        stepFrames(kSwitchFrames + 2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(window->getParent(), scene) << "without auto finish the window stays";
        window->removeFromParent();
        // Drops the last hold on this window before the next case opens its own.
        held = nullptr;
    }
}

TEST_F(WindowsTest, NoticeClosedWhileOpeningClosesOnceAndSkipsTheOpenCallback) {
    int opened = 0;
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(
        {240, 240}, [&] { ++opened; }, [&] { ++closed; }, false, kSwitch);
    scene->addChild(window);
    window->windowOpen();
    // Two of the six frames of growing have run, so the close below falls in the middle of the
    // opening.
    stepFrames(2);
    window->windowClose();
    // Twelve frames leave time for the shrinking and for whatever the opening might still have had
    // to run, which would show up as a call of the open callback.
    stepFrames(2 * kSwitchFrames);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window->getContent()->getScaleX(), 0.0f);
}

// A caller may let go of its open callback while the window grows.
TEST_F(WindowsTest, NoticeWhoseOpenCallbackIsClearedWhileOpeningOpensQuietly) {
    int opened = 0;
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(
        {240, 240}, [&] { ++opened; }, nullptr, false, kSwitch);
    scene->addChild(window);
    window->windowOpen();
    stepFrames(2);
    // Calling an empty std::function throws, so the end of the opening has to test the callback
    // when it gets there, not when the animation starts.
    window->setWinOpenFinishCallback(nullptr);
    stepFrames(2 * kSwitchFrames);
    EXPECT_EQ(opened, 0);
    // Clearing the callback must not stop the growing itself.
    EXPECT_EQ(window->getContent()->getScaleX(), 1.0f);
}

TEST_F(WindowsTest, NoticeReleasedInItsOwnCallbackIsSafe) {
    // The callers' habit: remove the window and drop the field that holds it.
    for (bool autoFinish : {false, true}) {
        SCOPED_TRACE(autoFinish ? "auto finish" : "no auto finish");
        closed = 0;
        NoticeWindow* window = openNotice([this] {
            // The handle still holds the window during removeFromParent(); clearing it next drops
            // the last hold while the window's own callback is running. Whatever called the
            // callback may not touch the window afterwards.
            held->removeFromParent();
            held = nullptr;
        });
        // With auto finish on, the window would remove itself after the callback, though the
        // callback has already removed and released it. Both settings have to survive this.
        window->setIsAutoFinish(autoFinish);
        tap(kFinishButton.x, kFinishButton.y);
        // Lets go of objects the pool still holds, so that no leftover hold keeps the window alive
        // and hides a use after its release.
        hz::AutoreleasePool::drain();
        stepFrames(kSwitchFrames + 2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(WindowsTest, AutoFinishRemovesTheWindowAfterItsCallback) {
    // The check runs inside the callback, which fixes the order: first the callback, then the
    // removal.
    NoticeWindow* window = openNotice([&] { EXPECT_EQ(held->getParent(), scene) << "still there in the callback"; });
    window->setIsAutoFinish(true);
    window->windowClose();
    stepFrames(kSwitchFrames + 2);
    EXPECT_EQ(closed, 1);
    // `held` still keeps the window here, so its parent can be read after the scene has let it go.
    EXPECT_EQ(window->getParent(), nullptr);
}

// Taps in each phase of the window's life: growing, open, shrinking and closed. Only the one made
// while it is open may count.
TEST_F(WindowsTest, DisplayTapRunsOnlyWhileTheWindowStandsAtFullSize) {
    int taps = 0;
    NoticeWindow* window = NoticeWindow::createWithSystemWindow({240, 240}, nullptr, nullptr, false, kSwitch);
    // The point (20, 20) tapped below lies outside the window, which spans x from 40 to 280 and y
    // from 164 to 404.
    window->setDisplayTapped([&](hz::Touch*) { ++taps; });
    scene->addChild(window);
    window->windowOpen();
    stepFrames(1);
    tap(20, 20);  // growing
    EXPECT_EQ(taps, 0);
    // Seven frames have run by now against the six of the animation, so the window is at full
    // size.
    stepFrames(kSwitchFrames);
    tap(20, 20);  // anywhere on the screen counts
    EXPECT_EQ(taps, 1);
    window->windowClose();
    stepFrames(1);
    tap(20, 20);  // shrinking
    stepFrames(kSwitchFrames);
    tap(20, 20);  // closed
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowsTest, RemoveWindowContentsKeepsTheMenuEmptyAndLive) {
    NoticeWindow* notice = openNotice();
    notice->setSprite({0, 0}, {50, 50}, nullptr, {0, 0, 10, 10});
    notice->setText({0, 30}, "いち", 24, hz::Color3B::kWhite, hz::Color3B::kBlack, hz::TextHAlignment::Center);
    notice->setMsgText({0, 0}, "に", 24, hz::Color3B::kWhite, hz::Color3B::kBlack, hz::TextHAlignment::Center);
    hz::Menu* menu = notice->getMenu();
    // Three pieces of the frame and the two labels set above. The menu is counted separately below
    // as the + 1.
    const std::size_t piecesAndLabels = 3 + 2;

    // Takes the picture and the buttons, but keeps the frame, the labels and the menu node. The
    // menu has to stay in place so that buttons added later have somewhere to go.
    notice->removeWindowContents();
    EXPECT_EQ(menu->getParent(), notice->getContent()) << "the menu stays";
    EXPECT_EQ(menu->getChildrenCount(), 0u) << "its buttons go";
    EXPECT_EQ(notice->getContent()->getChildrenCount(), piecesAndLabels + 1) << "the picture goes";

    int pressed = 0;
    // The offset is taken from the window's centre: 284 - 44 = 240, which is exactly where
    // kFinishButton is tapped.
    notice->setMenuSprite({0, -44}, {120, 56}, nullptr, kOkCut, [&](hz::Node*) { ++pressed; });
    tap(kFinishButton.x, kFinishButton.y);
    EXPECT_EQ(pressed, 1) << "a button added afterwards works";
    // The notice leaves the scene before the message window joins it, so that the later tap meets
    // only the message window.
    notice->removeFromParent();
    held = nullptr;

    MessageWindow* message =
        MessageWindow::createWithWindow({160, 284}, {296, 304}, kSwitch, nullptr, {0, 0, 592, 608}, 10, true);
    scene->addChild(message);
    message->setMenuSprite({0, 0}, {100, 50}, "system/none.png", {0, 0, 200, 100}, nullptr);
    message->setText({0, 60}, "さん", 24, hz::TextHAlignment::Center);
    message->windowOpen();
    stepFrames(kSwitchFrames + 1);
    message->removeWindowContents();
    EXPECT_EQ(message->getMenu()->getParent(), message->getContent());
    EXPECT_EQ(message->getMenu()->getChildrenCount(), 0u);
    // Five frame pieces, one label and the menu. A message window has two more frame pieces than a
    // notice.
    EXPECT_EQ(message->getContent()->getChildrenCount(), 5u + 1 + 1) << "frame, label and menu stay";
    EXPECT_EQ(message->getChildrenCount(), 1u) << "the dim layer goes";
    // An offset of (0, 0) puts the button at the window's centre, (160, 284), where the next tap
    // lands.
    message->setMenuSprite({0, 0}, {100, 50}, "system/none.png", {0, 0, 200, 100}, [&](hz::Node*) { ++pressed; });
    tap(160, 284);
    EXPECT_EQ(pressed, 2);
}

TEST_F(WindowsTest, MessageWindowClosesOnceAndMayBeReleasedInItsCallback) {
    // This handle and the scene are the only holds the test takes on the window, so the callback
    // can release it completely.
    hz::Handle<MessageWindow> window =
        MessageWindow::createWithWindow({160, 284}, {296, 304}, kSwitch, nullptr, {0, 0, 592, 608}, 10, true);
    scene->addChild(window);
    window->windowOpen();
    stepFrames(kSwitchFrames + 1);
    EXPECT_EQ(window->getContent()->getScaleX(), 1.0f);
    // Reads the window first and clears the handle last. A second run would go through an empty
    // handle, so the second windowClose() below has to drop its callback.
    auto release = [&] {
        ++closed;
        EXPECT_EQ(window->getContent()->getScaleX(), 0.0f);
        window->removeFromParent();
        window = nullptr;
    };
    window->windowClose(release);
    window->windowClose(release);
    // Empties the pool before the animation ends, so that clearing the handle in the callback is
    // what releases the window.
    hz::AutoreleasePool::drain();
    stepFrames(kSwitchFrames + 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window.get(), nullptr);
}

// A closed window that its caller keeps no longer dims the screen; opened
// again, it dims it again.
TEST_F(WindowsTest, MessageWindowKeptAfterClosingLeavesTheScreenUndimmed) {
    MessageWindow* window =
        MessageWindow::createWithWindow({160, 284}, {296, 304}, kSwitch, nullptr, {0, 0, 592, 608}, 10, true);
    scene->addChild(window);
    // Searches all nodes of the window for a visible colour layer. The plain pointer is good for
    // the whole test, since the scene keeps the window through closing and opening again.
    auto dimmed = [window] {
        bool shown = false;
        window->walkInDrawingOrder(
            [&](hz::Node& node, int) { shown |= dynamic_cast<hz::ColorLayer*>(&node) != nullptr && node.isVisible(); });
        return shown;
    };
    window->windowOpen();
    stepFrames(kSwitchFrames + 1);
    EXPECT_TRUE(dimmed());
    // Closing without a callback is allowed, and it leaves the window in the scene.
    window->windowClose(nullptr);
    stepFrames(kSwitchFrames + 2);
    EXPECT_FALSE(dimmed());
    window->windowOpen();
    stepFrames(1);
    // The dimming has to be back on the first frame, not only when the window has finished
    // growing.
    EXPECT_TRUE(dimmed());
}

// Pins down how a 592 x 608 cut with a border of 10 is laid over a 296 x 304 window.
TEST_F(WindowsTest, MessageFramePiecesFollowTheSkinCut) {
    MessageWindow* window =
        MessageWindow::createWithWindow({160, 284}, {296, 304}, kSwitch, nullptr, {0, 0, 592, 608}, 10, false);
    std::vector<hz::Node*> pieces;
    for (hz::Node* child : window->getContent()->getChildren())
        if (child->getTag() == PopupWindow::kPieceTag) pieces.push_back(child);
    // Stops the test before the loop below indexes five pieces.
    ASSERT_EQ(pieces.size(), 5u);
    struct Expected {
        float x, y, sx, sy;
    };
    // The body loses the border on both sides: 296 - 20 = 276 points from a cut of 592 - 20 = 572,
    // and 284 from 588. An edge's centre lies half a border inside the window, 304 / 2 - 5 = 147
    // up or down and 296 / 2 - 5 = 143 sideways. Edges keep their thickness at scale 1 and shrink
    // by half along their length.
    const Expected expected[] = {{160, 284, 276.0f / 572, 284.0f / 588},
                                 {160, 284 + 147, 0.5f, 1},
                                 {160, 284 - 147, 0.5f, 1},
                                 {160 + 143, 284, 1, 0.5f},
                                 {160 - 143, 284, 1, 0.5f}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pieces[i]->getPositionX(), expected[i].x);
        EXPECT_FLOAT_EQ(pieces[i]->getPositionY(), expected[i].y);
        EXPECT_FLOAT_EQ(pieces[i]->getScaleX(), expected[i].sx);
        EXPECT_FLOAT_EQ(pieces[i]->getScaleY(), expected[i].sy);
    }
}

TEST_F(WindowsTest, ChoiceNoticeAnswersOnceAfterClosing) {
    struct Case {
        hz::Vec2 button;
        bool yes;
    };
    // A 300 x 240 choice: OK at x 160 - 75, cancel at 160 + 75, both 72
    // points below the centre.
    for (Case c : {Case{{85, 212}, true}, Case{{235, 212}, false}}) {
        std::vector<bool> answers;
        // The handle keeps the notice readable after it has removed itself, so the last check of
        // the loop can ask for its parent.
        hz::Handle<NoticeWindow> window =
            addNotice(*scene, createChoiceNotice("よろしいですか？", [&](bool yes) { answers.push_back(yes); }));
        stepFrames(4);
        tap(c.button.x, c.button.y);
        EXPECT_TRUE(answers.empty()) << "no answer before the window has closed";
        // A second tap on the same button during the closing must not add a second answer.
        tap(c.button.x, c.button.y);
        stepFrames(4);
        // Comparing the whole vector checks the value and, through its length, that there was
        // exactly one answer.
        EXPECT_EQ(answers, std::vector<bool>{c.yes});
        EXPECT_EQ(window->getParent(), nullptr) << "the notice removes itself";
    }
}

TEST_F(WindowsTest, PanelCapsSitJustAboveAndBelowTheBody) {
    struct Case {
        const char* what;
        PanelPieces pieces;
        // `across` is the sideways scale: 240 / 640 = 0.375 for the notice and 320 / 640 = 0.5 for
        // the panel.
        float bodyHeight, across;
    };
    NoticeWindow* notice = NoticeWindow::createWithSystemWindow({240, 240}, nullptr, nullptr, false, kSwitch);
    std::vector<hz::Node*> skin;
    for (hz::Node* child : notice->getContent()->getChildren())
        if (child->getTag() == PopupWindow::kPieceTag) skin.push_back(child);
    // The three pieces are indexed below, so a different count has to end the test here.
    ASSERT_EQ(skin.size(), 3u);
    // An unchecked cast: it holds only as long as nodes with the piece tag are sprites.
    auto sprite = [](hz::Node* node) { return static_cast<hz::Sprite*>(node); };
    hz::Layer* screen = hz::Layer::create();
    const Case cases[] = {
        {"240 x 240 notice", {sprite(skin[0]), sprite(skin[1]), sprite(skin[2])}, 216, 0.375f},
        {"sub-screen panel", addPanel(*screen, {320, 408}), 408, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.pieces.body->getScaleX(), c.across);
        // The body's cut is 54 high, so the notice's body of 216 is stretched 216 / 54 = 4 times.
        EXPECT_FLOAT_EQ(c.pieces.body->getScaleY(), c.bodyHeight / 54);
        EXPECT_FLOAT_EQ(c.pieces.body->getPositionY(), 284);
        // For the notice the top piece stands at 284 + 108 + 10.25 = 402.25 and the bottom one at
        // 284 - 108 - 4.25 = 171.75. The offsets beyond the body's edge stay the same for any body
        // height.
        EXPECT_FLOAT_EQ(c.pieces.top->getPositionY() - 284, c.bodyHeight / 2 + 10.25f);
        EXPECT_FLOAT_EQ(284 - c.pieces.bottom->getPositionY(), c.bodyHeight / 2 + 4.25f);
        EXPECT_FLOAT_EQ(c.pieces.top->getScaleY(), 0.5f);
        EXPECT_FLOAT_EQ(c.pieces.bottom->getScaleX(), c.across);
    }
}

TEST_F(WindowsTest, SlideInContentEndsExactlyInPlaceOverAStillDimLayer) {
    hz::Layer* screen = hz::Layer::create();
    scene->addChild(screen);
    // The order given goes to the screen, while the layer returned is the part that moves. New
    // contents belong in that layer, or they would not slide in.
    hz::Layer* content = addSlideInContent(*screen, kSubScreenOrder);
    EXPECT_EQ(screen->getLocalZOrder(), kSubScreenOrder);
    ASSERT_EQ(screen->getChildrenCount(), 2u);
    EXPECT_EQ(screen->getChildren()[0]->getOpacity(), 128) << "the dim layer comes first";
    EXPECT_EQ(content->getPosition(), hz::Vec2(0, -284));
    // Frame 27 still has the layer short of its place and frame 28 ends the slide. The exact
    // comparison afterwards catches a slide that stops a fraction away.
    stepFrames(27);
    EXPECT_GT(content->getPositionY(), -284);
    EXPECT_LT(content->getPositionY(), 0);
    stepFrames(1);
    EXPECT_EQ(content->getPosition(), hz::Vec2(0, 0));
}

TEST_F(WindowsTest, GlobalPopupActionsRefuseANullLayerAndEndExactly) {
    // A null layer gives false, and the caller learns from this that no animation was started.
    EXPECT_FALSE(Global::openAction(nullptr, 0.1f));
    EXPECT_FALSE(Global::closeAction(nullptr, 0.1f));
    hz::Layer* layer = hz::Layer::create();
    scene->addChild(layer);
    int after = 0;
    EXPECT_TRUE(Global::openAction(layer, 0.2f, [&] { ++after; }));
    // The layer is set to scale 0 at once, before a frame runs, so it does not flash up at full
    // size.
    EXPECT_EQ(layer->getScaleX(), 0.0f);
    // 0.2 s are 12 frames; one more makes sure the callback has run.
    stepFrames(13);
    EXPECT_EQ(layer->getScaleX(), 1.0f);
    EXPECT_EQ(layer->getScaleY(), 1.0f);
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_TRUE(Global::closeAction(layer, 0.2f, [&] { ++after; }));
    stepFrames(13);
    EXPECT_EQ(layer->getScaleX(), 0.0f);
    EXPECT_EQ(layer->getOpacity(), 0);
    // One call from the opening and one from the closing.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(layer->getParent(), scene) << "closing removes nothing";
}

TEST_F(WindowsTest, MenuItemIsTheCutPressedInGrey) {
    hz::MenuItemSprite* item = Global::createMenuItem(nullptr, {0, 0, 80, 40}, nullptr, {0.5f, 0.25f}, {10, 20});
    EXPECT_EQ(item->getScaleX(), 0.5f);
    EXPECT_EQ(item->getScaleY(), 0.25f);
    EXPECT_EQ(item->getPosition(), hz::Vec2(10, 20));
    EXPECT_EQ(item->getNormalImage()->getColor(), hz::Color3B::kWhite);
    EXPECT_EQ(item->getSelectedImage()->getColor(), hz::Color3B::kGray);
    // The item comes back without a parent, so the caller has to add it to a menu.
    EXPECT_EQ(item->getParent(), nullptr);
}

}  // namespace
