// The list widget as the present, mission and card screens use it: rows with
// buttons that scroll, a selection, snapping to whole cells and the scroll bar.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/NineSliceSprite.h"
#include "input/MenuItem.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "ui/InfoTable.h"
#include "ui/ScrollBarView.h"
#include "ui/ScrollMenu.h"
#include "widgets/ScrollView.h"

namespace {

// A vertical list of 100-point rows, 300 points high, its lower left corner
// at (10, 100): it shows y 100 to 400. Each row has a 60 x 40 button centred
// at (260, 50) of the row, so at x 270 on the screen.
constexpr hz::Vec2 kListCorner{10, 100};
constexpr hz::Size kView{300, 300};
constexpr hz::Size kRow{300, 100};
constexpr float kButtonX = 270;

class ListTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }

    InfoTable* addList(int direction = InfoTable::kVertical, hz::Size cell = kRow, bool withBar = true) {
        InfoTable* list = InfoTable::createWithSize(kListCorner, kView, cell, direction, true, withBar);
        list->setCallback_cellMax([this] { return rows; });
        list->setCallback_cellData([this](hz::TableViewCell* cell, int index) {
            ScrollMenu* menu = ScrollMenu::create();
            menu->setName("menu");
            menu->setPosition(0, 0);
            hz::MenuItem* button = hz::MenuItem::create([this, index](hz::Node*) { pressed.push_back(index); });
            button->setContentSize(hz::Size(60, 40));
            button->setPosition(260, 50);
            menu->addChild(button);
            cell->addChild(menu);
        });
        list->setCallback_cellTap([this](hz::Vec2, hz::TableViewCell*, int index) { tapped.push_back(index); });
        scene->addChild(list);
        stepFrames(1);
        return list;
    }

    hz::Color3B backgroundOf(InfoTable& list, int index) {
        hz::TableViewCell* cell = list.getTableView()->cellAt(index);
        return cell ? cell->getChildByTag(InfoTable::kBackgroundTag)->getColor() : hz::Color3B{1, 2, 3};
    }

    hz::Scene* scene = nullptr;
    int rows = 10;
    std::vector<int> pressed;
    std::vector<int> tapped;
};

TEST_F(ListTest, ButtonsOfRowsScrolledPartlyOutTakeTapsOnlyInsideTheList) {
    InfoTable* list = addList();
    // Rows start from the top at offset 300 - 1000 = -700. At -660 row 0
    // stands from y 340 to 440 and row 3 from 40 to 140: their buttons
    // (370 to 410 and 70 to 110) cross the list's top and bottom edges.
    list->getTableView()->setContentOffset(hz::Vec2(0, -660));
    stepFrames(1);
    struct Case {
        float y;
        int row;  // -1: nothing is pressed
    };
    const std::vector<Case> cases = {
        {405, -1}, {395, 0}, {105, 3}, {95, -1}, {75, -1}, {190, 2},
    };
    for (const Case& c : cases) {
        pressed.clear();
        tap(kButtonX, c.y);
        std::vector<int> expected;
        if (c.row >= 0) expected.push_back(c.row);
        EXPECT_EQ(pressed, expected) << "tap at y " << c.y;
    }
}

TEST_F(ListTest, DragOfFivePointsStillTapsAndAnyFartherCancelsThePress) {
    addList();
    // Row 1 stands from 200 to 300: its button is centred at y 250.
    for (float drag : {5.0f, 5.1f}) {
        pressed.clear();
        touchDown(kButtonX, 250);
        touchMove(kButtonX, 250 - drag);
        touchUp(kButtonX, 250 - drag);
        EXPECT_EQ(pressed.size(), drag <= 5 ? 1u : 0u) << "drag of " << drag;
        stepFrames(60);  // the content comes to rest
    }
}

TEST_F(ListTest, TapPaintsBothCellsWhiteAndTheSelectionTurnsGreyWhenItsCellIsBuiltAgain) {
    InfoTable* list = InfoTable::createWithSize(kListCorner, kView, kRow, InfoTable::kVertical, true, false);
    list->setCallback_cellMax([] { return 10; });
    list->setSelectIndex(1);
    scene->addChild(list);
    stepFrames(1);
    EXPECT_EQ(backgroundOf(*list, 1), InfoTable::kSelectedColour);
    EXPECT_EQ(backgroundOf(*list, 0), hz::Color3B::kWhite);

    // Row 2 stands from 100 to 200; a tap left of its button.
    tap(100, 150);
    EXPECT_EQ(list->getSelectIndex(), 2);
    EXPECT_EQ(backgroundOf(*list, 1), hz::Color3B::kWhite);
    EXPECT_EQ(backgroundOf(*list, 2), hz::Color3B::kWhite);

    list->reloadTable(false);
    EXPECT_EQ(backgroundOf(*list, 2), InfoTable::kSelectedColour);
    EXPECT_EQ(backgroundOf(*list, 1), hz::Color3B::kWhite);
}

TEST_F(ListTest, CellTapReportsTheIndexAndAListWithoutCountShowsNoCells) {
    InfoTable* list = addList();
    tap(100, 350);  // row 0, away from its button
    EXPECT_EQ(tapped, std::vector<int>{0});
    EXPECT_TRUE(pressed.empty());

    InfoTable* empty = InfoTable::createWithSize(kListCorner, kView, kRow, InfoTable::kVertical, true, false);
    scene->addChild(empty);
    stepFrames(1);
    EXPECT_EQ(empty->getTableView()->getNumberOfCells(), 0);
    EXPECT_TRUE(empty->getTableView()->visibleCells().empty());
    (void)list;
}

