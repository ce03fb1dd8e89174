// A bond album: a picture of two characters that restores stamina in a
// race; one row of "json/datas/json_bond_album_datas.json". Owned albums
// (UserBondAlbum) link to it.
#pragma once

#include <string>

#include "data/Record.h"

class BondAlbum : public hz::Object {
public:
    static BondAlbum* create() { return hz::create<BondAlbum>(); }
    // Null for an empty row or one that lacks a required key.
    static BondAlbum* parseMapData(const JsonRow& row);

    HZ_FIELD(int, AlbumID)
    HZ_FIELD(std::string, FilePath)
    // Read as integers, "src_h" too (its row text went through a float).
    HZ_FIELD(hz::Rect, Src)
    // Stamina restored at album level 1; higher levels add to it.
    HZ_FIELD(int, BonusValue)
    // Name index of the person the album belongs to.
    HZ_FIELD(int, PropertyChIndex)
    HZ_FIELD(int, CombinationChIndex)
    HZ_FIELD(std::string, Name)
    HZ_FIELD(std::string, Explanation)
    HZ_FIELD(int, AlbumType)

    virtual bool init() { return true; }
};
