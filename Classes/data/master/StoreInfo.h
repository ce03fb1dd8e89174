// One row of the shop's catalogue, "json/datas/json_store_datas_android.json".
#pragma once

#include <string>

#include "data/Record.h"

class StoreInfo : public hz::Object {
public:
    static StoreInfo* create() { return hz::create<StoreInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static StoreInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, StoreID)
    // 0 gold coins, 1 silver coins, 2 tickets; the shop shows no other.
    HZ_FIELD(int, ItemType)
    HZ_FIELD(int, Value)
    // For silver-coin and ticket rows, the gold coins spent.
    HZ_FIELD(int, Price)
    HZ_FIELD(int, PriceType)
    // Optional in the row.
    HZ_FIELD(std::string, ProductID)

    virtual bool init() { return true; }
};
