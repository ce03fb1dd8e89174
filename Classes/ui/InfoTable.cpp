/*
 * Puts a layer between a table view and the owner's callbacks: the table asks this object for
 * counts, sizes and cells, and reports taps and scrolling back to it. Selection is a plain index
 * that colours a cell when it is built, so a new selection shows only after a rebuild or an
 * explicit repaint. Scroll reports refresh the bar, and the report of a stop can start a snap to a
 * whole cell. The callbacks must be in place before the table builds its cells, since without them
 * the list is empty or its cells stay bare.
 */
#include "ui/InfoTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/Sprite.h"
#include "ui/ScrollBarView.h"

InfoTable* InfoTable::createWithSize(hz::Vec2 position, hz::Size viewSize, hz::Size cellSize, int direction,
                                     bool selectable, bool withScrollBar) {
    return hz::create<InfoTable>(position, viewSize, cellSize, direction, selectable, withScrollBar);
}

bool InfoTable::initWithSize(hz::Vec2 position, hz::Size viewSize, hz::Size cellSize, int direction, bool selectable,
                             bool withScrollBar) {
    if (!Layer::init()) return false;
    // The direction is read a few lines below and the other fields whenever the table asks for a
    // cell, so they are stored before the table gets its delegate and data source.
    _selectable = selectable;
    _direction = direction;
    _cellSize = cellSize;

    _tableView = hz::TableView::create(nullptr, viewSize);
    _tableView->setPosition(position);
    _tableView->setColor(hz::Color3B::kWhite);
    _tableView->setDirection(isVertical() ? hz::ScrollView::Direction::Vertical
                                          : hz::ScrollView::Direction::Horizontal);
    _tableView->setVerticalFillOrder(hz::TableView::FillOrder::TopDown);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    addChild(_tableView);
    if (withScrollBar)
        _scrollBar = ScrollBarView::create(
            _tableView, isVertical() ? ScrollBarView::kVerticalInside : ScrollBarView::kHorizontalInside);
    return true;
}

void InfoTable::onEnter() {
    Layer::onEnter();
    // The table has built its first cells: the bar shows what there is to scroll.
    if (_scrollBar) _scrollBar->refresh();
}

InfoTable::~InfoTable() {
    // Whoever else holds the table must not reach back here.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

// ---- cells ---------------------------------------------------------------------

long InfoTable::numberOfCellsInTableView(hz::TableView*) { return _cellMax ? std::max(0, _cellMax()) : 0; }

hz::Size InfoTable::cellSizeForTable(hz::TableView*, long) { return _cellSize; }

hz::TableViewCell* InfoTable::tableCellAtIndex(hz::TableView*, long index) {
    hz::TableViewCell* cell = hz::TableViewCell::create();
    // Only a selectable list gets the tagged background. In any other list the paint calls find no
    // such child and change nothing.
    if (_selectable) {
        hz::Sprite* background = hz::Sprite::create();
        background->setAnchorPoint(hz::Vec2(0, 0));
        background->setTextureRect(hz::Rect(0, 0, _cellSize.width, _cellSize.height));
        // The colour comes from the selected index at build time, which is how a selected cell
        // gets its grey back after it has left the view and been built again.
        background->setColor(index == _selectIndex ? kSelectedColour : hz::Color3B::kWhite);
        cell->addChild(background, 0, kBackgroundTag);
        // A black line along the bottom of a row, or the left side of a column.
        hz::Sprite* separator = hz::Sprite::create();
        separator->setAnchorPoint(hz::Vec2(0, 0));
        separator->setTextureRect(isVertical() ? hz::Rect(0, 0, _cellSize.width, 1)
                                               : hz::Rect(0, 0, 1, _cellSize.height));
        separator->setColor(hz::Color3B::kBlack);
        cell->addChild(separator);
    }
    // Runs last, so the callback's children are added after the background and the separator.
    if (_cellData) _cellData(cell, int(index));
    return cell;
}

void InfoTable::paintBackground(int index, hz::Color3B colour) {
    // A missing table, a cell the table does not return and a cell without a background all end
    // quietly here, so callers may pass an index that is out of view.
    hz::TableViewCell* cell = _tableView ? _tableView->cellAt(index) : nullptr;
    if (hz::Node* background = cell ? cell->getChildByTag(kBackgroundTag) : nullptr) background->setColor(colour);
}

void InfoTable::setSelectCellColor(int index, hz::Color3B colour) { paintBackground(index, colour); }

void InfoTable::tableCellTouched(hz::TableView*, hz::TableViewCell* cell, hz::Vec2 worldPoint) {
    // The tap callback may drop the last reference to this list. The handle keeps the object alive
    // until the function returns, and with it the `_cellTap` that is still running.
    hz::Handle<InfoTable> keep(this);
    paintBackground(_selectIndex, hz::Color3B::kWhite);
    if (hz::Node* background = cell->getChildByTag(kBackgroundTag)) background->setColor(hz::Color3B::kWhite);
    // Set before the callback runs, so getSelectIndex() already gives the new cell inside it.
    _selectIndex = int(cell->getIndex());
    // The grey shows on the selected cell the next time it is built.
    if (_cellTap) _cellTap(worldPoint, cell, _selectIndex);
}

void InfoTable::reloadTable(bool fromStart) {
    if (!_tableView) return;
    // Read before the reload, because reloadData moves the list back to its start; the saved
    // offset is what the branch below restores.
    hz::Vec2 offset = _tableView->getContentOffset();
    _tableView->reloadData();
    if (!fromStart) {
        // Kept within the ends, should the content have shrunk.
        hz::Vec2 lo = _tableView->minContainerOffset(), hi = _tableView->maxContainerOffset();
        _tableView->setContentOffset(hz::Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)));
    }
    if (_scrollBar) _scrollBar->refresh();
}

