/*
 * Converts an owned bond album to and from its saved row, copies it, and works out its bonus and
 * level changes. The keys that parseMapData reads are those createMap writes, so a change to one
 * needs the other.
 */
#include "data/player/UserBondAlbum.h"

UserBondAlbum* UserBondAlbum::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserBondAlbum* album = create();
    album->setUserRecordID(in.integer("id"));
    album->setAlbumID(in.integer("album_id"));
    album->setLevel(in.integer("album_level"));
    return in.complete() ? album : nullptr;
}

UserBondAlbum* UserBondAlbum::DCopy() const {
    UserBondAlbum* copy = create();
    copy->setUserRecordID(getUserRecordID());
    copy->setAlbumID(getAlbumID());
    copy->setLevel(getLevel());
    return copy;
}

int UserBondAlbum::getLevelRevRecoveryValue(const UserBondAlbum* album, const BondAlbum* master) {
    if (!album || !master) return 0;
    const long long bonus = master->getBonusValue();
    const long long level = album->getLevel();
    const long long divisor = static_cast<long long>(master->getAlbumType()) + 1;
    if (level < 2 || divisor == 0) return clampToInt(bonus);
    // Wide, so that a level read from a damaged save cannot overflow.
    return clampToInt(bonus + (divisor * 10 + level * level / divisor));
}

bool UserBondAlbum::addLevel(int n) {
    if (getLevel() > kMostLevel - 1) return false;
    setLevel(addWithin(getLevel(), n));
    return true;
}

JsonRow UserBondAlbum::createMap() const {
    return {{"id", std::to_string(getUserRecordID())},
            {"album_id", std::to_string(getAlbumID())},
            {"album_level", std::to_string(getLevel())}};
}
