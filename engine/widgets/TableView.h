// A list of cells in a scroll view, asked of a data source: how many cells,
// the size of each, and a new cell for an index. Cells are built as they come
// into view and let go of as they leave it; none is ever reused, so a cell
// that comes back is asked for again.
//
// Every table starts, and starts again on a reload, showing its first cell.
// A vertical table fills from the top down unless told otherwise, and then
// starts at the offset view height minus content height; a horizontal one
// starts at 0 and its offset goes negative as it scrolls. The content is as
// wide (or, horizontally, as high) as the view.
//
// A touch that ends without scrolling, inside the view and on a cell, is
// reported to the delegate with the cell and the touch's world point.
#pragma once

#include <map>
#include <vector>

#include "widgets/ScrollView.h"

namespace hz {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    // The index the cell was built for.
    long getIndex() const { return _index; }
    void setIndex(long index) { _index = index; }
    std::string describeClass() const override { return "TableViewCell"; }

private:
    long _index = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
    virtual Size cellSizeForTable(TableView* table, long index) = 0;
    // A new, filled cell for `index` (null shows nothing there).
    virtual TableViewCell* tableCellAtIndex(TableView* table, long index) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*, Vec2 /*worldPoint*/) {}
};

class TableView : public ScrollView {
public:
    enum class FillOrder : std::uint8_t { TopDown, BottomUp };

    // Asks the data source for its first cells at once.
    static TableView* create(TableViewDataSource* source, Size viewSize);
    bool init(TableViewDataSource* source, Size viewSize);

    // Borrowed, like the delegate: they outlive the table or clear themselves.
    // A new data source, direction or fill order reloads the table, at once
    // when it is in a running scene, else when it enters one.
    void setDataSource(TableViewDataSource* source);
    TableViewDataSource* getDataSource() const { return _source; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setDirection(Direction direction) override;
    // Vertical tables only.
    void setVerticalFillOrder(FillOrder order);
    FillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Drops every cell, asks the data source again and goes back to the start.
    void reloadData();
    long getNumberOfCells() const { return long(_starts.size()) - 1; }
    // The cell built for `index`, while it is in view; else null.
    TableViewCell* cellAt(long index) const;
    // The cells built now, by index.
    std::vector<TableViewCell*> visibleCells() const;

    void onEnter() override;
    std::string describeClass() const override { return "TableView"; }

protected:
    void onContentScrolled() override;
    void onTapped(Touch* touch) override;

private:
    // Reloads now when running, else on entering a scene.
    void reloadSoon();
    // The content-space rectangle of cell `index`.
    Rect cellRect(long index) const;
    // The content-space span, along the table, that the view shows now.
    void shownSpan(float& from, float& to) const;
    void refreshCells();

    TableViewDataSource* _source = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    FillOrder _fillOrder = FillOrder::TopDown;
    // How the cells were laid out by the last reload.
    bool _vertical = true;
    FillOrder _laidOutOrder = FillOrder::TopDown;
    bool _stale = false;
    // Where each cell starts along the table, from its first cell, and the
    // total length last; cross sizes per cell.
    std::vector<float> _starts{0.0f};
    std::vector<float> _across;
    std::map<long, Handle<TableViewCell>> _cells;
    bool _refreshing = false;
};

}  // namespace hz