TEST_F(ListTest, ReloadKeepsTheOffsetOrStartsAgain) {
    InfoTable* list = addList();
    list->getTableView()->setContentOffset(hz::Vec2(0, -300));
    list->reloadTable(false);
    EXPECT_EQ(list->getTableViewContentOffset(), hz::Vec2(0, -300));
    list->reloadTable(true);
    EXPECT_EQ(list->getTableViewContentOffset(), hz::Vec2(0, -700));
    // Fewer rows: the kept offset stays within the content.
    list->getTableView()->setContentOffset(hz::Vec2(0, -600));
    rows = 4;
    list->reloadTable(false);
    EXPECT_EQ(list->getTableViewContentOffset(), hz::Vec2(0, -100));
}

TEST_F(ListTest, SnappingMovesToWholeCellsWhenAScrollComesToRest) {
    struct Case {
        int direction;
        hz::Vec2 stop, snapped;
    };
    const std::vector<Case> cases = {
        {InfoTable::kVertical, {0, -130}, {0, -200}},
        {InfoTable::kHorizontal, {-149, 0}, {-100, 0}},
        {InfoTable::kHorizontal, {-151, 0}, {-200, 0}},
        {InfoTable::kHorizontal, {-200, 0}, {-200, 0}},
    };
    for (const Case& c : cases) {
        InfoTable* list = addList(c.direction, hz::Size(100, 100), false);
        list->setAutomaticCorrection(true);
        list->getTableView()->setContentOffset(c.stop, true);
        stepFrames(60);
        EXPECT_EQ(list->getTableViewContentOffset(), c.snapped) << "stopped at " << c.stop.x << ", " << c.stop.y;
        EXPECT_FALSE(list->getTableView()->isMoving());
        list->removeFromParent();
    }
}

TEST_F(ListTest, ScrollBarFollowsTheOffsetAndReturnsToItsStartAtZero) {
    // Twelve cells of 100 in a view of 300: the bar is 300 / 1200 x 300 = 75
    // long and stands at (-offset - 300) / 1200 x 300 + 75.
    rows = 12;
    struct Case {
        int direction;
        float offset, place;
    };
    const std::vector<Case> cases = {
        {InfoTable::kHorizontal, -450, 112.5f}, {InfoTable::kHorizontal, 0, 0},
        {InfoTable::kHorizontal, -900, 225},    {InfoTable::kHorizontal, 0, 0},
        {InfoTable::kVertical, -450, 112.5f},   {InfoTable::kVertical, 0, 0},
        {InfoTable::kVertical, -900, 225},
    };
    InfoTable* lists[2] = {addList(InfoTable::kHorizontal, hz::Size(100, 100)),
                           addList(InfoTable::kVertical, hz::Size(100, 100))};
    for (const Case& c : cases) {
        InfoTable* list = lists[c.direction];
        ScrollBarView* bar = list->getScrollBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->getBarLength(), 75);
        const bool vertical = c.direction == InfoTable::kVertical;
        list->getTableView()->setContentOffset(vertical ? hz::Vec2(0, c.offset) : hz::Vec2(c.offset, 0));
        const hz::Vec2 place = bar->getBar()->getPosition();
        EXPECT_FLOAT_EQ(vertical ? place.y : place.x, c.place)
            << (vertical ? "vertical" : "horizontal") << " at " << c.offset;
    }
}

TEST_F(ListTest, ScrollBarShowsOnlyForContentLongerThanTheViewAndNeverShrinksBelowTwenty) {
    rows = 2;
    InfoTable* list = addList();
    EXPECT_FALSE(list->getScrollBar()->isVisible());
    rows = 10;
    list->reloadTable(true);
    EXPECT_TRUE(list->getScrollBar()->isVisible());

    // A view 400 high: content of 8000 gives a bar of exactly 20, of 10000 one of 16, which is not drawn so short.
    hz::ScrollView* view = hz::ScrollView::create(hz::Size(100, 400));
    scene->addChild(view);
    view->setContainerSize(hz::Size(100, 8000));
    ScrollBarView* bar = ScrollBarView::create(view, ScrollBarView::kVerticalInside);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getBar()->getContentSize(), hz::Size(10, 20));
    view->setContainerSize(hz::Size(100, 10000));
    bar->refresh();
    EXPECT_EQ(bar->getBarLength(), 16);
    EXPECT_EQ(bar->getBar()->getContentSize(), hz::Size(10, 20));

    // A bar for a view that is in no parent has nowhere to go.
    EXPECT_EQ(ScrollBarView::create(hz::ScrollView::create(hz::Size(100, 100)), 1), nullptr);
}

TEST_F(ListTest, ScrollBarThinsAwayHalfASecondAfterTheLastScrollAndComesBack) {
    InfoTable* list = addList();
    hz::NineSliceSprite* bar = list->getScrollBar()->getBar();
    stepFrames(31 + 7);
    EXPECT_EQ(bar->getScaleX(), 0);
    list->getTableView()->setContentOffset(hz::Vec2(0, -600));
    stepFrames(4);
    EXPECT_EQ(bar->getScaleX(), 1);
    stepFrames(20);
    EXPECT_EQ(bar->getScaleX(), 1) << "still within half a second of the scroll";
    stepFrames(20);
    EXPECT_EQ(bar->getScaleX(), 0);
}

}  // namespace
