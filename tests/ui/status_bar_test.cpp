// The status bar: the ticket countdown on the device clock, the texts it
// refreshes every frame, and its sub-screens, each opened and closed once.
#include <gtest/gtest.h>

#include <tuple>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "text/Label.h"
#include "ui/TicketCountdown.h"
#include "ui/UserStatusWindow.h"

namespace {

// The bars as the home screen places them: level and coins at (160, 546),
// tickets at (160, 500). The shop "+" of the ticket bar stands 60 points
// right of its centre, the item box 130, the present box 95.
constexpr hz::Vec2 kLevelBar{160, 546};
// Both bars share x = 160 and stand 46 points apart in height, so a tap at y = 500 is meant for
// the ticket bar and one at y = 546 for the level bar.
constexpr hz::Vec2 kTicketBar{160, 500};
constexpr hz::Vec2 kTicketShop{220, 500};
// Stands 135 points right of the level bar's centre. The table of buttons in the opening test
// expects it to open the same Shop screen as the ticket bar's "+".
constexpr hz::Vec2 kLevelShop{295, 546};

// A bar whose sub-screens the test makes.
class TestBar : public UserStatusWindow {
public:
    // Left empty by default, which is how a test gets a sub-screen that cannot be made. A lambda
    // put here receives the closing callback and may keep it to call later.
    std::function<hz::Node*(SubScreen, Callback)> make;

protected:
    // The callback is moved on to `make`, so after a press the test holds the handle for closing
    // the screen. With no `make` the callback is dropped and null goes back to the bar.
    hz::Node* createSubScreen(SubScreen which, Callback onClose) override {
        return make ? make(which, std::move(onClose)) : nullptr;
    }
};

// Gives each test a known user, a running scene and two counters. Tests write user values through
// `user`, step a frame so that the bar reads them again, and then look at the bar's child nodes.
class StatusBarTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        user = Global::getInstance()->getUserParam();
        // The user parameters come from a shared instance, so each value a test may have changed
        // is put back here before the next one runs.
        user->setUserLevel(1);
        user->setUserExp(0);
        user->setSilverCoin(0);
        user->setGoldCoin(0);
        user->setChargeGoldCoin(0);
        // Five is the count at which tickets stop coming back. With the recovery time set to now,
        // a fresh bar starts full and with no time waited.
        user->setUserTmpTicket(5);
        user->setTicketTmpRecoveryTime(now());
        scene = runScene();
    }

    // Values set on `user` before this call already show in the texts when it returns, because one
    // frame runs after the bar joins the scene. Values set later need another stepFrames().
    TestBar* addBar(bool withItemBox = true) {
        // The first callback counts openings and the second closings, so tests can check that the
        // two stay paired.
        TestBar* bar = hz::create<TestBar>([this] { ++opened; }, [this] { ++closed; });
        bar->createLevelAndCoinStatusBar(kLevelBar);
        bar->createTicketStatusBar(kTicketBar, true, withItemBox, true);
        scene->addChild(bar);
        stepFrames(1);
        return bar;
    }

    // Reads the same clock that clock->advance() moves, which lets a test write recovery times
    // relative to it, such as now() - 850.
    static int now() { return Global::getNewLocalGMTTime(); }

    // The texts of one bar in the order they were made: level, experience,
    // silver, gold; or the ticket text.
    static std::vector<std::string> texts(UserStatusWindow& bar, int tag) {
        // The result follows the order of the bar's children, and tests pick texts by index.
        // Making the labels in another order, or adding one with the same tag in between, shifts
        // these indices.
        std::vector<std::string> found;
        for (const auto& child : bar.getChildren())
            if (auto* label = dynamic_cast<hz::Label*>(child.get()); label && label->getTag() == tag)
                found.push_back(label->getString());
        return found;
    }
    // at(0) throws when the bar has no ticket label, so a missing label fails the test instead of
    // reading past the end of an empty vector.
    static std::string ticketText(UserStatusWindow& bar) { return texts(bar, UserStatusWindow::kTicketTag).at(0); }

    // Tells how many tickets the row of icons shows as held. An icon is told apart from other
    // ticket sprites by its exact scale of 0.55, so changing that scale in the bar makes this
    // count drop to 0.
    static int whiteIcons(UserStatusWindow& bar) {
        int white = 0;
        for (const auto& child : bar.getChildren())
            if (auto* icon = dynamic_cast<hz::Sprite*>(child.get());
                icon && icon->getTag() == UserStatusWindow::kTicketTag && icon->getScaleX() == 0.55f &&
                icon->getColor() == hz::Color3B::kWhite)
                ++white;
        return white;
    }

    // The bar reads its numbers from here, and the countdown writes recovered tickets and the
    // moved recovery time back to it.
    UserParameter* user = nullptr;
    hz::Scene* scene = nullptr;
    int opened = 0;
    int closed = 0;
};

