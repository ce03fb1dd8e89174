// The player's 28 mission statistics (counters, best values and flags),
// saved as the block "umm", and the test whether a mission's condition holds.
#pragma once

#include <span>

#include "data/Record.h"
#include "data/player/UserMissionInfo.h"

class UserParameter;

// A counter: its pair and an add that is not capped.
#define HZ_MISSION_COUNTER(Name) \
    HZ_FIELD(int, Name)          \
    virtual void add##Name(int n) { set##Name(addWithin(get##Name(), n)); }

class MissionManager : public hz::Object {
public:
    static MissionManager* create() { return hz::create<MissionManager>(); }
    // Null for an empty row or one that lacks a key.
    static MissionManager* parseMap(const JsonRow& row);

    virtual bool init() { return true; }

    HZ_MISSION_COUNTER(GatshaPlayTotal)
    HZ_MISSION_COUNTER(TenGatshaPlayTotal)
    HZ_MISSION_COUNTER(PrideContribution)
    HZ_MISSION_COUNTER(ContinueTotal)
    HZ_MISSION_COUNTER(GameOverTotal)
    // No mission type reads it.
    HZ_FIELD(bool, AllMeetingChampionship)
    HZ_MISSION_COUNTER(PickUpKiraRinaCDTotal)
    HZ_MISSION_COUNTER(PickUpBlackManyTotal)
    HZ_MISSION_COUNTER(BestSpecialSkillUseCnt)
    HZ_MISSION_COUNTER(BestAbilityUpSkillUseCnt)
    HZ_MISSION_COUNTER(BestRecoverySkillUseCnt)
    HZ_MISSION_COUNTER(BestChainComboContinuation)
    HZ_MISSION_COUNTER(BestResultScore)
    HZ_MISSION_COUNTER(TheReactionTotal)
    // Refreshed by the mission test of type 17.
    HZ_MISSION_COUNTER(TheBondAlbumTotal)
    HZ_MISSION_COUNTER(PickUpSilverCoinTotal)
    HZ_MISSION_COUNTER(BestPickUpSilverCoinTotal)
    HZ_MISSION_COUNTER(PickUpGoldCoinTotal)
    HZ_MISSION_COUNTER(SilverCoinUseTotal)
    HZ_MISSION_COUNTER(GoldCoinUseTotal)
    HZ_MISSION_COUNTER(BestCharacterLevel)
    HZ_MISSION_COUNTER(BestSkilLevel)
    HZ_MISSION_COUNTER(BestAlbumLevel)
    // Parties of six members of one school.
    HZ_FIELD(bool, RinseiMemberFormation)
    HZ_FIELD(bool, KazamineMemberFormation)
    HZ_FIELD(bool, ShiraumiMemberFormation)
    HZ_MISSION_COUNTER(MissionClearTotal)
    // No mission type reads it.
    HZ_MISSION_COUNTER(StagePlayTotal)

    // The statistics by their keys in the saved block, in the block's order.
    struct Counter {
        const char* key;
        int (MissionManager::*get)() const;
        void (MissionManager::*set)(int);
    };
    struct Flag {
        const char* key;
        bool (MissionManager::*get)() const;
        void (MissionManager::*set)(bool);
    };
    static std::span<const Counter> counters();
    static std::span<const Flag> flags();

    JsonRow createMap() const;

    // Whether the condition of the player's mission holds for the player held
    // by Global. False for a null record or one without its mission master.
    bool isMissionCleared(const UserMissionInfo* record);
    // The same for the given player; type 17 refreshes the bond-album total.
    bool isMissionCleared(const UserMissionInfo* record, const UserParameter& player);
};

#undef HZ_MISSION_COUNTER
