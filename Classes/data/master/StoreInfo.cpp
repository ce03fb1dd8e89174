/*
 * Reads one catalogue row into a record field by field, and only after the last read decides
 * whether a missing required key discards it.
 */
#include "data/master/StoreInfo.h"

StoreInfo* StoreInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    StoreInfo* record = create();
    record->setStoreID(in.integer("id"));
    record->setItemType(in.integer("item_type"));
    record->setValue(in.integer("value"));
    record->setPrice(in.integer("price"));
    record->setPriceType(in.integer("price_type"));
    // Asked for first, so a row without this key still counts as complete.
    if (in.has("product_id")) record->setProductID(in.text("product_id"));
    return in.complete() ? record : nullptr;
}
