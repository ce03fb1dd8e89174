// The dialog, the item viewer, the web and image window and the typewriter
// label, tapped as a player taps them; and what an open notice costs to draw
// with the real skin and font.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/master/ItemInfo.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "text/Label.h"
#include "ui/ItemViewer.h"
#include "ui/Notices.h"
#include "ui/PurchaseConfirmationScene.h"
#include "ui/ScenarioLabel.h"
#include "ui/ScreenParts.h"
#include "ui/SystemWindow.h"
#include "widgets/WebView.h"

namespace {

// The dialog's buttons, 20 points below the centre (160, 284).
constexpr hz::Vec2 kYes{90, 264};
constexpr hz::Vec2 kCancel{230, 264};

// Each test gets a fresh running scene and adds its windows straight to it, so taps and frame
// steps reach them as in play.
class DialogsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }

    // The menu items under `node`, in drawing order.
    static std::vector<hz::MenuItem*> buttonsOf(hz::Node& node) {
        // The walk order matters to callers: the item viewer test takes the first entry as the
        // button that closes. The cast also picks up classes derived from MenuItem.
        std::vector<hz::MenuItem*> items;
        node.walkInDrawingOrder([&](hz::Node& n, int) {
            if (auto* item = dynamic_cast<hz::MenuItem*>(&n)) items.push_back(item);
        });
        return items;
    }

    hz::Scene* scene = nullptr;
};

TEST_F(DialogsTest, DialogAnswersWithItselfAndTheButton) {
    using Answer = PurchaseConfirmationScene::BTN_ACTION_TYPE;
    struct Case {
        hz::Vec2 button;
        Answer answer;
    };
    for (Case c : {Case{kYes, PurchaseConfirmationScene::BTN_ACTION_YES},
                   Case{kCancel, PurchaseConfirmationScene::BTN_ACTION_CANCEL}}) {
        // The callback writes into this vector by reference, so the dialog is taken off the scene
        // before the round ends and the vector goes.
        std::vector<std::pair<PurchaseConfirmationScene*, Answer>> answers;
        PurchaseConfirmationScene* dialog =
            PurchaseConfirmationScene::create([&](PurchaseConfirmationScene* d, Answer a) {
                answers.push_back({d, a});
            });
        scene->addChild(dialog);
        EXPECT_EQ(dialog->getLocalZOrder(), kDialogOrder);
        tap(c.button.x, c.button.y);
        tap(c.button.x, c.button.y);
        // The dialog stays until its caller removes it, so it answers again.
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].first, dialog);
        EXPECT_EQ(answers[0].second, c.answer);
        EXPECT_EQ(answers[1].second, c.answer);
        // Without this the first round's dialog would still be on the scene, under the second one,
        // when the cancel button is tapped.
        dialog->removeFromParent();
    }
}