// Checks the pure countdown function with times passed in, so neither the bar nor the device clock
// takes part.
TEST_F(StatusBarTest, TicketsComeBackOneEvery900SecondsUpToFive) {
    // A fixed time that hides the fixture's now() within this test, which keeps the results
    // independent of the clock.
    const int now = 1'700'000'000;
    struct Case {
        // `ago` is the time passed since the saved recovery time. A negative one means that the
        // saved time lies ahead of the clock.
        int tickets, ago;
        int after, movedBy;  // the new count, and how far the recovery time moved
        const char* text;
    };
    // After 1000 s one ticket returns, the time moves 900 and 900 - 100 = 800 s are left,
    // "(13:20)". With the saved time ahead, the remainder keeps its sign: -1799 leaves -899, so
    // the wait is 900 + 899 = 1799 s, "(29:59)", while -1800 leaves 0 and reads "(15:00)". After
    // 100000 s the time moves by all 111 whole periods, 99900, although only five tickets are
    // added.
    const std::vector<Case> cases = {
        {7, 0, 7, 0, "+2"},         {10020, 0, 10020, 0, "+9999"}, {5, 5000, 5, 0, ""},
        {3, 1850, 5, 1800, ""},     {4, 899, 4, 0, "(00:01)"},     {4, 900, 5, 900, ""},
        {4, 0, 4, 0, "(15:00)"},    {1, 1000, 2, 900, "(13:20)"},  {0, 100000, 5, 99900, ""},
        {2, -100, 2, 0, "(16:40)"}, {2, -1799, 2, 0, "(29:59)"},   {2, -1800, 2, 0, "(15:00)"},
    };
    for (const Case& c : cases) {
        TicketCountdown result = countDownTickets(c.tickets, now - c.ago, now);
        EXPECT_EQ(result.tickets, c.after) << c.tickets << " tickets, " << c.ago << " s ago";
        // Only whole periods of 900 s may be taken off, so the seconds already waited for the next
        // ticket are kept.
        EXPECT_EQ(result.recoveryTime - (now - c.ago), c.movedBy) << c.tickets << " tickets, " << c.ago << " s ago";
        EXPECT_EQ(result.text, c.text) << c.tickets << " tickets, " << c.ago << " s ago";
    }
    // Times far apart do not overflow.
    EXPECT_EQ(countDownTickets(0, INT_MIN, INT_MAX).tickets, 5);
    // The difference here is -4294967295 s, which an int cannot hold. A result wrapped to a
    // positive number would hand out tickets.
    EXPECT_EQ(countDownTickets(0, INT_MAX, INT_MIN).tickets, 0);
}

