// One reward of the running event, exchanged for collected items: one row of
// "json/datas/json_event_reward_datas.json", offered in ascending id order.
#pragma once

#include <string>

#include "data/Record.h"

class EventRewardInfo : public hz::Object {
public:
    static EventRewardInfo* create() { return hz::create<EventRewardInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static EventRewardInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(std::string, RewardItemName)
    HZ_FIELD(hz::Rect, RewardItemSrc)
    // The card whose face decorates the reward in the list.
    HZ_FIELD(int, TargetChIndex)
    // The item to collect, and how many of it the reward costs.
    HZ_FIELD(int, TargetItemIndex)
    HZ_FIELD(int, RequiredNumber)
    // 0 silver coins, 1 gold coins, 2 an item, 3 a card; other values give nothing.
    HZ_FIELD(int, RewardType)
    HZ_FIELD(int, RewardItemID)
    HZ_FIELD(int, RewardNumber)
    HZ_FIELD(std::string, Name)
    HZ_FIELD(std::string, Explanation)

    virtual bool init() { return true; }
};