TEST_F(DialogsTest, DialogRemovedInItsCallbackIsSafe) {
    int answers = 0;
    scene->addChild(PurchaseConfirmationScene::create([&](PurchaseConfirmationScene* d, int) {
        ++answers;
        d->removeFromParent();
    }));
    // Draining first leaves the scene as the dialog's holder, so the removal inside the callback
    // lets go of it while its own tap is still being handled.
    hz::AutoreleasePool::drain();
    tap(kYes.x, kYes.y);
    // The same spot again, now with no dialog there: the count has to stay at 1.
    tap(kYes.x, kYes.y);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(DialogsTest, HoldingsShowACoinOnlyForGoldAndSilverAndTheCountClearOfIt) {
    hz::test::BuiltContent content;  // the game's font
    if (!content.available()) GTEST_SKIP() << "the content is not built";
    hz::Label::purgeFontCache();  // the font was missing until now
    // Each pair is a coin type and the pictures expected for it: types 0 and 1 get strip and coin,
    // type 2 the strip alone. With caption and count that makes 4 new children for type 0 and 3
    // for type 2.
    for (auto [type, pictures] : {std::pair{0, 2}, {1, 2}, {2, 1}}) {
        SCOPED_TRACE(type);
        PurchaseConfirmationScene* dialog = PurchaseConfirmationScene::create(nullptr);
        // New children are appended, so this old count is the index of the strip, the next index
        // is the coin where there is one, and the last child is the count.
        const std::size_t before = dialog->getChildrenCount();
        dialog->setPossesionText(type, "999999");
        ASSERT_EQ(dialog->getChildrenCount(), before + pictures + 2) << "strip, coin, caption and count";
        const auto& children = dialog->getChildren();
        auto* strip = dynamic_cast<hz::Sprite*>(children[before]);
        auto* count = dynamic_cast<hz::Label*>(children.back());
        ASSERT_TRUE(strip && count);
        EXPECT_EQ(count->getString(), "999999");
        // A label without glyphs would have next to no width and could pass the position checks
        // below, so the width is checked first.
        EXPECT_GT(count->getBoundingBox().size.width, 20.0f);
        EXPECT_LE(count->getBoundingBox().maxX(), strip->getBoundingBox().maxX()) << "on the strip";
        if (pictures == 2) {
            EXPECT_GT(count->getBoundingBox().minX(), children[before + 1]->getBoundingBox().maxX())
                << "clear of the coin";
        }
    }
}

TEST_F(DialogsTest, ItemViewerClosesWithFalseAndSaysYesOnlyWhenAsked) {
    hz::Handle<ItemInfo> item = ItemInfo::create();
    item->setName("スキルアップの本");
    // Measured from the visible origin, so the taps follow the bottom edge of the visible area.
    const float buttonsY = visibleOrigin().y + 46;
    for (bool withYes : {false, true}) {
        SCOPED_TRACE(withYes);
        std::vector<bool> answers;
        ItemViewer* viewer = ItemViewer::create(
            item, [&](bool yes) { answers.push_back(yes); }, withYes);
        scene->addChild(viewer);
        std::vector<hz::MenuItem*> buttons = buttonsOf(*viewer->getButtonMenu());
        ASSERT_EQ(buttons.size(), withYes ? 2u : 1u);
        EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), withYes ? 79.5f : 160.0f);
        tap(buttons[0]->getPositionX(), buttonsY);
        // The callback only records, so the viewer is still open for this second tap. With both
        // buttons the answers are false, then true; with one button just false.
        if (withYes) tap(234, buttonsY);
        const std::vector<bool> expected = withYes ? std::vector<bool>{false, true} : std::vector<bool>{false};
        EXPECT_EQ(answers, expected);
        viewer->removeFromParent();
    }
}

TEST_F(DialogsTest, SystemWindowSlidesToItsCloseOffsetThenClosesOnce) {
    int closed = 0;
    // The callback captures the handle by reference because it is filled only when the create call
    // returns. Clearing it there drops the test's own hold on the window during the close.
    hz::Handle<SystemWindow> window =
        SystemWindow::createWithImageWindow({160, 284}, {200, 200}, "pose.png", {0, 0, 100, 100}, [&] {
            ++closed;
            EXPECT_EQ(window->getPosition(), hz::Vec2(0, -568)) << "after the move";
            window->removeFromParent();
            window = nullptr;
        });
    EXPECT_TRUE(window->isWindowType(SYSTEM_WINDOW_TYPE_IMAGE));
    EXPECT_FALSE(window->changeWebUrl("http://127.0.0.1:9/")) << "an image window has no page";
    // The offset is added to where the window stands. It starts at (0, 0), so the callback finds
    // it at (0, -568), one screen height down.
    window->setCloseDiffPos({0, -568});
    scene->addChild(window);
    hz::AutoreleasePool::drain();
    // The close button stands at the window's top right corner.
    tap(260, 384);
    // Half the 200 by 200 size added to the centre (160, 284) gives (260, 384). This second tap
    // comes before the slide has ended and must not lead to a second close.
    tap(260, 384);
    EXPECT_EQ(closed, 0);
    stepFrames(16);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window.get(), nullptr);
}