TEST_F(StatusBarTest, CountdownFollowsTheDeviceClockAcrossABackgroundAndAJumpOfTheClock) {
    user->setUserTmpTicket(3);
    // 850 s of the 900 have passed, so 50 s remain and the text reads "(00:50)".
    user->setTicketTmpRecoveryTime(now() - 850);
    TestBar* bar = addBar();
    EXPECT_EQ(ticketText(*bar), "(00:50)");
    EXPECT_EQ(whiteIcons(*bar), 3);

    // Away for 100 s: no frame runs, and the first one back counts the time away.
    hz::Director::get().stopAnimation();
    // The wait is now 850 + 100 = 950 s: one ticket comes back and 50 s count towards the next,
    // leaving 850 s, "(14:10)".
    clock->advance(100);
    hz::Director::get().startAnimation();
    stepFrames(1);
    EXPECT_EQ(user->getUserTmpTicket(), 4);
    EXPECT_EQ(ticketText(*bar), "(14:10)");
    EXPECT_EQ(whiteIcons(*bar), 4);
    // The recovery time moved forward by 900 s, not up to the present, which is why 50 s still lie
    // between it and now.
    const int recovered = user->getTicketTmpRecoveryTime();
    EXPECT_EQ(now() - recovered, 50);

    // The clock set back an hour: nothing comes back and the wait reads longer.
    clock->advance(-3600);
    // The elapsed time is 50 - 3600 = -3550 s. Its remainder by 900 is -850, so the wait reads 900
    // + 850 = 1750 s, "(29:10)".
    stepFrames(1);
    EXPECT_EQ(user->getUserTmpTicket(), 4);
    EXPECT_EQ(user->getTicketTmpRecoveryTime(), recovered);
    EXPECT_EQ(ticketText(*bar), "(29:10)");

    // Forward again past the next ticket: full, with nothing to count down.
    clock->advance(3600 + 900);
    // -3550 + 4500 = 950 s have passed since the saved time, enough for the fifth ticket.
    stepFrames(1);
    EXPECT_EQ(user->getUserTmpTicket(), 5);
    // The countdown itself gives an empty text at exactly five tickets; the bar shows "MAX" in its
    // place.
    EXPECT_EQ(ticketText(*bar), "MAX");
    EXPECT_EQ(whiteIcons(*bar), 5);
    // The saved count is not the bar's to write.
    EXPECT_EQ(user->getUserTicket(), UserParameter::kStartTickets);
}

TEST_F(StatusBarTest, TextsShowLevelExperienceAndCoinsWithinTheirCaps) {
    // Level 2 spans 28 points of experience.
    const int base = UserParameter::getUserLevelUpExpTotal(2);
    // The 50% checked further down holds only if the level spans 28 points, so the test stops here
    // when the table says otherwise.
    ASSERT_EQ(UserParameter::getUserLevelUpExp(2), 28);
    user->setUserLevel(2);
    user->setUserExp(base);
    user->setSilverCoin(123456789);
    // Free and charged gold are shown as one sum: 100000 + 50000 = 150000, cut to the cap of
    // 99,999. The silver count is cut to 99,999,999 in the same way.
    user->setGoldCoin(100000);
    user->setChargeGoldCoin(50000);
    user->setUserTmpTicket(7);
    TestBar* bar = addBar();
    EXPECT_EQ(texts(*bar, UserStatusWindow::kLevelAndCoinTag),
              (std::vector<std::string>{"2", "0%", "99,999,999", "99,999"}));
    EXPECT_EQ(ticketText(*bar), "+2");
    // Seven tickets still light only the five icons of the row; the surplus shows in the "+2"
    // text.
    EXPECT_EQ(whiteIcons(*bar), 5);

    // 14 of the 28 points of the level are earned, so the text reads 50%.
    user->setUserExp(base + 14);
    stepFrames(1);
    EXPECT_EQ(texts(*bar, UserStatusWindow::kLevelAndCoinTag).at(1), "50%");
    user->setSilverCoin(1234);
    stepFrames(1);
    EXPECT_EQ(texts(*bar, UserStatusWindow::kLevelAndCoinTag).at(2), "1,234");
}

