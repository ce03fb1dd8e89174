// Table views: the order and place cells are filled in, where vertical and
// horizontal tables start, cells built again (never reused) as they come back
// into view, reloads, and taps on a cell with their point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "support/EngineFixture.h"
#include "widgets/TableView.h"

namespace hz {
namespace {

using test::EngineFixture;

// `count` cells of `cellSize`, each asked for recorded in order.
struct Cells : TableViewDataSource, TableViewDelegate {
    long numberOfCellsInTableView(TableView*) override { return count; }
    Size cellSizeForTable(TableView*, long) override { return cellSize; }
    // Each request adds its index, so an index that turns up again in `asked` means the cell was
    // built anew. The cell is made without its index; what getIndex() returns later was set by the
    // table.
    TableViewCell* tableCellAtIndex(TableView*, long index) override {
        asked.push_back(index);
        return TableViewCell::create();
    }
    void tableCellTouched(TableView*, TableViewCell* cell, Vec2 point) override {
        touched.push_back(cell->getIndex());
        points.push_back(point);
    }
    // The defaults give 20 x 50 = 1000 points of content against a view 300 high, so a table
    // scrolls unless a test lowers these.
    long count = 20;
    Size cellSize{200, 50};
    std::vector<long> asked, touched;
    std::vector<Vec2> points;
};

// Keeps the order visibleCells() gives, so comparing with range() checks the order as well as the
// set.
std::vector<long> indicesOf(const TableView& table) {
    std::vector<long> indices;
    for (TableViewCell* cell : table.visibleCells()) indices.push_back(cell->getIndex());
    return indices;
}

// Half open: range(0, 6) is 0 to 5, and the result is empty when `from` is not below `to`.
std::vector<long> range(long from, long to) {
    std::vector<long> r;
    for (long i = from; i < to; ++i) r.push_back(i);
    return r;
}

// A 200 x 300 table whose lower left corner is at (60, 100).
class TableViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }
    // On screen the table covers x 60–260 and y 100–400, which the taps below rely on. It reads
    // `cells` through a pointer, so a test can change the count and reload.
    TableView* makeTable(ScrollView::Direction direction = ScrollView::Direction::Vertical) {
        TableView* table = TableView::create(&cells, Size(200, 300));
        table->setDirection(direction);
        table->setDelegate(&cells);
        table->setPosition(60, 100);
        scene->addChild(table);
        return table;
    }
    Scene* scene = nullptr;
    Cells cells;
};

