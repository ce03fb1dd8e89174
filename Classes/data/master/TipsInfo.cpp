/*
 * Reads one row into a tip record; all four keys are required, and a single check after the reads
 * chooses between the record and null.
 */
#include "data/master/TipsInfo.h"

TipsInfo* TipsInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    TipsInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setGroup(in.integer("group"));
    record->setName(in.text("name"));
    record->setMsg(in.text("msg"));
    return in.complete() ? record : nullptr;
}
