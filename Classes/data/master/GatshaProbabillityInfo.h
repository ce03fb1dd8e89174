// One rarity tier of a gacha banner: its share of the roll and its list
// file; one row of the banner's probability file under "json/datas/".
#pragma once

#include <string>

#include "data/Record.h"

class GatshaProbabillityInfo : public hz::Object {
public:
    static GatshaProbabillityInfo* create() { return hz::create<GatshaProbabillityInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static GatshaProbabillityInfo* parseMapData(const JsonRow& row);

    // Tiers are tried in ascending id order.
    HZ_FIELD(int, RecordID)
    HZ_FIELD(int, Rare)
    // The rolls 0 to 99 that select the tier, both ends included.
    HZ_FIELD(int, RangeMin)
    HZ_FIELD(int, RangeMax)
    // File name of the tier's list, under "json/datas/".
    HZ_FIELD(std::string, ListDataJson)

    virtual bool init() { return true; }
};
