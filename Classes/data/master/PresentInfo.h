// One entry of the present box, from one row of the present-list answer.
#pragma once

#include <string>

#include "data/Record.h"

class PresentInfo : public hz::Object {
public:
    static PresentInfo* create() { return hz::create<PresentInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static PresentInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(std::string, ObjectId)
    HZ_FIELD(std::string, UserDataId)
    HZ_FIELD(int, ItemId)
    // 1 gold coins, 2 silver coins, 3 tickets, 4 item, 5 card.
    HZ_FIELD(int, ItemType)
    HZ_FIELD(int, Number)
    HZ_FIELD(bool, IsReceived)
    // Optional in the row.
    HZ_FIELD(std::string, Message)

    virtual bool init() { return true; }
};