// The spinner turns until the page comes; a page that does not come says so.
TEST_F(DialogsTest, WebWindowShowsThePageOrSaysItDidNotCome) {
    httplib::Server server;
    server.Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><p>サポートのページ</p></body></html>", "text/html; charset=utf-8");
    });
    // The system picks a free port, so the test does not depend on a fixed one.
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until the server is stopped, so it needs its own thread. The loop after it
    // waits for the server to run, for about five seconds at the least before giving up.
    std::thread serving([&] { server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    struct Case {
        std::string url;
        bool arrives;
    };
    // The server has no handler for the second path and answers it with 404, which the window has
    // to treat as a page that did not come.
    for (const Case& c : {Case{origin + "/page", true}, Case{origin + "/no-such-page", false}}) {
        SCOPED_TRACE(c.url);
        SystemWindow* window = SystemWindow::createWithWebWindow({160, 284}, {280, 460}, c.url, nullptr);
        scene->addChild(window);
        EXPECT_TRUE(window->isLoading());
        for (int frame = 0; frame < 600 && window->isLoading(); ++frame) {
            // The page loads in real time while the window moves on by frames, so each round gives
            // some of both. 600 rounds of 5 ms allow at least three seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stepFrames(1);
        }
        EXPECT_FALSE(window->isLoading());
        EXPECT_EQ(window->getWebView()->getPageText().find("サポートのページ") != std::string::npos, c.arrives);
        bool saysSo = false;
        window->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node))
                saysSo |= label->getString().find("ページを読み込めませんでした") != std::string::npos;
        });
        // Page text and failure message exclude each other: a page that came must not show the
        // message as well.
        EXPECT_EQ(saysSo, !c.arrives);
        window->removeFromParent();
    }
    // Stopping makes the listening call return, so that the join can finish. The checks above are
    // EXPECT and not ASSERT for a reason to keep: an early return would destroy a thread still
    // joinable, which ends the process.
    server.stop();
    serving.join();
}

TEST_F(DialogsTest, TypewriterShowsSpeedCharactersEveryCycleAndATapShowsAll) {
    ScenarioLabel* label = ScenarioLabel::create("", kGameFont, 24);
    label->setDispCycle(2);
    label->setDispSpeed(2);
    label->setScenarioText("あいうえお");
    scene->addChild(label);
    EXPECT_EQ(label->getString(), "");
    // After each frame: two more characters every second frame.
    const std::vector<std::string> shown = {"", "あい", "あい", "あいうえ", "あいうえ", "あいうえお"};
    // With cycle 2 and speed 2, frames 2 and 4 bring the count to 2 and 4, and frame 6 stops at
    // the text's 5 characters. Characters are counted, not bytes: each of these takes three bytes
    // in UTF-8.
    for (std::size_t frame = 0; frame < shown.size(); ++frame) {
        stepFrames(1);
        EXPECT_EQ(label->getString(), shown[frame]) << "frame " << frame + 1;
    }
    EXPECT_TRUE(label->getIsAllCharDispayed());

    // A new text starts from nothing again, though the last one was shown in full, and keeps the
    // cycle and speed set before.
    label->setScenarioText("かきくけこ");
    stepFrames(2);
    EXPECT_EQ(label->getString(), "かき");
    EXPECT_EQ(label->getDispIndex(), 2);
    tap(10, 10);  // anywhere
    EXPECT_EQ(label->getString(), "かきくけこ");
    EXPECT_TRUE(label->getIsAllCharDispayed());

    label->setDispIndex(1);
    EXPECT_EQ(label->getString(), "か");
    // The reset shows the whole text yet sets the index to 0, so an index of 0 does not mean that
    // nothing is shown.
    label->resetOption();
    EXPECT_EQ(label->getString(), "かきくけこ");
    EXPECT_EQ(label->getDispIndex(), 0);
    EXPECT_EQ(label->getDispSpeed(), 0);
}

// Run with the built content: an open notice of one sheet, the font and the
// answer button takes a handful of draw calls, whatever its texts.
TEST_F(DialogsTest, OpenNoticeDrawsInAFewCalls) {
    hz::test::BuiltContent content;
    if (!content.available()) GTEST_SKIP() << "the content is not built";

    NoticeWindow* notice = createMessageNotice("チケットが足りません。\nもう一度お試しください。");
    notice->setTitleText({0, 90}, "お知らせ", 28, hz::Color3B::kBlack, hz::Color3B::kWhite);
    notice->setCloseBtn();
    addNotice(*scene, notice);
    stepFrames(5);
    // The counter tells of the last frame drawn, so one is rendered here, after the steps, with
    // the notice in place.
    hz::Director::get().render();
    const int calls = hz::Director::get().getRenderer()->drawCallsLastFrame();
    RecordProperty("drawCalls", calls);
    std::printf("an open notice window: %d draw calls\n", calls);
    EXPECT_LE(calls, 5) << "dim layer, skin, text, answer button, skin again for the x";

    // The notice goes while the built content is still in scope.
    scene->removeAllChildren();
}

}  // namespace
