// One bond album the player owns, at its level. The loader leaves the master
// link to the screens that need it.
#pragma once

#include "data/Record.h"
#include "data/master/BondAlbum.h"

class UserBondAlbum : public hz::Object {
public:
    // Silver coins paid for a duplicate album.
    static constexpr int kChangeSilverCoinValue = 1000;
    static constexpr int kMostLevel = 99;

    static UserBondAlbum* create() { return hz::create<UserBondAlbum>(); }
    // Null for an empty row or one that lacks a key.
    static UserBondAlbum* parseMapData(const JsonRow& row);

    HZ_FIELD(int, UserRecordID)
    HZ_FIELD(int, AlbumID)
    HZ_FIELD(int, Level, 1)
    HZ_FIELD(BondAlbum*, AlbumParam)

    virtual bool init() { return true; }
    // A new record with the same ids and level, without the master link.
    UserBondAlbum* DCopy() const;

    // The stamina the album restores at its level: the master's bonus, plus
    // (type + 1) * 10 + level * level / (type + 1) from level 2 on. An album
    // type of -1 would divide by zero: it gives the bonus alone.
    int getLevelRevRecoveryValue(const BondAlbum* master) const { return getLevelRevRecoveryValue(this, master); }
    static int getLevelRevRecoveryValue(const UserBondAlbum* album, const BondAlbum* master);
    int getChangeSilverCoinValue() const { return kChangeSilverCoinValue; }
    // False, and no change, when the level is already above 98.
    bool addLevel(int n);
    JsonRow createMap() const;
};
