// Menus and their buttons: what a tap selects and activates, which menus
// refuse touches, the widened and revised hit areas, the hold on the clock's
// whole seconds, and callbacks that free their own menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {

using test::EngineFixture;
using Phase = TouchDispatcher::Phase;

// The texture rect alone gives the sprite its size, so no picture file is needed.
Sprite* block(float width, float height) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, width, height));
    return sprite;
}

// Tells when it is destroyed, to show what a callback let go of.
class Sentinel : public Node {
public:
    static Sentinel* create(bool* gone) {
        Sentinel* node = hz::create<Sentinel>();
        // The flag is handed over after construction, because the node is made without arguments.
        // The destructor writes through this pointer, so the caller's bool has to outlive the
        // node.
        node->_gone = gone;
        return node;
    }
    ~Sentinel() override { *_gone = true; }

private:
    bool* _gone = nullptr;
};

// The button's callback and the listener behind write to `taps` and `behind`, which last for the
// whole test. A test that loops over cases therefore clears the one it reads before each case.
class MenuTest : public EngineFixture {
protected:
    // A 100 x 40 button centred at (160, 284): it covers x 110–210, y 264–304.
    MenuItemSprite* button(Vec2 at = {160, 284}) {
        // The selected image is smaller than the normal one on purpose: it lets the image test
        // tell centring from sharing a corner.
        MenuItemSprite* item = MenuItemSprite::create(block(100, 40), block(90, 30), block(100, 40),
                                                      [this](Node* sender) { taps.push_back(sender); });
        item->setPosition(at);
        return item;
    }
    Menu* menuWith(Node* parent, MenuItem* item, int z = 0) {
        Menu* menu = Menu::create({item});
        parent->addChild(menu, z);
        return menu;
    }
    // Hears whatever a menu lets through.
    void listenBehind(Node* parent) {
        // At z -100 the node lies under its siblings, and the listener's priority follows the
        // scene graph, so the menus in front are asked first.
        Node* node = Node::create();
        parent->addChild(node, -100);
        TouchListener* listener = TouchListener::create();
        // Returning false counts the touch without claiming it, so listening does not change who
        // gets the rest of it.
        listener->onTouchBegan = [this](Touch*) {
            ++behind;
            return false;
        };
        Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(listener, node);
    }

    std::vector<Node*> taps;
    int behind = 0;
};

TEST_F(MenuTest, PressSelectsAndReleaseOnTheItemActivatesIt) {
    Scene* scene = runScene();
    MenuItemSprite* item = button();
    menuWith(scene, item);
    EXPECT_EQ(item->getContentSize(), Size(100, 40));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));

    touchDown(160, 284);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // The press alone must not activate anything; the callback waits for the release.
    EXPECT_TRUE(taps.empty());

    touchUp(160, 284);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(taps, (std::vector<Node*>{item}));
}

