// One prize of a gacha tier, a card or an item, with its share of the tier's
// roll: one row of the tier's list file under "json/datas/".
#pragma once

#include <string>

#include "data/Record.h"

class GatshaItemInfo : public hz::Object {
public:
    static GatshaItemInfo* create() { return hz::create<GatshaItemInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static GatshaItemInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    // A card master id, or an item id when Rare is 0.
    HZ_FIELD(int, ItemId)
    // The level of a new card, or the number of items.
    HZ_FIELD(int, Value)
    HZ_FIELD(int, Rare)
    // The second rolls 0 to 99 that select the prize, both ends included.
    HZ_FIELD(int, RangeMin)
    HZ_FIELD(int, RangeMax)

    virtual bool init() { return true; }
};