TEST_F(StatusBarTest, TextsStandInTheirFieldsAtTheBarsSizeWhileTheyFit) {
    // The silver field ends 56 points right of the bar's x, the gold one 124,
    // the ticket field spans 48 points from x - 3.
    struct Field {
        // `index` counts among the labels carrying `tag`, in the order they were made: 2 is silver
        // and 3 is gold.
        int index, tag;
        float left, right;
    };
    const Field fields[] = {{2, UserStatusWindow::kLevelAndCoinTag, kLevelBar.x - 8, kLevelBar.x + 56},
                            {3, UserStatusWindow::kLevelAndCoinTag, kLevelBar.x + 81, kLevelBar.x + 124},
                            {0, UserStatusWindow::kTicketTag, kTicketBar.x - 3, kTicketBar.x + 48}};
    // Like texts(), but hands out the labels themselves, since their boxes and scales are
    // measured. The pointers are fetched anew after each frame.
    const auto labels = [](UserStatusWindow& bar, int tag) {
        std::vector<hz::Label*> found;
        for (const auto& child : bar.getChildren())
            if (auto* label = dynamic_cast<hz::Label*>(child.get()); label && label->getTag() == tag)
                found.push_back(label);
        return found;
    };
    // Widths can only be measured with the real font, so this has to exist before the bar makes
    // its labels.
    hz::test::BuiltContent content;  // the game's font
    if (!content.available()) GTEST_SKIP() << "the content is not built";
    hz::Label::purgeFontCache();  // the font was missing until now
    TestBar* bar = addBar();
    // Only the first entry names std::tuple: the list's element type is deduced from it and the
    // second entry converts to that type. The first round fits its fields, the second is too wide
    // for both coin fields.
    for (auto [silver, gold, tickets, narrowed] : {std::tuple{0, 0, 5, false}, {123456789, 99999, 3, true}}) {
        user->setSilverCoin(silver);
        user->setGoldCoin(gold);
        user->setUserTmpTicket(tickets);
        stepFrames(1);
        // Slot 0 takes the right end of the silver text and slot 1 that of the gold text, hence
        // `field.index - 2` below.
        float coinsRight[2] = {};
        for (const Field& field : fields) {
            hz::Label* label = labels(*bar, field.tag).at(std::size_t(field.index));
            SCOPED_TRACE(label->getString());
            const hz::Rect box = label->getBoundingBox();
            // Guards the checks that follow: an empty label would lie within any field.
            EXPECT_GT(box.size.width, 4.0f);
            EXPECT_GE(box.minX(), field.left);
            EXPECT_LE(box.maxX(), field.right);
            // A text that is too wide is squeezed sideways only; its height stays at the bar's
            // 0.5.
            EXPECT_FLOAT_EQ(label->getScaleY(), 0.5f);
            if (field.tag == UserStatusWindow::kLevelAndCoinTag) {
                coinsRight[field.index - 2] = box.maxX();
                EXPECT_EQ(label->getScaleX() < 0.5f, narrowed) << "narrowed only when it does not fit";
            }
        }
        // Both counts are aligned right, 3 points inside the limit tested above: 56 - 3 = 53 for
        // silver and 124 - 3 = 121 for gold.
        EXPECT_NEAR(coinsRight[0], kLevelBar.x + 53, 0.01f) << "a count ends at its field's right end";
        EXPECT_NEAR(coinsRight[1], kLevelBar.x + 121, 0.01f);
    }
}

TEST_F(StatusBarTest, SubScreenThatCannotBeMadeLeavesTheButtonsLive) {
    TestBar* bar = addBar();
    // `make` is still empty, so the bar gets null for its sub-screen. It has to take back whatever
    // the press switched off, or no later press could work.
    tap(kTicketShop.x, kTicketShop.y);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(bar->getIsAction());
    EXPECT_TRUE(bar->getMenu()->isEnabled());
    EXPECT_EQ(bar->getSubScreen(), nullptr);

    // The next press, with a screen to show, opens it.
    hz::Handle<hz::Node> screen;
    UserStatusWindow::Callback close;
    // Captures locals of this test by reference, so `make` may only run while the test body does.
    bar->make = [&](UserStatusWindow::SubScreen, UserStatusWindow::Callback onClose) {
        screen = hz::Layer::create();
        close = std::move(onClose);
        return screen.get();
    };
    tap(kTicketShop.x, kTicketShop.y);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(screen->getParent(), bar);
}

