// One serial-code reward, from one row of the serial-code search answer.
#pragma once

#include <string>

#include "data/Record.h"

class serialDatas : public hz::Object {
public:
    static serialDatas* create() { return hz::create<serialDatas>(); }
    // Null for an empty row or one that lacks a required key.
    static serialDatas* parseJSON(const JsonRow& row);

    HZ_FIELD(bool, Available, true)
    HZ_FIELD(int, ItemId)
    // 1 gold coins, 2 silver coins, 3 tickets, 4 item, 5 card.
    HZ_FIELD(int, ItemType)
    HZ_FIELD(int, Number)
    HZ_FIELD(std::string, SerialKey)
    HZ_FIELD(std::string, ObjectId)
    // Once redeemed, kept in the player's redeemed serial types.
    HZ_FIELD(int, SerialType)

    virtual bool init() { return true; }
};
