// The options menu from the title and from home, the tutorial list it opens
// and the support pages: what each lists, what can be pressed, and that a
// page read again opens over the list and gives it back when closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StartupFixture.h"
#include "core/Log.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "scenes/options/OptionScene.h"
#include "scenes/options/PurchaseInformationScene.h"
#include "scenes/options/SupportScene.h"
#include "scenes/options/TutorialListScene.h"
#include "ui/InfoTable.h"
#include "ui/NoticeWindow.h"

namespace {

using startup_test::StartupFixture;

// Every test opens its own menu through open(). GoogleTest builds a new fixture for each test, so
// the count of closings starts at zero each time.
class OptionsTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the rest
        // would go on setting up a skipped test.
        if (IsSkipped()) return;
        installScreenArchives();
        scene = runScene();
    }
    // The campaign flag goes to the backend before the menu is created, since the entries under
    // test depend on it. The frames stepped afterwards let the menu come to rest, so that taps at
    // fixed positions land.
    OptionScene* open(bool fromTitle, bool campaign) {
        backend()->setIsOpenSerial(campaign);
        OptionScene* options = OptionScene::create([this] { ++closed; }, fromTitle);
        scene->addChild(options);
        stepFrames(30);  // slid in
        return options;
    }
    // One flag for each child of the entry menu, in child order. The cast is unchecked: every
    // child has to be a MenuItem.
    static std::vector<bool> pressable(OptionScene& options) {
        std::vector<bool> states;
        for (const auto& child : options.getEntryMenu()->getChildren())
            states.push_back(static_cast<hz::MenuItem*>(child.get())->isEnabled());
        return states;
    }

    hz::Scene* scene = nullptr;
    int closed = 0;
};

TEST_F(OptionsTest, EntriesFollowWhereTheMenuOpensAndTheCampaign) {
    struct Case {
        bool fromTitle, campaign;
        std::vector<int> entries;
        std::vector<bool> pressable;
        bool bar;
    };
    using O = OptionScene;
    // The campaign adds entries only from home: from the title the same four stay listed, with
    // just the first pressable. Six entries bring the scroll bar, four do not.
    const Case cases[] = {
        {true,
         true,
         {O::kTransferInput, O::kTransferPublish, O::kCoinBalance, O::kTutorialList},
         {true, false, false, false},
         false},
        {false,
         false,
         {O::kTransferInput, O::kTransferPublish, O::kCoinBalance, O::kTutorialList},
         {true, true, true, true},
         false},
        {false, true, {1, 2, 3, 4, 5, 6}, {true, true, true, true, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromTitle) + std::to_string(c.campaign));
        OptionScene* options = open(c.fromTitle, c.campaign);
        EXPECT_EQ(options->getEntries(), c.entries);
        EXPECT_EQ(pressable(*options), c.pressable);
        EXPECT_EQ(options->getScrollBar() != nullptr, c.bar);
        EXPECT_EQ(options->getList()->isBounceable(), c.bar);
        EXPECT_EQ(options->getList()->getContentOffset(), options->getList()->minContainerOffset()) << "at the top";
        // Taken out before the next case, or the menus would pile up in the one scene.
        options->removeFromParent();
    }
}

