// The record form of one album-drop row of a course; the race reads the
// drop-album file's rows itself.
#pragma once

#include <string>

#include "data/Record.h"

class StageDropAlbumInfo : public hz::Object {
public:
    static StageDropAlbumInfo* create() { return hz::create<StageDropAlbumInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static StageDropAlbumInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(int, AlbumID)

    virtual bool init() { return true; }
};
