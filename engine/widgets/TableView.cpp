/*
 * Lays cells end to end along the scroll direction and keeps only those overlapping the view as
 * children of the container. A reload asks the source for each size, builds the running starts in
 * _starts and sets the first offset. From then on each change of offset comes in through
 * onContentScrolled, and refreshCells drops and builds cells to match. Setters only ask for a
 * reload, which waits in _stale until the table runs.
 */
#include "widgets/TableView.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "input/TouchDispatcher.h"

namespace hz {

TableViewCell* TableViewCell::create() { return hz::create<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* source, Size viewSize) {
    return hz::create<TableView>(source, viewSize);
}

bool TableView::init(TableViewDataSource* source, Size viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    setDirection(Direction::Vertical);
    _source = source;
    // Clears the _stale mark that setDirection has just left, so entering a scene does not load a
    // second time.
    reloadData();
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setDataSource(TableViewDataSource* source) {
    _source = source;
    reloadSoon();
}

void TableView::setDirection(Direction direction) {
    if (direction == getDirection()) return;
    ScrollView::setDirection(direction);
    reloadSoon();
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    reloadSoon();
}

void TableView::reloadSoon() {
    if (isRunning())
        reloadData();
    else
        _stale = true;
}

void TableView::onEnter() {
    ScrollView::onEnter();
    if (_stale) reloadData();
}

TableViewCell* TableView::cellAt(long index) const {
    auto it = _cells.find(index);
    return it == _cells.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> cells;
    for (auto& [index, cell] : _cells) cells.push_back(cell.get());
    return cells;
}

// _starts holds one entry more than there are cells, so i + 1 is valid for the last one. With
// starts {0, 40, 100} filled top-down, cell 0 gets y = 100 - 40 = 60 and cell 1 gets y = 0.
Rect TableView::cellRect(long index) const {
    auto i = std::size_t(index);
    float start = _starts[i], length = _starts[i + 1] - _starts[i];
    if (!_vertical) return Rect(start, 0, length, _across[i]);
    float total = _starts.back();
    float y = _laidOutOrder == FillOrder::TopDown ? total - _starts[i + 1] : start;
    return Rect(0, y, _across[i], length);
}

// Divides by the zoom because _starts is unzoomed. Top-down with view height 100, total 300,
// offset -200 and scale 1: bottom is 200 and top 300, so the span is 0 to 100.
void TableView::shownSpan(float& from, float& to) const {
    Vec2 offset = getContentOffset();
    Size view = getViewSize();
    float scale = getZoomScale();
    if (!_vertical) {
        from = -offset.x / scale;
        to = (view.width - offset.x) / scale;
        return;
    }
    float bottom = -offset.y / scale, top = (view.height - offset.y) / scale;
    if (_laidOutOrder == FillOrder::BottomUp) {
        from = bottom, to = top;
    } else {
        // Top-down cells count their starts from the content's top.
        float total = _starts.back();
        from = total - top, to = total - bottom;
    }
}

void TableView::reloadData() {
    if (_refreshing) return;
    _stale = false;
    _vertical = getDirection() != Direction::Horizontal;
    // cellRect and shownSpan read these copies, so a direction or order set while off scene does
    // not disturb cells already placed.
    _laidOutOrder = _fillOrder;
    stopMotion();
    for (auto& [index, cell] : _cells) getContainer()->removeChild(cell, true);
    _cells.clear();

    long count = _source ? std::max(0L, _source->numberOfCellsInTableView(this)) : 0;
    _starts.assign(1, 0.0f);
    _across.clear();
    for (long i = 0; i < count; ++i) {
        Size size = _source->cellSizeForTable(this, i);
        float length = _vertical ? size.height : size.width;
        float across = _vertical ? size.width : size.height;
        // Lengths must be finite and not negative: the binary searches in refreshCells need
        // _starts in ascending order.
        if (!std::isfinite(length) || length < 0) length = 0;
        _starts.push_back(_starts.back() + length);
        _across.push_back(std::isfinite(across) ? across : 0);
    }
    Size view = getViewSize();
    float total = _starts.back();
    getContainer()->setContentSize(_vertical ? Size(view.width, total) : Size(total, view.height));
    // The first cell in view: at the top, the bottom (bottom-up) or the left edge.
    Vec2 start;
    if (_vertical && _laidOutOrder == FillOrder::TopDown) start = Vec2(0, view.height - total * getZoomScale());
    if (_vertical && _laidOutOrder == FillOrder::BottomUp) start = maxContainerOffset();
    setContentOffset(start);
    // Needed even after setContentOffset, which brings no onContentScrolled when the offset stays
    // the same.
    refreshCells();
}

void TableView::onContentScrolled() { refreshCells(); }

void TableView::refreshCells() {
    if (_refreshing || _starts.size() < 2) return;
    // Callbacks below may scroll or reload the table; the flag turns such nested calls away while
    // _cells is being walked.
    _refreshing = true;
    Handle<TableView> keep(this);
    float from = 0, to = 0;
    shownSpan(from, to);
    // Cells that overlap (from, to): the first ends after `from`, the last starts before `to`.
    long first = long(std::upper_bound(_starts.begin() + 1, _starts.end(), from) - _starts.begin()) - 1;
    long end = long(std::lower_bound(_starts.begin(), _starts.end() - 1, to) - _starts.begin());
    first = std::max(first, 0L);
    end = std::min(end, getNumberOfCells());

    for (auto it = _cells.begin(); it != _cells.end();) {
        if (it->first >= first && it->first < end) {
            ++it;
            continue;
        }
        Handle<TableViewCell> cell = it->second;
        it = _cells.erase(it);
        getContainer()->removeChild(cell, true);
    }
    // The source is tested on every round because its own callback may clear it.
    for (long index = first; index < end && _source; ++index) {
        if (_cells.count(index)) continue;
        TableViewCell* cell = _source->tableCellAtIndex(this, index);
        // A null cell is not recorded, so the source is asked for it again on the next refresh.
        if (!cell) continue;
        Rect rect = cellRect(index);
        cell->setIndex(index);
        cell->setIgnoreAnchorPointForPosition(false);
        cell->setAnchorPoint(Vec2(0, 0));
        cell->setPosition(rect.origin);
        cell->setContentSize(rect.size);
        _cells[index] = cell;
        addChild(cell);
    }
    _refreshing = false;
}

void TableView::onTapped(Touch* touch) {
    if (!_tableDelegate) return;
    Vec2 point = touch->getLocation();
    if (!isInView(point)) return;
    Vec2 local = getContainer()->convertToNodeSpace(point);
    for (auto& [index, cell] : _cells) {
        if (!cellRect(index).contains(local)) continue;
        // The delegate may reload and empty _cells; the handle keeps the cell alive, and returning
        // at once avoids stepping a dead iterator.
        Handle<TableViewCell> keep(cell);
        _tableDelegate->tableCellTouched(this, cell, point);
        return;
    }
}

}  // namespace hz
