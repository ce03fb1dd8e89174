/*
 * Loads and saves the mission statistics and decides whether a mission's condition is met. Two
 * fixed tables tie each saved key to a getter and a setter; parseMap and createMap walk them, and
 * other code reaches them through counters() and flags(). The mission test handles course ranks
 * and school parties case by case, and compares the remaining known types with a single counter.
 * It marks no mission as cleared; it only answers, though type 17 also updates a statistic.
 */
#include "data/player/MissionManager.h"

#include "data/player/UserParameter.h"
#include "data/save/Global.h"

namespace {

using M = MissionManager;

// Each key listed here is required on load: a row saved without one makes parseMap return null, so
// a new entry also affects blocks already saved.
constexpr M::Counter kCounters[] = {
    {"mmbal", &M::getBestAlbumLevel, &M::setBestAlbumLevel},
    {"mmbausuc", &M::getBestAbilityUpSkillUseCnt, &M::setBestAbilityUpSkillUseCnt},
    {"mmbccc", &M::getBestChainComboContinuation, &M::setBestChainComboContinuation},
    {"mmbcl", &M::getBestCharacterLevel, &M::setBestCharacterLevel},
    {"mmbpusct", &M::getBestPickUpSilverCoinTotal, &M::setBestPickUpSilverCoinTotal},
    {"mmbrs", &M::getBestResultScore, &M::setBestResultScore},
    {"mmbrsuc", &M::getBestRecoverySkillUseCnt, &M::setBestRecoverySkillUseCnt},
    {"mmbsl", &M::getBestSkilLevel, &M::setBestSkilLevel},
    {"mmbssuc", &M::getBestSpecialSkillUseCnt, &M::setBestSpecialSkillUseCnt},
    {"mmct", &M::getContinueTotal, &M::setContinueTotal},
    {"mmgcut", &M::getGoldCoinUseTotal, &M::setGoldCoinUseTotal},
    {"mmgot", &M::getGameOverTotal, &M::setGameOverTotal},
    {"mmgpt", &M::getGatshaPlayTotal, &M::setGatshaPlayTotal},
    {"mmmct", &M::getMissionClearTotal, &M::setMissionClearTotal},
    {"mmpt", &M::getPrideContribution, &M::setPrideContribution},
    {"mmpubt", &M::getPickUpBlackManyTotal, &M::setPickUpBlackManyTotal},
    {"mmpugct", &M::getPickUpGoldCoinTotal, &M::setPickUpGoldCoinTotal},
    {"mmpult", &M::getPickUpKiraRinaCDTotal, &M::setPickUpKiraRinaCDTotal},
    {"mmpusct", &M::getPickUpSilverCoinTotal, &M::setPickUpSilverCoinTotal},
    {"mmscut", &M::getSilverCoinUseTotal, &M::setSilverCoinUseTotal},
    {"mmspt", &M::getStagePlayTotal, &M::setStagePlayTotal},
    {"mmtbat", &M::getTheBondAlbumTotal, &M::setTheBondAlbumTotal},
    {"mmtgpt", &M::getTenGatshaPlayTotal, &M::setTenGatshaPlayTotal},
    {"mmtrt", &M::getTheReactionTotal, &M::setTheReactionTotal},
};
// The key's letters do not follow the school's name: mmhmf holds Kazamine, mmkmf Shiraumi and
// mmsmf Rinsei. Changing the pairing would swap the schools in blocks already saved.
constexpr M::Flag kFlags[] = {
    {"mmamc", &M::getAllMeetingChampionship, &M::setAllMeetingChampionship},
    {"mmhmf", &M::getKazamineMemberFormation, &M::setKazamineMemberFormation},
    {"mmkmf", &M::getShiraumiMemberFormation, &M::setShiraumiMemberFormation},
    {"mmsmf", &M::getRinseiMemberFormation, &M::setRinseiMemberFormation},
};

// The counter that a mission type compares with its value, or null.
int (M::*counterOfType(int type))() const {
    // Types 6, 7, 8 and 26 to 28 are absent because isMissionCleared answers them before it asks
    // for a counter.
    switch (type) {
        case 1:
            return &M::getGatshaPlayTotal;
        case 2:
            return &M::getTenGatshaPlayTotal;
        case 3:
            return &M::getPrideContribution;
        case 4:
            return &M::getContinueTotal;
        case 5:
            return &M::getGameOverTotal;
        case 9:
            return &M::getPickUpKiraRinaCDTotal;
        case 10:
            return &M::getPickUpBlackManyTotal;
        case 11:
            return &M::getBestSpecialSkillUseCnt;
        case 12:
            return &M::getBestAbilityUpSkillUseCnt;
        case 13:
            return &M::getBestRecoverySkillUseCnt;
        case 14:
            return &M::getBestChainComboContinuation;
        case 15:
            return &M::getBestResultScore;
        case 16:
            return &M::getTheReactionTotal;
        case 17:
            return &M::getTheBondAlbumTotal;
        case 18:
            return &M::getPickUpSilverCoinTotal;
        case 19:
            return &M::getBestPickUpSilverCoinTotal;
        case 20:
            return &M::getPickUpGoldCoinTotal;
        case 21:
            return &M::getSilverCoinUseTotal;
        case 22:
            return &M::getGoldCoinUseTotal;
        case 23:
            return &M::getBestCharacterLevel;
        case 24:
            return &M::getBestSkilLevel;
        case 25:
            return &M::getBestAlbumLevel;
        case 29:
            return &M::getMissionClearTotal;
        // A null result makes the mission test answer false, so an unknown type never counts as
        // cleared.
        default:
            return nullptr;
    }
}

// Mission 8 looks at the first 32 courses only.
constexpr int kChampionshipCourses = 32;

}  // namespace

