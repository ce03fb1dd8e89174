/*
 * Reads gacha banners from rows and decides whether one is currently offered, either by login
 * count or by date, never by both.
 */
#include "data/master/GatshaInfo.h"

#include "data/save/Global.h"

namespace {

// Takes the reader by reference, so a key missing from either button also fails the banner's
// single complete() check.
GatshaInfo::GatshaBtnInfo button(RowFields& in, const char* coinType, const char* dropCnt, const char* playNumber,
                                 const char* decisionRare) {
    // The values follow the member order of GatshaBtnInfo; as all four are ints, a swap would
    // compile unnoticed.
    return {in.integer(coinType), in.integer(dropCnt), in.integer(playNumber), in.integer(decisionRare)};
}

}  // namespace

GatshaInfo* GatshaInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    GatshaInfo* banner = create();
    banner->setGatShaID(in.integer("id"));
    banner->setTitleImgName(in.text("title_img_name"));
    banner->setTitleImgSrc(in.rect("title_img_src_x", "title_img_src_y", "title_img_src_w", "title_img_src_h"));
    banner->setMainImgName(in.text("main_img_name"));
    banner->setMainImgSrc(in.rect("main_img_src_x", "main_img_src_y", "main_img_src_w", "main_img_src_h"));
    banner->setBtn1Info(button(in, "btn1_coin_type", "btn1_drop_cnt", "btn1_play_number", "btn1_decision_rare"));
    banner->setBtn2Info(button(in, "btn2_coin_type", "btn2_drop_cnt", "btn2_play_number", "btn2_decision_rare"));
    banner->setGatShaStartTime(in.text("start_time"));
    banner->setGatShaEndTime(in.text("end_time"));
    banner->setPlayerPlayDay(in.integer("player_play_day"));
    banner->setGatshaName(in.text("gatsha_name"));
    banner->setGatshaProbabilityJson(in.text("gatsha_probability_json"));
    return in.complete() ? banner : nullptr;
}

bool GatshaInfo::isOffered(int now, int loginCount) const {
    // With a play day of 3, login counts up to 3 are offered and 4 is not; the dates are not
    // looked at.
    if (getPlayerPlayDay() >= 1) return loginCount <= getPlayerPlayDay();
    int start = Global::convertDateTimeFromTimeStamp(getGatShaStartTime(), false);
    int end = Global::convertDateTimeFromTimeStamp(getGatShaEndTime(), false);
    // Both ends count: a period from 100 to 200 includes 100 and 200 but not 201.
    return start <= now && now <= end;
}