TEST_F(MenuTest, MovingOffUnselectsAndMovingBackSelectsAgain) {
    struct Step {
        Phase phase;
        Vec2 at;
        bool selectedAfter;
    };
    // Each step gives the selection expected right after it. The button covers x 110–210 and y
    // 264–304, so (160, 320) is above it, (250, 284) is to its right and (200, 290) is back on it.
    // A press that began off the item must not select it by moving on.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::size_t taps;
    } cases[] = {
        {"off and released off",
         {{Phase::Began, {160, 284}, true}, {Phase::Moved, {160, 320}, false}, {Phase::Ended, {160, 320}, false}},
         0},
        {"off and back on",
         {{Phase::Began, {160, 284}, true},
          {Phase::Moved, {250, 284}, false},
          {Phase::Moved, {200, 290}, true},
          {Phase::Ended, {200, 290}, false}},
         1},
        {"released off with no move", {{Phase::Began, {160, 284}, true}, {Phase::Ended, {20, 20}, false}}, 0},
        {"cancelled on the item", {{Phase::Began, {160, 284}, true}, {Phase::Cancelled, {160, 284}, false}}, 0},
        {"pressed off, moved on", {{Phase::Began, {20, 20}, false}, {Phase::Moved, {160, 284}, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        Scene* scene = runScene();
        MenuItemSprite* item = button();
        menuWith(scene, item);
        for (const Step& step : c.steps) {
            // The phases go straight to the dispatcher, which lets the table send Cancelled like
            // any other phase.
            Director::get().getTouchDispatcher().dispatch(step.phase, step.at);
            stepFrames(1);
            EXPECT_EQ(item->isSelected(), step.selectedAfter);
        }
        EXPECT_EQ(taps.size(), c.taps);
        Director::get().reset();
    }
}

TEST_F(MenuTest, RefusingMenusLetTheTapThroughToTheMenuBehind) {
    // Each entry makes the front menu refuse in its own way. The region accepts only y above 400,
    // so a tap at y 284 falls outside it although it is on the button.
    struct Case {
        const char* name;
        void (*refuse)(Node* parent, Menu* menu, MenuItem* item);
    } cases[] = {
        {"menu disabled", [](Node*, Menu* menu, MenuItem*) { menu->setEnabled(false); }},
        {"item disabled", [](Node*, Menu*, MenuItem* item) { item->setEnabled(false); }},
        {"menu hidden", [](Node*, Menu* menu, MenuItem*) { menu->setVisible(false); }},
        {"item hidden", [](Node*, Menu*, MenuItem* item) { item->setVisible(false); }},
        {"ancestor hidden", [](Node* parent, Menu*, MenuItem*) { parent->setVisible(false); }},
        {"outside its region",
         [](Node*, Menu* menu, MenuItem*) { menu->setTouchRegion([](Vec2 p) { return p.y > 400; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        Scene* scene = runScene();
        MenuItemSprite* backItem = button();
        menuWith(scene, backItem);
        // Both buttons cover the same area and the window is at z 10, so without the refusal the
        // front one would take the tap. Finding just `backItem` in `taps` shows that the front
        // menu neither fired nor swallowed the touch.
        Node* window = Layer::create();
        scene->addChild(window, 10);
        MenuItemSprite* frontItem = button();
        Menu* front = menuWith(window, frontItem);
        c.refuse(window, front, frontItem);

        tap(160, 284);
        EXPECT_EQ(taps, (std::vector<Node*>{backItem}));
        Director::get().reset();
    }
}

TEST_F(MenuTest, ChangesDuringThePressLeaveNothingToActivate) {
    // Unlike the refusals above, these changes come between press and release, when the item is
    // already selected.
    struct Case {
        const char* name;
        void (*change)(Scene* scene, Menu* menu, MenuItem* item);
    } cases[] = {
        {"menu disabled", [](Scene*, Menu* menu, MenuItem*) { menu->setEnabled(false); }},
        {"item disabled", [](Scene*, Menu*, MenuItem* item) { item->setEnabled(false); }},
        {"menu hidden", [](Scene*, Menu* menu, MenuItem*) { menu->setVisible(false); }},
        {"item removed", [](Scene*, Menu*, MenuItem* item) { item->removeFromParent(); }},
        {"menu left the scene", [](Scene* scene, Menu* menu, MenuItem*) { scene->removeChild(menu, false); }},
        {"press cancelled, as a list does when it scrolls", [](Scene*, Menu* menu, MenuItem*) { menu->cancelPress(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        Scene* scene = runScene();
        // The handles keep the item and the menu alive when a case takes them out of the tree,
        // since both are still read after the release.
        Handle<MenuItemSprite> item = button();
        Handle<Menu> menu = menuWith(scene, item);
        touchDown(160, 284);
        ASSERT_TRUE(item->isSelected());
        c.change(scene, menu, item);
        // Just the case that takes the menu out of the scene leaves it without a parent. There the
        // selection has to go at once, not with the release, which a menu outside the scene would
        // not hear.
        if (!menu->getParent()) {
            EXPECT_FALSE(item->isSelected()) << "a menu that leaves lets go of its press";
        }
        touchUp(160, 284);
        EXPECT_TRUE(taps.empty());
        EXPECT_FALSE(item->isSelected());
        EXPECT_FALSE(item->getSelectedImage()->isVisible());
        Director::get().reset();
    }
}

TEST_F(MenuTest, FrontMostItemTakesTheTouch) {
    Scene* scene = runScene();
    MenuItemSprite* back = button();
    // The buttons cover x 110–210 and x 120–220, so a tap at x 165 is on both. With equal z the
    // later item is in front; raising `back` to z 1 turns that round for the second tap.
    MenuItemSprite* front = button({170, 284});
    Menu* menu = Menu::create({back, front});
    scene->addChild(menu);
    tap(165, 284);
    back->setLocalZOrder(1);
    tap(165, 284);
    EXPECT_EQ(taps, (std::vector<Node*>{front, back}));
}

TEST_F(MenuTest, SwallowsWhatItClaimsUnlessToldNot) {
    // A touch the menu does not claim must pass on even when it swallows, so the second case
    // expects the listener behind to hear it.
    struct Case {
        bool swallow;
        Vec2 at;
        int heardBehind;
    } cases[] = {
        {true, {160, 284}, 0},
        {true, {20, 20}, 1},  // claimed by nobody
        {false, {160, 284}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swallow " << c.swallow << " at " << c.at.x << "," << c.at.y);
        behind = 0;
        Scene* scene = runScene();
        listenBehind(scene);
        Menu* menu = menuWith(scene, button());
        if (!c.swallow) menu->setSwallowTouches(false);  // menus swallow unless told not to
        tap(c.at.x, c.at.y);
        EXPECT_EQ(behind, c.heardBehind);
        Director::get().reset();
    }
}

TEST_F(MenuTest, HitAreaFollowsMarginRevisionAndScale) {
    // Revised by (0, +300, -60, -300) on 200 x 400: local x 0–140, y 300–400, so world x 60–200, y 384–484.
    auto revised = [](MenuItemSprite* i) {
        i->setNormalImage(block(200, 400));
        i->setTouchRectRevision(0, 300, -60, -300);
    };
    // The expected edges follow from the button's x 110–210 and y 264–304. A margin of 5 moves the
    // right edge to 215 and the bottom to 259, so 214 and 260 hit while 216 and 258 miss. Scale 2
    // works about the centre and gives x 60–260, y 244–324. The widened image also reaches x 260,
    // so a tap at 250 hits only if the item follows its image's present size.
    struct Case {
        const char* name;
        void (*shape)(MenuItemSprite*);
        Vec2 at;
        bool hits;
    } cases[] = {
        {"plain, inside the edge", [](MenuItemSprite*) {}, {209, 284}, true},
        {"plain, past the edge", [](MenuItemSprite*) {}, {212, 284}, false},
        {"margin 5, 4 past the right", [](MenuItemSprite* i) { i->setTouchMargin(5); }, {214, 284}, true},
        {"margin 5, 6 past the right", [](MenuItemSprite* i) { i->setTouchMargin(5); }, {216, 284}, false},
        {"margin 5, 4 below the bottom", [](MenuItemSprite* i) { i->setTouchMargin(5); }, {160, 260}, true},
        {"margin 5, 6 below the bottom", [](MenuItemSprite* i) { i->setTouchMargin(5); }, {160, 258}, false},
        {"revised, inside", revised, {100, 450}, true},
        {"revised, cut from below", revised, {100, 300}, false},
        {"revised, cut from the right", revised, {230, 450}, false},
        {"scaled 2, inside", [](MenuItemSprite* i) { i->setScale(2); }, {250, 320}, true},
        {"scaled 2, outside", [](MenuItemSprite* i) { i->setScale(2); }, {262, 284}, false},
        // As when the picture arrives after the button was made.
        {"normal image widened later",
         [](MenuItemSprite* i) { static_cast<Sprite*>(i->getNormalImage())->setTextureRect(Rect(0, 0, 200, 40)); },
         {250, 284},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        Scene* scene = runScene();
        MenuItemSprite* item = button();
        c.shape(item);
        menuWith(scene, item);
        tap(c.at.x, c.at.y);
        EXPECT_EQ(taps.size(), c.hits ? 1u : 0u);
        Director::get().reset();
    }
}

TEST_F(MenuTest, HoldFiresOnceOnTheClocksWholeSecondsAndTheReleaseStillTaps) {
    // The hold fires on the second whole second after the press, so it takes between one and two
    // seconds: pressed at 0.05 it needs 1.95, pressed at 0.9 it needs 1.1. A move of 8 points
    // keeps the hold and one of 12 ends it. Both stay on the button, so the release still taps.
    struct Case {
        const char* name;
        double pressedIntoSecond;  // where in its second the press falls
        float moveBy;
        double firesAfter;  // seconds after the press; 0 for never
    } cases[] = {
        {"pressed early in a second", 0.05, 0, 1.95},
        {"pressed late in a second", 0.9, 0, 1.1},
        {"moved 8 points", 0.5, 8, 1.5},
        {"moved 12 points", 0.5, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        int holds = 0;
        double firedAt = 0;
        Scene* scene = runScene();
        MenuItemSprite* item = button();
        // The callback refers to locals of this loop pass, so the director is reset before they go
        // out of scope.
        item->setHoldCallback([&](Node* sender) {
            EXPECT_EQ(sender, item);
            ++holds;
            firedAt = clock->now();
        });
        menuWith(scene, item);

        // Goes to the next whole second and then into it. From 3.2 with 0.05 the step is 0.8 +
        // 0.05, which lands on 4.05.
        clock->advance(std::ceil(clock->now()) - clock->now() + c.pressedIntoSecond);
        const double pressedAt = clock->now();
        touchDown(160, 284);
        if (c.moveBy != 0) touchMove(160 + c.moveBy, 284);
        // Four seconds are twice the longest wait, so a hold that repeated would be counted more
        // than once.
        stepSeconds(4);
        touchUp(160 + c.moveBy, 284);

        EXPECT_EQ(holds, c.firesAfter > 0 ? 1 : 0);
        if (c.firesAfter > 0) {
            // Time is stepped in frames, so the hold may be seen up to one frame away from the
            // exact second.
            EXPECT_NEAR(firedAt - pressedAt, c.firesAfter, Director::kFrameInterval);
        }
        EXPECT_EQ(taps.size(), 1u);
        Director::get().reset();
    }
}

TEST_F(MenuTest, CallbacksMayFreeTheirOwnMenuAndItsWindow) {
    enum class From { Tap, Hold };
    for (From from : {From::Tap, From::Hold}) {
        SCOPED_TRACE(from == From::Tap ? "tap" : "hold");
        bool gone = false;
        Scene* scene = runScene();
        // This handle and the scene are what keep the window alive. The callback lets go of both,
        // which frees the menu, the item and the sentinel while the item's own callback is still
        // running.
        Handle<Layer> window = Layer::create();
        scene->addChild(window);
        MenuItemSprite* item = button();
        Menu* menu = menuWith(window, item);
        menu->addChild(Sentinel::create(&gone));
        int closed = 0;
        MenuItem::Callback close = [&window, &closed](Node*) {
            window->removeFromParent();
            window = nullptr;
            // Reads a captured reference after the item has been freed, so it works only if the
            // caller keeps the callback alive until it returns.
            ++closed;  // the callback itself is still whole
        };
        if (from == From::Tap)
            item->setCallback(close);
        else
            item->setHoldCallback(close);

        touchDown(160, 284);
        // Three seconds cover the longest hold. In the hold case the release then comes when the
        // menu is already gone, and `closed` must stay at 1.
        stepSeconds(3);
        touchUp(160, 284);
        EXPECT_TRUE(gone);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        Director::get().reset();
    }
}

TEST_F(MenuTest, MenuMovedToAnotherSceneWithCleanupStillAnswers) {
    Scene* first = runScene();
    MenuItemSprite* item = button();
    Handle<Menu> menu = menuWith(first, item);
    // The cleanup must not cost the menu its touch handling for good: entering the second scene
    // has to make it answer again. The handle keeps it alive while it has no parent.
    menu->removeFromParentAndCleanup(true);
    Scene* second = runScene();
    second->addChild(menu);
    tap(160, 284);
    EXPECT_EQ(taps, (std::vector<Node*>{item}));
}

TEST_F(MenuTest, ShowsOneImageAtATime) {
    // Disabled wins over selected. Without a disabled image, a disabled item falls back to its
    // normal one.
    struct Case {
        bool enabled, selected, hasDisabledImage;
        int shown;  // 0 normal, 1 selected, 2 disabled
    } cases[] = {
        {true, false, true, 0}, {true, true, true, 1},    {false, false, true, 2},
        {false, true, true, 2}, {false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " selected " << c.selected << " disabled image "
                                        << c.hasDisabledImage);
        MenuItemSprite* item =
            MenuItemSprite::create(block(100, 40), block(90, 30), c.hasDisabledImage ? block(100, 40) : nullptr);
        item->setEnabled(c.enabled);
        if (c.selected) item->selected();
        // The third pointer is null when the item has no disabled image, so the loop skips it.
        Node* images[] = {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()};
        for (int i = 0; i < 3; ++i)
            if (images[i]) {
                EXPECT_EQ(images[i]->isVisible(), i == c.shown) << "image " << i;
            }
        // Every image is centred on the item.
        EXPECT_EQ(images[1]->getPosition(), Vec2(50, 20));
    }
}

TEST_F(MenuTest, MenuAndItemsCascadeOpacityAndColourToTheirImages) {
    Scene* scene = runScene();
    MenuItemSprite* item = button();
    Menu* menu = menuWith(scene, item);
    // The opacity is set on the menu and the colour on the item, so the image shows both only if
    // each level passes its values down.
    menu->setOpacity(128);
    item->setColor(Color3B::kGray);
    Node* image = item->getNormalImage();
    EXPECT_EQ(image->getDisplayedOpacity(), 128);
    EXPECT_EQ(image->getDisplayedColor(), Color3B::kGray);
}

TEST_F(MenuTest, TreeShowsButtonsWithWhetherTheyTakeTaps) {
    Scene* scene = runScene();
    MenuItemSprite* item = button();
    Menu* menu = menuWith(scene, item);
    // Describes the item afresh on each call, so that no answer is left over from the one before.
    auto enabled = [&] {
        Node::Description d;
        item->describe(d);
        EXPECT_TRUE(d.isButton);
        return d.enabled;
    };
    EXPECT_TRUE(enabled());
    menu->setEnabled(false);
    EXPECT_FALSE(enabled());
    // The menu is enabled again first, so that the last check depends on the item's own switch
    // alone.
    menu->setEnabled(true);
    item->setEnabled(false);
    EXPECT_FALSE(enabled());
}

}  // namespace
}  // namespace hz