// The span views a constant table that lives as long as the program, and its order is fixed, so
// values may be stored by position and written back later.
std::span<const M::Counter> MissionManager::counters() { return kCounters; }
std::span<const M::Flag> MissionManager::flags() { return kFlags; }

// Fills the record through the setters in the tables, so no key is named here; completeness is
// checked after both loops have asked for their keys.
MissionManager* MissionManager::parseMap(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    MissionManager* statistics = create();
    for (const Counter& counter : kCounters) (statistics->*counter.set)(in.integer(counter.key));
    for (const Flag& flag : kFlags) (statistics->*flag.set)(in.flag(flag.key));
    return in.complete() ? statistics : nullptr;
}

// Writes 24 counters and 4 flags, flags as the words true and false, under the keys parseMap
// reads.
JsonRow MissionManager::createMap() const {
    JsonRow row;
    for (const Counter& counter : kCounters) row.emplace(counter.key, std::to_string((this->*counter.get)()));
    for (const Flag& flag : kFlags) row.emplace(flag.key, (this->*flag.get)() ? "true" : "false");
    return row;
}

bool MissionManager::isMissionCleared(const UserMissionInfo* record) {
    return isMissionCleared(record, *Global::getInstance()->getUserParam());
}

bool MissionManager::isMissionCleared(const UserMissionInfo* record, const UserParameter& player) {
    // A record whose mission master was not found has no condition to test.
    if (!record || !record->getMissionInfo()) return false;
    const MissionInfo* mission = record->getMissionInfo();
    const int type = mission->getMissionType();
    const int value = mission->getValue();
    const auto& courses = player.getUserStagesInfo();
    switch (type) {
        // The value is a course id here, not an amount. A course missing from the player's records
        // gives null and so false.
        case 6: {
            const UserStageInfo* course = player.searchUserStageInfo(value);
            return course && course->getBestRank() == 1;
        }
        case 7: {
            // The value selects a region, and each course the search returns must have best rank
            // 1. The empty check is needed because the loop would otherwise pass with nothing to
            // test.
            hz::HandleVector<UserStageInfo> region = player.searchRegionUserStageInfo(value);
            if (region.empty()) return false;
            for (const UserStageInfo* course : region.items())
                if (course->getBestRank() != 1) return false;
            return true;
        }
        // The mission's value plays no part. A course with index 33 may have any rank, while one
        // with index 32 must have best rank 1.
        case 8: {
            if (courses.empty()) return false;
            for (const UserStageInfo* course : courses.items())
                if (course->getStageIndex() <= kChampionshipCourses && course->getBestRank() != 1) return false;
            return true;
        }
        case 17:
            // Refreshed before the comparison below, which then sees the current number of albums
            // rather than the last stored one.
            setTheBondAlbumTotal(static_cast<int>(player.getUserBondAlbums().size()));
            break;
        // The party types return their stored flag directly and ignore the mission's value.
        case 26:
            return getRinseiMemberFormation();
        case 27:
            return getKazamineMemberFormation();
        case 28:
            return getShiraumiMemberFormation();
        default:
            break;
    }
    auto counter = counterOfType(type);
    // Reaching the value is enough: for type 23 with value 50, a best character level of 50 clears
    // the mission and 49 does not.
    return counter && (this->*counter)() >= value;
}