// Walks through the four buttons with one bar, so state left behind by one opening would show in
// the next round.
TEST_F(StatusBarTest, EachOpeningIsFollowedByExactlyOneClosing) {
    TestBar* bar = addBar();
    std::vector<UserStatusWindow::SubScreen> made;
    // Keeps the closing callback of each screen, also of those already closed, to call them again
    // later.
    std::vector<UserStatusWindow::Callback> closes;
    bar->make = [&](UserStatusWindow::SubScreen which, UserStatusWindow::Callback onClose) -> hz::Node* {
        made.push_back(which);
        closes.push_back(std::move(onClose));
        return hz::Layer::create();
    };
    struct Case {
        hz::Vec2 button;
        UserStatusWindow::SubScreen screen;
    };
    const std::vector<Case> cases = {
        {kTicketShop, UserStatusWindow::SubScreen::Shop},
        {kLevelShop, UserStatusWindow::SubScreen::Shop},
        {{290, 500}, UserStatusWindow::SubScreen::ItemBox},
        {{252, 500}, UserStatusWindow::SubScreen::PresentBox},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        tap(cases[i].button.x, cases[i].button.y);
        // Has to stop the test on failure, since back() on an empty vector is undefined.
        ASSERT_EQ(made.size(), i + 1) << "button " << i;
        EXPECT_EQ(made.back(), cases[i].screen);
        EXPECT_TRUE(bar->getIsAction());
        EXPECT_FALSE(bar->getMenu()->isEnabled());
        tap(kTicketShop.x, kTicketShop.y);  // the buttons are off
        EXPECT_EQ(made.size(), i + 1);
        // The handle keeps the screen alive after the bar lets go of it, so that its parent can
        // still be read once it is closed.
        hz::Handle<hz::Node> screen = bar->getSubScreen();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->getParent(), bar);
        closes.back()();
        closes.back()();  // a second close changes nothing
        EXPECT_EQ(screen->getParent(), nullptr);
        EXPECT_FALSE(bar->getIsAction());
        EXPECT_TRUE(bar->getMenu()->isEnabled());
        EXPECT_EQ(opened, int(i) + 1);
        EXPECT_EQ(closed, int(i) + 1);
    }
    // A close left over from an earlier screen does not close the open one.
    tap(kTicketShop.x, kTicketShop.y);
    // This callback belongs to the first screen of the table, while the fifth is open. The bar has
    // to tell whose callback is called, so the count stays at the 4 closings of the loop.
    closes.front()();
    EXPECT_TRUE(bar->getIsAction());
    EXPECT_EQ(closed, 4);
}

TEST_F(StatusBarTest, HidingABarHidesItsNodesAndAButtonLeftOutComesBackSwitchedOff) {
    TestBar* bar = addBar(false);
    // The buttons are children of the menu, not of the bar, so their visibility is read separately
    // from that of the bar's own nodes.
    auto ticketButtons = [bar] {
        std::vector<bool> shown;
        for (const auto& child : bar->getMenu()->getChildren())
            if (child->getTag() == UserStatusWindow::kTicketTag) shown.push_back(child->isVisible());
        return shown;
    };
    // Shop, item box (left out), present box.
    EXPECT_EQ(ticketButtons(), (std::vector<bool>{true, false, true}));
    tap(290, 500);
    EXPECT_EQ(opened, 0);

    bar->setTicketStatusBarHidden(true);
    EXPECT_EQ(ticketButtons(), (std::vector<bool>{false, false, false}));
    for (const auto& child : bar->getChildren()) {
        // Only nodes with the ticket tag may vanish. The menu also serves the level bar, so it has
        // to stay visible itself.
        EXPECT_EQ(child->isVisible(), child->getTag() != UserStatusWindow::kTicketTag);
    }
    bar->setTicketStatusBarHidden(false);
    // Showing the bar again makes all nodes with the tag visible without remembering which were
    // hidden before, so the item-box button appears as well.
    EXPECT_EQ(ticketButtons(), (std::vector<bool>{true, true, true}));
    for (const auto& child : bar->getChildren()) EXPECT_TRUE(child->isVisible());
    tap(290, 500);
    EXPECT_EQ(opened, 0) << "the item-box button stays switched off";
}

}  // namespace