// ---- scrolling -------------------------------------------------------------------

void InfoTable::setBounceable(bool bounceable) {
    if (_tableView) _tableView->setBounceable(bounceable);
}

void InfoTable::setTouchable(bool touchable) {
    if (_tableView) _tableView->setTouchEnabled(touchable);
}

bool InfoTable::isTouchable() const { return _tableView && _tableView->isTouchEnabled(); }

hz::Vec2 InfoTable::getTableViewContentOffset() const {
    return _tableView ? _tableView->getContentOffset() : hz::Vec2();
}

void InfoTable::setTableViewContentOffset(hz::Vec2 offset) {
    if (_tableView) _tableView->glideToOffset(offset);
}

void InfoTable::scrollViewDidScroll(hz::ScrollView*) {
    if (_scrollBar) _scrollBar->refresh();
}

void InfoTable::scrollViewStoppedAnimatedScroll(hz::ScrollView*) {
    // A snap is itself an animated move whose end is reported here again. The second call finds
    // the offset already on its target and stops.
    if (_automaticCorrection && _tableView) snapToCell();
}

void InfoTable::snapToCell() {
    const hz::Vec2 offset = _tableView->getContentOffset();
    hz::Vec2 target = offset;
    if (isVertical()) {
        // Floor goes to the lower multiple, not the nearest: with cells 60 high, -130 / 60 is
        // about -2.17, which becomes -3 and gives -180.
        target.y = std::floor(offset.y / _cellSize.height) * _cellSize.height;
    } else {
        // Rounds the usual negative offsets to the nearest whole cell.
        const float w = _cellSize.width;
        // Taking off half a cell before the whole-number division does the rounding. With cells
        // 100 wide, -130 becomes -180, k is 1 and the target -100; -160 becomes -210, k is 2 and
        // the target -200.
        const int d = int(offset.x) - int(w / 2);
        const float k = std::floor(float(std::abs(d)) / w);
        const float t = offset.x > 0 ? k * w : -(k * w);
        if (t >= 0 && offset.x > 0) return;  // pulled past the start: it springs back by itself
        const float content = _tableView->getContainerSize().width;
        // Leaves the list alone when the target and the present offset both lie within one cell of
        // the content's end. With content 300 and cells 100 wide, offset -230 gives a target of
        // -200, and 200 + 100 and 230 + 100 both reach 300.
        if (std::abs(int(t)) + w >= content && std::abs(int(offset.x)) + w >= content) return;  // the end
        target.x = t;
    }
    // Never past the ends, and no move that would only report a stop again.
    hz::Vec2 lo = _tableView->minContainerOffset(), hi = _tableView->maxContainerOffset();
    target = hz::Vec2(std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y));
    if (target == offset) return;
    _tableView->setContentOffset(target, true);
}
