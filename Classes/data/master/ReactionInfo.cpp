/*
 * Builds a reaction record from its master row. The image index is stored as read; getSrc turns it
 * into a cell 64 wide, so index 3 starts at x 192.
 */
#include "data/master/ReactionInfo.h"

ReactionInfo* ReactionInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    ReactionInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setReactionName(in.text("name"));
    record->setExplanation(in.text("explanation"));
    record->setPictureBookOpen(in.flag("picture_book_open"));
    record->setDrawTime(in.integer("draw_time"));
    record->setSerifImgIndex(in.integer("serif_img_index"));
    record->setIncidence(in.integer("incidence"));
    record->setReactionType(in.integer("reaction_type"));
    return in.complete() ? record : nullptr;
}
