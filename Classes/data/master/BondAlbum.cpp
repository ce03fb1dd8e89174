/*
 * Builds an album record by reading its row through one RowFields, whose verdict on missing keys
 * decides whether the caller gets the record.
 */
#include "data/master/BondAlbum.h"

BondAlbum* BondAlbum::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    BondAlbum* record = create();
    record->setAlbumID(in.integer("id"));
    record->setFilePath(in.text("fileName"));
    record->setSrc(in.rect("src_x", "src_y", "src_w", "src_h"));
    record->setBonusValue(in.integer("bonus_value"));
    record->setPropertyChIndex(in.integer("property_ch_index"));
    record->setCombinationChIndex(in.integer("combination_ch_index"));
    record->setName(in.text("name"));
    record->setExplanation(in.text("explanation"));
    record->setAlbumType(in.integer("album_type"));
    // Asked last, so that it covers the keys read above.
    return in.complete() ? record : nullptr;
}
