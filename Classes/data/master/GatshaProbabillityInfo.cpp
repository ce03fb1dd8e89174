/*
 * Builds a tier record from one row of texts. The list file is kept by name and not opened here;
 * an incomplete read gives null instead of the record.
 */
#include "data/master/GatshaProbabillityInfo.h"

GatshaProbabillityInfo* GatshaProbabillityInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    GatshaProbabillityInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setRare(in.integer("rare"));
    record->setRangeMin(in.integer("range_min"));
    record->setRangeMax(in.integer("range_max"));
    record->setListDataJson(in.text("list_datas_json"));
    return in.complete() ? record : nullptr;
}