TEST_F(TableViewTest, AVerticalTableFillsFromTheTopDown) {
    TableView* table = makeTable();
    // 300 - 1000 = -700: the content is pushed down until its top edge meets the view's.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -700));
    EXPECT_EQ(table->getContainerSize(), Size(200, 1000));
    // The cells that show, and no more: cell 6 would start right at the view's bottom edge.
    EXPECT_EQ(cells.asked, range(0, 6));
    EXPECT_EQ(indicesOf(*table), range(0, 6));
    // Positions count from the content's bottom: cell 0 sits at 1000 - 50 = 950, and cell 5 at
    // 1000 - 6 x 50 = 700, exactly on the view's lower edge at offset -700.
    EXPECT_EQ(table->cellAt(0)->getPosition(), Vec2(0, 950));
    EXPECT_EQ(table->cellAt(5)->getPosition(), Vec2(0, 700));
    EXPECT_EQ(table->cellAt(0)->getContentSize(), Size(200, 50));
    // Table 100, offset -700, cell 950 and the cell's own height 50 add up to 400.
    EXPECT_EQ(table->cellAt(0)->convertToWorldSpace(Vec2(0, 50)), Vec2(60, 400)) << "cell 0 at the view's top";

    // No reload follows, so the setter itself has to lay the cells out again. Cell i now sits at i
    // x 50.
    table->setVerticalFillOrder(TableView::FillOrder::BottomUp);
    EXPECT_EQ(table->cellAt(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->cellAt(5)->getPosition(), Vec2(0, 250));
}

TEST_F(TableViewTest, ListsStartAtTheirFirstCell) {
    struct Case {
        ScrollView::Direction direction;
        long count;
        Size cell;
        Vec2 start;
    };
    // A vertical list hangs from the view's top even when it is short or empty (300 - 0 = 300),
    // while a horizontal one starts at the left edge whether or not it fills the width.
    const Case cases[] = {
        {ScrollView::Direction::Vertical, 20, {200, 50}, {0, -700}},  // view - content
        {ScrollView::Direction::Vertical, 3, {200, 64}, {0, 108}},    // (300 - 3 x 64): shorter than the view
        {ScrollView::Direction::Vertical, 0, {200, 64}, {0, 300}},
        {ScrollView::Direction::Horizontal, 20, {50, 300}, {0, 0}},
        {ScrollView::Direction::Horizontal, 2, {50, 300}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Set before the table is made, so that it is filled from these values without a reload.
        cells.count = c.count;
        cells.cellSize = c.cell;
        TableView* table = makeTable(c.direction);
        EXPECT_EQ(table->getContentOffset(), c.start) << c.count << " cells";
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, CellsAreBuiltAsTheyComeIntoViewAndNeverReused) {
    cells.cellSize = Size(50, 300);
    TableView* table = makeTable(ScrollView::Direction::Horizontal);
    EXPECT_EQ(indicesOf(*table), range(0, 4));
    EXPECT_EQ(table->cellAt(3)->getPosition(), Vec2(150, 0));

    // Cells that show only in part count too: cell 2 covers x 100–150 and cell 6 covers 300–350.
    table->setContentOffset(Vec2(-125, 0));  // shows x 125–325 of the content
    EXPECT_EQ(indicesOf(*table), range(2, 7));
    // Forgets the earlier requests, so that only those caused by scrolling back are compared.
    cells.asked.clear();
    table->setContentOffset(Vec2(0, 0));
    // Cells 2 and 3 show both before and after the move, so they stay and are not asked for; only
    // 0 and 1 are.
    EXPECT_EQ(cells.asked, range(0, 2)) << "cells that left the view are asked for again";
    EXPECT_EQ(indicesOf(*table), range(0, 4));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 4u) << "the others were let go";

    table->setContentOffset(Vec2(-800, 0));  // the end: x 800–1000
    EXPECT_EQ(indicesOf(*table), range(16, 20));
}

TEST_F(TableViewTest, AReloadAsksAgainAndGoesBackToTheStart) {
    TableView* table = makeTable();
    // Moves away from the start first; otherwise the offset check could not tell that the reload
    // went back to it.
    table->setContentOffset(Vec2(0, -100));
    cells.count = 4;
    cells.asked.clear();
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCells(), 4);
    // Four cells take 200 points, so the shorter list starts at 300 - 200 = 100.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 100));
    EXPECT_EQ(cells.asked, range(0, 4));
    // The cells from before the reload must have left the container, or there would be more than
    // four children.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 4u);

    cells.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, ATapOnACellReportsItWithItsPointButADragDoesNot) {
    TableView* table = makeTable();
    tap(100, 380);  // 20 points below the top: cell 0
    tap(200, 333);  // cell 1 spans y 300–350
    ASSERT_EQ(cells.touched, (std::vector<long>{0, 1}));
    // The delegate gets the point in screen coordinates, just as it was tapped, not relative to
    // the cell.
    EXPECT_EQ(cells.points, (std::vector<Vec2>{{100, 380}, {200, 333}}));

    // Ten points of movement between down and up are enough to turn the touch into a scroll.
    touchDown(100, 380);
    touchMove(100, 370);
    touchUp(100, 370);
    EXPECT_EQ(cells.touched.size(), 2u) << "a scroll is no tap";

    // The first table goes, so that it cannot answer the tap meant for the second, whose two cells
    // cover only y 300–400.
    table->removeFromParent();
    cells.count = 2;
    makeTable();
    cells.touched.clear();
    tap(100, 150);  // inside the view, below the two cells
    EXPECT_TRUE(cells.touched.empty());
}

TEST_F(TableViewTest, ButtonsInCellsTakeTapsOnlyWhereTheTableShowsThem) {
    struct WithButton : Cells {
        TableViewCell* tableCellAtIndex(TableView* table, long index) override {
            TableViewCell* cell = Cells::tableCellAtIndex(table, index);
            Sprite* image = Sprite::create();
            image->setTextureRect(Rect(0, 0, 100, 40));
            MenuItem* item = MenuItemSprite::create(image, nullptr, [this, index](Node*) { pressed.push_back(index); });
            // The item is placed by its centre: 100 x 40 around (100, 25) covers y 5–45 of the
            // cell.
            item->setPosition(100, 25);
            Menu* menu = Menu::create({item});
            // The menu does not keep touches to itself, so the table can receive them as well.
            menu->setSwallowTouches(false);
            menu->setPosition(0, 0);
            cell->addChild(menu);
            return cell;
        }
        std::vector<long> pressed;
    } buttons;
    // No delegate is set: presses come through the item's callback, not through
    // tableCellTouched().
    TableView* table = TableView::create(&buttons, Size(200, 300));
    table->setPosition(60, 100);
    scene->addChild(table);
    // Cell 0 starts at 100 - 660 + 950 = 390 on screen. The view ends at 400, so only the button's
    // lowest five points show.
    table->setContentOffset(Vec2(0, -660));  // cell 0's button now spans y 395–435 on screen

    tap(160, 398);
    tap(160, 420);  // above the view
    // Both taps land on the button's area, but the one at 420 is outside the view and must not
    // press it.
    EXPECT_EQ(buttons.pressed, (std::vector<long>{0}));
}

}  // namespace
}  // namespace hz
