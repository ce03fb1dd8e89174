// An item kind that the player can hold (skill-up items, event collectibles
// and the like): one row of "json/datas/json_item_datas.json". Owned items
// (UserItem) link to it.
#pragma once

#include <string>

#include "data/Record.h"

class ItemInfo : public hz::Object {
public:
    static ItemInfo* create() { return hz::create<ItemInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static ItemInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, ItemID)
    HZ_FIELD(std::string, Name)
    HZ_FIELD(std::string, Explanation)
    // Entry path of the sheet that holds the picture; Src is its cell.
    HZ_FIELD(std::string, ImgName)
    HZ_FIELD(hz::Rect, Src)
    HZ_FIELD(int, ItemEfficacyType)
    HZ_FIELD(int, ItemTargetType)
    HZ_FIELD(int, Value)

    virtual bool init() { return true; }
};
