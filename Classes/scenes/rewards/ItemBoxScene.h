// The item box: the items the player owns as a grid of icons with their
// counts; a tapped icon shows its name and explanation below. It changes
// nothing. Opened from the status bar.
#pragma once

#include <functional>

#include "core/Object.h"
#include "scene/Scene.h"

class InfoTable;
class UserItem;
namespace hz {
class Label;
class Sprite;
class TableViewCell;
}  // namespace hz

class ItemBoxScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kSlotTag = 909;
    static constexpr int kSlotsPerRow = 5;
    static constexpr int kShownRows = 6;

    static ItemBoxScene* create(Callback onClose);
    virtual bool init(Callback onClose);

    // ceil(items / 5), at least six.
    static int rowCount(int items);

    InfoTable* getList() const { return _list; }
    hz::Label* getNameLabel() const { return _nameLabel.get(); }
    hz::Sprite* getTintedSlot() const { return _tintedSlot.get(); }
    std::string describeClass() const override { return "ItemBoxScene"; }

private:
    void fillRow(hz::TableViewCell* cell, int row);
    void rowTapped(hz::Vec2 point, hz::TableViewCell* cell);

    Callback _onClose;
    InfoTable* _list = nullptr;  // a child of the content layer
    hz::HandleVector<UserItem> _items;
    hz::Handle<hz::Sprite> _tintedSlot;
    hz::Handle<hz::Sprite> _icon;
    hz::Handle<hz::Label> _nameLabel;
    hz::Handle<hz::Label> _explanationLabel;
    hz::Layer* _content = nullptr;
};
