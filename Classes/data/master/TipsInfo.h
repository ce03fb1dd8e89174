// One tip text: one row of "json/datas/json_tips.json".
#pragma once

#include <string>

#include "data/Record.h"

class TipsInfo : public hz::Object {
public:
    static TipsInfo* create() { return hz::create<TipsInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static TipsInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(int, Group)
    HZ_FIELD(std::string, Name)
    HZ_FIELD(std::string, Msg)

    virtual bool init() { return true; }
};
