/*
 * Reads a course row into a record and duplicates such a record for a race to build on. Both paths
 * set the time window through the text setters, which derive the epoch stamps, so text and stamp
 * are filled in one step. The lists of chips, objects and rivals play no part here and start empty
 * in each new record.
 */
#include "data/master/StageInfo.h"

#include "data/save/Global.h"

// Fields not set here start from their declared defaults: hidden is true and both ticket costs are
// 1.
bool StageInfo::init() {
    setStageIndex(0);
    setStageRoadMax(0);
    setStageMiddleResult(0);
    setStageTemperature(0);
    return true;
}

// Replaces text and stamp together, so that code comparing the stamp and code showing the text see
// the same moment. The early return keeps an empty text from reaching the conversion.
void StageInfo::setStartTime(const std::string& text) {
    if (text.empty()) return;
    mStartTime = text;
    setStartTimeLong(Global::convertDateTimeFromTimeStamp(text, false));
}

void StageInfo::setEndTime(const std::string& text) {
    if (text.empty()) return;
    mEndTime = text;
    setEndTimeLong(Global::convertDateTimeFromTimeStamp(text, false));
}

StageInfo* StageInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    StageInfo* stage = create();
    stage->setStageIndex(in.unsignedInteger("id"));
    stage->setStageRoadMax(in.unsignedInteger("road_distance"));
    stage->setStageMiddleResult(in.integer("middle_result"));
    stage->setStageTemperature(in.integer("temperature"));
    stage->setStageTounamentName(in.text("name"));
    stage->setStageMapTableName(in.text("stage_map_name"));
    stage->setStageObjectTableName(in.text("stage_objs_name"));
    stage->setStageRivalTableName(in.text("stage_rival_name"));
    stage->setStageHidden(in.flag("hidden"));
    float x = in.decimal("pos_x");
    stage->setStagePos({x, in.decimal("pos_y")});
    stage->setStageBeforeStageIndex(in.integer("before_stage_index"));
    stage->setStageGroupIndex(in.integer("group_index"));
    stage->setStartTime(in.text("start_time"));
    stage->setEndTime(in.text("end_time"));
    stage->setrewardTableName(in.text("reward_name"));
    stage->setDropAlbumJson(in.text("drop_album_json"));
    // These keys may be absent, and has keeps that from failing the row: the drop-item name then
    // stays empty and each ticket cost stays 1.
    if (in.has("drop_item_json")) stage->setDropItemJson(in.text("drop_item_json"));
    if (in.has("normal_consume_ticket")) stage->setNormalConsumeTicket(in.integer("normal_consume_ticket"));
    if (in.has("special_consume_ticket")) stage->setSpecialConsumeTicket(in.integer("special_consume_ticket"));
    stage->setExpMoDulus(in.decimal("exp_modulus"));
    return in.complete() ? stage : nullptr;
}

// A field added to the class must be added here too, or the race, which works on the copy, would
// see its default.
StageInfo* StageInfo::DCopy() const {
    StageInfo* copy = create();
    copy->setStageIndex(getStageIndex());
    copy->setStageRoadMax(getStageRoadMax());
    copy->setStageMiddleResult(getStageMiddleResult());
    copy->setStageTemperature(getStageTemperature());
    copy->setStageTounamentName(getStageTounamentName());
    copy->setStageMapTableName(getStageMapTableName());
    copy->setStageObjectTableName(getStageObjectTableName());
    copy->setStageRivalTableName(getStageRivalTableName());
    copy->setStageHidden(getStageHidden());
    copy->setStagePos(getStagePos());
    copy->setStageBeforeStageIndex(getStageBeforeStageIndex());
    copy->setStageGroupIndex(getStageGroupIndex());
    copy->setrewardTableName(getrewardTableName());
    copy->setDropAlbumJson(getDropAlbumJson());
    copy->setDropItemJson(getDropItemJson());
    copy->setNormalConsumeTicket(getNormalConsumeTicket());
    copy->setSpecialConsumeTicket(getSpecialConsumeTicket());
    copy->setExpMoDulus(getExpMoDulus());
    // The setters compute the stamps again from the texts, so the stamps need no lines of their
    // own.
    copy->setStartTime(getStartTime());
    copy->setEndTime(getEndTime());
    return copy;
}
