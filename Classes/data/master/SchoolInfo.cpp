/*
 * Builds a school record from its row. The sheet offsets are integers in the row and become floats
 * here, because getBGSrc and getEmblemSrc put them straight into rectangles.
 */
#include "data/master/SchoolInfo.h"

SchoolInfo* SchoolInfo::parseMap(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    SchoolInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setBgImgName(in.text("bg_img_name"));
    record->setBgImgSrcX(static_cast<float>(in.integer("bg_img_src_x")));
    record->setEmblemImgName(in.text("emblem_img_name"));
    record->setEmblemImgSrcX(static_cast<float>(in.integer("emblem_img_src_x")));
    record->setEmblemImgSrcY(static_cast<float>(in.integer("emblem_img_src_y")));
    return in.complete() ? record : nullptr;
}
