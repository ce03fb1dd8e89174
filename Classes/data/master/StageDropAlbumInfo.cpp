/*
 * Reads an album-drop row into a record; a row lacking either of its two keys gives null.
 */
#include "data/master/StageDropAlbumInfo.h"

StageDropAlbumInfo* StageDropAlbumInfo::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    StageDropAlbumInfo* record = create();
    record->setRecordID(in.integer("id"));
    record->setAlbumID(in.integer("album_id"));
    return in.complete() ? record : nullptr;
}
