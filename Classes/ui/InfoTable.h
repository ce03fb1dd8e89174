// The list widget of every scrolling list of the game: equal cells asked of
// three callbacks (how many, fill a fresh cell, a cell was tapped), built as
// they come into view and never reused. It can paint each cell a white
// background with the selected one grey, snap to whole cells when a scroll
// comes to rest, and carry a fading scroll bar.
//
// Buttons in a cell go into a ScrollMenu named "menu": they take taps only
// where the list shows them, and none once the finger has dragged the list.
#pragma once

#include <functional>

#include "core/Geometry.h"
#include "scene/Scene.h"
#include "widgets/TableView.h"

class ScrollBarView;

class InfoTable : public hz::Layer, public hz::TableViewDataSource, public hz::TableViewDelegate {
public:
    enum Direction { kHorizontal = 0, kVertical = 1 };
    // The background of a cell of a selectable list.
    static constexpr int kBackgroundTag = 100;
    static constexpr hz::Color3B kSelectedColour{166, 166, 166};

    using CellMax = std::function<int()>;
    using CellData = std::function<void(hz::TableViewCell* cell, int index)>;
    // The touch's point on the screen, the cell and its index.
    using CellTap = std::function<void(hz::Vec2 point, hz::TableViewCell* cell, int index)>;

    // The list's view has its lower left corner at `position`.
    static InfoTable* createWithSize(hz::Vec2 position, hz::Size viewSize, hz::Size cellSize, int direction,
                                     bool selectable, bool withScrollBar);
    virtual bool initWithSize(hz::Vec2 position, hz::Size viewSize, hz::Size cellSize, int direction, bool selectable,
                              bool withScrollBar);
    bool init(hz::Vec2 position, hz::Size viewSize, hz::Size cellSize, int direction, bool selectable,
              bool withScrollBar) {
        return initWithSize(position, viewSize, cellSize, direction, selectable, withScrollBar);
    }
    ~InfoTable() override;
    void onEnter() override;

    void setCallback_cellMax(CellMax callback) { _cellMax = std::move(callback); }
    void setCallback_cellData(CellData callback) { _cellData = std::move(callback); }
    void setCallback_cellTap(CellTap callback) { _cellTap = std::move(callback); }

    // Asks the callbacks again and rebuilds the cells in view. With
    // `fromStart` the list shows its first cell; without, it stays where it was.
    virtual void reloadTable(bool fromStart);
    // Colours the background of the cell at `index`, when it is in view.
    void setSelectCellColor(int index, hz::Color3B colour);
    virtual int getSelectIndex() const { return _selectIndex; }
    virtual void setSelectIndex(int index) { _selectIndex = index; }
    void setBounceable(bool bounceable);
    void setTouchable(bool touchable);
    bool isTouchable() const;
    void setAutomaticCorrection(bool correct) { _automaticCorrection = correct; }
    // (0, 0) without a table.
    hz::Vec2 getTableViewContentOffset() const;
    // Glides to `offset` (kept within the ends of the content).
    void setTableViewContentOffset(hz::Vec2 offset);

    virtual hz::TableView* getTableView() const { return _tableView.get(); }
    virtual void setTableView(hz::TableView* table) { _tableView = table; }
    virtual hz::Size getCellSize() const { return _cellSize; }
    virtual void setCellSize(hz::Size size) { _cellSize = size; }
    ScrollBarView* getScrollBar() const { return _scrollBar.get(); }

    // The table asks these.
    long numberOfCellsInTableView(hz::TableView* table) override;
    hz::Size cellSizeForTable(hz::TableView* table, long index) override;
    hz::TableViewCell* tableCellAtIndex(hz::TableView* table, long index) override;
    void tableCellTouched(hz::TableView* table, hz::TableViewCell* cell, hz::Vec2 worldPoint) override;
    void scrollViewDidScroll(hz::ScrollView* view) override;
    void scrollViewStoppedAnimatedScroll(hz::ScrollView* view) override;

    std::string describeClass() const override { return "InfoTable"; }

private:
    bool isVertical() const { return _direction != kHorizontal; }
    void paintBackground(int index, hz::Color3B colour);
    void snapToCell();

    hz::Handle<hz::TableView> _tableView;
    hz::Size _cellSize;
    int _selectIndex = 0;
    CellMax _cellMax;
    CellData _cellData;
    CellTap _cellTap;
    int _direction = kVertical;
    bool _selectable = true;
    hz::Handle<ScrollBarView> _scrollBar;
    bool _automaticCorrection = false;
};