TEST_F(OptionsTest, TheTutorialListReadsEveryPageAgain) {
    OptionScene* options = open(false, false);
    // The tutorial list is the fourth entry: 67 points a row from the top of the list.
    const float top = 284 - 196 + 326;
    // The top is 284 - 196 + 326 = 414; half a row and three whole rows down gives 414 - 26.5 -
    // 201 = 186.5.
    tap(160, top - 26.5f - 3 * OptionScene::kEntryStep);
    auto* list = dynamic_cast<TutorialListScene*>(options->getOpenScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(options->getEntryMenu()->isEnabled());
    ASSERT_EQ(list->getTutorialInfos().size(), 46u);
    // A position in the list is not its page number: position 25 holds page 33.
    EXPECT_EQ(list->getTutorialInfos()[25].page, 33);
    EXPECT_EQ(list->getTutorialInfos()[26].kind, 0);

    // Counts the colour layers at or below the list. The count taken before a page opens is the
    // base for the later ones.
    const auto dims = [&] {
        int count = 0;
        list->walkInDrawingOrder(
            [&](hz::Node& node, int) { count += dynamic_cast<hz::ColorLayer*>(&node) != nullptr; });
        return count;
    };
    stepFrames(30);
    const int listDims = dims();
    std::vector<std::string> complaints;
    hz::setLogSink([&](std::string_view area, std::string_view) { complaints.emplace_back(area); });
    list->openWindow(0, 0, 26);
    // The sink holds a reference to a local vector, so it is taken off right after the one call it
    // watches.
    hz::setLogSink({});
    EXPECT_EQ(complaints, std::vector<std::string>{}) << "nothing added twice";
    ASSERT_NE(list->getPageWindow(), nullptr);
    EXPECT_FALSE(list->getInfoTable()->isTouchable());
    EXPECT_EQ(dims(), listDims + 1) << "the page's dim layer, once";
    list->openWindow(1, 0, 28);  // nothing while a page is open
    stepFrames(10);
    tap(160, 284);
    // The window is gone right after the tap, but touch on the table is checked only some frames
    // later.
    EXPECT_EQ(list->getPageWindow(), nullptr);
    stepFrames(10);
    EXPECT_TRUE(list->getInfoTable()->isTouchable()) << "once the page has closed";
    EXPECT_EQ(dims(), listDims);
    // Both x buttons stand at the same place, so the first tap must close the list alone and the
    // second the menu.
    tap(298, 284 + 206);  // the list's x
    EXPECT_EQ(options->getOpenScreen(), nullptr);
    EXPECT_TRUE(options->getEntryMenu()->isEnabled());
    tap(298, 284 + 206);  // the menu's x
    EXPECT_EQ(closed, 1);
}

TEST_F(OptionsTest, TheCoinBalanceShowsBothGoldCoinsUpTo999999) {
    struct Case {
        int coins;
        const char* shown;
    };
    // One coin past the limit still shows the limit: 1000000 gives "999,999".
    for (const Case& c : {Case{0, "0"}, Case{999999, "999,999"}, Case{1000000, "999,999"}, Case{12345, "12,345"}})
        EXPECT_EQ(PurchaseInformationScene::balanceText(c.coins), c.shown);

    UserParameter* user = Global::getInstance()->getUserParam();
    user->setChargeGoldCoin(1200);
    user->setGoldCoin(35);
    OptionScene* options = open(false, false);
    const float top = 284 - 196 + 326;
    tap(160, top - 26.5f - 2 * OptionScene::kEntryStep);  // the third entry of four
    ASSERT_NE(dynamic_cast<PurchaseInformationScene*>(options->getOpenScreen()), nullptr);
    std::vector<std::string> texts;
    options->getOpenScreen()->walkInDrawingOrder([&](hz::Node& node, int) {
        if (auto* label = dynamic_cast<hz::Label*>(&node)) texts.push_back(label->getString());
    });
    // The whole list is compared, so the charged coins must be drawn first and no other label may
    // appear on the screen.
    EXPECT_EQ(texts, (std::vector<std::string>{"1,200", "35"}));
    stepFrames(30);
    tap(160, 284 - 20);  // 閉じる
    EXPECT_EQ(options->getOpenScreen(), nullptr);
}

TEST_F(OptionsTest, ALongNameIsDrawnNarrower) {
    // Five characters keep the scale of 0.5 both ways; nine are narrowed to 0.4 in width while the
    // height stays 0.5.
    for (const auto& [name, scale] :
         {std::pair<std::string, float>{"ひばりさか", 0.5f}, {"ひばりさかころころ", 0.4f}}) {
        Global::getInstance()->getUserParam()->setUserName(name);
        OptionScene* options = open(false, false);
        bool found = false;
        options->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && label->getString() == name) {
                found = true;
                EXPECT_FLOAT_EQ(label->getScaleX(), scale) << name;
                EXPECT_FLOAT_EQ(label->getScaleY(), 0.5f);
            }
        });
        // Without this the test would pass when no label carries the name, as the scale checks
        // would never run.
        EXPECT_TRUE(found) << name;
        options->removeFromParent();
    }
}

}  // namespace
