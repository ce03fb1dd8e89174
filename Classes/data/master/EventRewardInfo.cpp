/*
 * Builds an event reward from a row, keeping what is collected (target item and required number)
 * apart from what is given (type, id and number).
 */
#include "data/master/EventRewardInfo.h"

EventRewardInfo* EventRewardInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    EventRewardInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setRewardItemName(in.text("reward_img_name"));
    // Four keys make up one rectangle, the picture's cut within its image.
    record->setRewardItemSrc(in.rect("src_x", "src_y", "src_w", "src_h"));
    record->setTargetChIndex(in.integer("target_ch_index"));
    record->setTargetItemIndex(in.integer("target_item_index"));
    record->setRequiredNumber(in.integer("required_number"));
    record->setRewardType(in.integer("reward_type"));
    record->setRewardItemID(in.integer("reward_item_id"));
    record->setRewardNumber(in.integer("reward_number"));
    record->setName(in.text("name"));
    record->setExplanation(in.text("explanation"));
    // One missing key rejects the whole reward.
    return in.complete() ? record : nullptr;
}
