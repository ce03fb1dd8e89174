/*
 * Builds a prize record from one row of texts. The fields are set first, and the record is handed
 * out only if in.complete() holds, otherwise null.
 */
#include "data/master/GatshaItemInfo.h"

GatshaItemInfo* GatshaItemInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    GatshaItemInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setItemId(in.integer("item_id"));
    record->setValue(in.integer("value"));
    record->setRare(in.integer("rare"));
    record->setRangeMin(in.integer("range_min"));
    record->setRangeMax(in.integer("range_max"));
    return in.complete() ? record : nullptr;
}
