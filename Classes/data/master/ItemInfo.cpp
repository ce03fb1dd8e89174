/*
 * Builds an item record from one row of texts. Four keys, src_x to src_h, become the single
 * rectangle Src, and the finished record is returned only when in.complete() holds, otherwise
 * null.
 */
#include "data/master/ItemInfo.h"

ItemInfo* ItemInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    ItemInfo* record = create();
    record->setItemID(in.integer("id"));
    record->setName(in.text("name"));
    record->setExplanation(in.text("explanation"));
    record->setImgName(in.text("img_name"));
    record->setSrc(in.rect("src_x", "src_y", "src_w", "src_h"));
    record->setItemEfficacyType(in.integer("item_efficacy_type"));
    record->setItemTargetType(in.integer("item_target_type"));
    record->setValue(in.integer("value"));
    return in.complete() ? record : nullptr;
}
