// One kind of item the player holds, with its count. The loader links the
// item master record.
#pragma once

#include "data/Record.h"
#include "data/master/ItemInfo.h"

class UserItem : public hz::Object {
public:
    static UserItem* create() { return hz::create<UserItem>(); }
    // Null for an empty row or one that lacks a key.
    static UserItem* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(int, ItemID)
    HZ_FIELD(int, Number)
    // Seconds since the epoch.
    HZ_FIELD(int, Created)
    // Null when the item master lacks the id: the record stays and is saved.
    HZ_FIELD(ItemInfo*, ItemInfo)

    virtual bool init() { return true; }
    // No floor and no cap: a negative n spends.
    virtual void addNumber(int n) { setNumber(addWithin(getNumber(), n)); }
    JsonRow createMap() const;
};
