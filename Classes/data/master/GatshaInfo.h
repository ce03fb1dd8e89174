// One gacha banner: its pictures, its offer period and its two draw buttons;
// one row of "json/datas/json_gatsha_datas.json" (in the main tutorial
// "json/datas/json_gatsha_datas_tutorial.json").
#pragma once

#include <string>

#include "data/Record.h"

class GatshaInfo : public hz::Object {
public:
    // The settings of one draw button, passed by value.
    struct GatshaBtnInfo {
        int coin_type = 0;      // 2 gold coins (free and charged together), any other value silver
        int drop_cnt = 0;       // prizes drawn per press
        int play_number = 0;    // price of one press
        int decision_rare = 0;  // rarity guaranteed for the first prize; 0 for none
    };

    static GatshaInfo* create() { return hz::create<GatshaInfo>(); }
    // Null for an empty row or one that lacks a key.
    static GatshaInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, GatShaID)
    HZ_FIELD(std::string, TitleImgName)
    HZ_FIELD(hz::Rect, TitleImgSrc)
    HZ_FIELD(std::string, MainImgName)
    HZ_FIELD(hz::Rect, MainImgSrc)
    HZ_FIELD(GatshaBtnInfo, Btn1Info)
    HZ_FIELD(GatshaBtnInfo, Btn2Info)
    // "%Y-%m-%d %H:%M:%S", read as device-local time.
    HZ_FIELD(std::string, GatShaStartTime)
    HZ_FIELD(std::string, GatShaEndTime)
    // 1 or more: offered by the player's login count instead of by date.
    HZ_FIELD(int, PlayerPlayDay)
    HZ_FIELD(std::string, GatshaName)
    // File name of the banner's probability file, under "json/datas/".
    HZ_FIELD(std::string, GatshaProbabilityJson)

    virtual bool init() { return true; }

    // Whether the banner is offered outside the main tutorial: by date while
    // its play day is below 1, else while the login count is at most it.
    // `now` is on the device-local scale of Global::getNewLocalGMTTime.
    bool isOffered(int now, int loginCount) const;
};
