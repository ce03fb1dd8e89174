// Everything a gacha banner can give: the icon of every entry of every tier
// list of its probability file, five to a row, in a framed window with a
// close button. It shows no rates, names or counts.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/GatshaItemInfo.h"
#include "data/master/ItemInfo.h"
#include "scene/Scene.h"

class InfoTable;
namespace hz {
class TableViewCell;
}

class GatshaContentsListScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kSlotTag = 909;
    static constexpr int kColumns = 5, kShownRows = 6;

    static GatshaContentsListScene* create(Callback closeCallback, const std::string& probabilityFileName);
    virtual bool init(Callback closeCallback, const std::string& probabilityFileName);

    // max(ceil(entries / 5), 6).
    static int rowCount(int entries);
    const hz::HandleVector<GatshaItemInfo>& getContents() const { return _contentsItems; }
    InfoTable* getTable() const { return _contentsTable; }
    std::string describeClass() const override { return "GatshaContentsListScene"; }

private:
    void fillRow(hz::TableViewCell* cell, int row);

    Callback _closeCallback;
    InfoTable* _contentsTable = nullptr;  // a child of the content layer
    hz::HandleVector<GatshaItemInfo> _contentsItems;
    hz::HandleVector<CharacterParameter> _characterMasters;
    hz::HandleVector<ItemInfo> _itemMasters;
    hz::Layer* _contentLayer = nullptr;
};
