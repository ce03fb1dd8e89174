// The player's account record: coin balances, level and experience, race
// tickets with their recovery time, invitation and transfer data and the
// name, saved as the block "ud"; and the owner of every list of player
// records, of the party and of the mission statistics, each saved as a block
// of its own. Global holds the one live instance.
#pragma once

#include <string>
#include <vector>

#include "data/Record.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserItem.h"
#include "data/player/UserLoginBonusInfo.h"
#include "data/player/UserMissionInfo.h"
#include "data/player/UserParty.h"
#include "data/player/UserStageInfo.h"

class UserParameter : public hz::Object {
public:
    static constexpr int kStartTickets = 5;
    static constexpr int kStartPartyCost = 120;

    static UserParameter* create() { return hz::create<UserParameter>(); }
    // The account fields of a "ud" row; null for an empty row, one that
    // lacks a key or one whose nested serial types are damaged. Lists, party
    // and statistics are not part of the row.
    static UserParameter* parseMapData(const JsonRow& row);

    UserParameter();
    virtual bool init() { return true; }

    HZ_FIELD(std::string, UserName)
    HZ_FIELD(UserParty*, UserParty)
    HZ_FIELD(int, GoldCoin)
    HZ_FIELD(int, SilverCoin)
    HZ_FIELD(int, UserLevel, 1)
    HZ_FIELD(int, UserExp)
    HZ_FIELD(int, UserRecordID)
    HZ_FIELD(MissionManager*, MissionManager)
    // Charged gold coins, a balance kept apart from the free ones.
    HZ_FIELD(int, ChargeGoldCoin)
    HZ_FIELD(int, InviteID)
    HZ_FIELD(int, InviteCnt)
    HZ_FIELD(int, TransferCode)
    HZ_FIELD(std::string, TransferExpiratinDate)
    HZ_FIELD(int, UserID)
    HZ_FIELD(int, PartyCost, kStartPartyCost)
    // The ticket count and recovery time as the status bar advances them.
    HZ_FIELD(int, UserTmpTicket, kStartTickets)
    HZ_FIELD(int, TicketTmpRecoveryTime)

    // The saved ticket pair; setting it sets the status bar's copy too.
    int getUserTicket() const { return mUserTicket; }
    // Never below 0.
    void setUserTicket(int n);
    // No cap and no floor.
    void addTicket(int n);
    int getTicketRecoveryTime() const { return mTicketRecoveryTime; }
    void setTicketRecoveryTime(int time);

    // No cap and no floor: a negative n spends.
    void addGoldCoin(int n) { setGoldCoin(addWithin(getGoldCoin(), n)); }
    void addSilverCoind(int n) { setSilverCoin(addWithin(getSilverCoin(), n)); }
    virtual void addChargeGoldCoin(int n) { setChargeGoldCoin(addWithin(getChargeGoldCoin(), n)); }
    int getAllGoldCoin() const { return addWithin(getGoldCoin(), getChargeGoldCoin()); }
    // Takes n from the free coins first, the rest from the charged ones;
    // false, and nothing taken, when both together are fewer than n.
    bool consumerGoldCoin(int n);
    void addLevel(int n) { setUserLevel(addWithin(getUserLevel(), n)); }
    void addExp(int n) { setUserExp(addWithin(getUserExp(), n)); }
    virtual void addPartyCost(int n) { setPartyCost(addWithin(getPartyCost(), n)); }
    virtual void addInviteCnt(int n) { setInviteCnt(addWithin(getInviteCnt(), n)); }

    // Experience from level L to L + 1: 3 (L - 1)^2 + 25, in single precision.
    static int getUserLevelUpExp(int level);
    // The sum of the steps from level 1 to L.
    static int getUserLevelUpExpTotal(int level);
    // The level of a total experience.
    static int getUserLevelFormExp(int exp);
    // (L - 1) * 3 + 120.
    static int getUserPartyCost(int level);

    // The held lists themselves.
    hz::HandleVector<UserBondAlbum>& getUserBondAlbums() { return mBondAlbums; }
    hz::HandleVector<CharacterUserParameter>& getUserCharacters() { return mCharacters; }
    hz::HandleVector<UserItem>& getUserItems() { return mItems; }
    hz::HandleVector<UserStageInfo>& getUserStagesInfo() { return mStagesInfo; }
    hz::HandleVector<UserMissionInfo>& getUserMissionsInfo() { return mMissionsInfo; }
    hz::HandleVector<UserCCParameter>& getUserCCParameters() { return mCCParameters; }
    hz::HandleVector<UserLoginBonusInfo>& getUserLoginBonusInfo() { return mLoginBonusInfo; }
    std::vector<int>& getReceiptSerialTypes() { return mReceiptSerialTypes; }
    const hz::HandleVector<UserBondAlbum>& getUserBondAlbums() const { return mBondAlbums; }
    const hz::HandleVector<CharacterUserParameter>& getUserCharacters() const { return mCharacters; }
    const hz::HandleVector<UserItem>& getUserItems() const { return mItems; }
    const hz::HandleVector<UserStageInfo>& getUserStagesInfo() const { return mStagesInfo; }
    const hz::HandleVector<UserMissionInfo>& getUserMissionsInfo() const { return mMissionsInfo; }
    const hz::HandleVector<UserCCParameter>& getUserCCParameters() const { return mCCParameters; }
    const hz::HandleVector<UserLoginBonusInfo>& getUserLoginBonusInfo() const { return mLoginBonusInfo; }
    const std::vector<int>& getReceiptSerialTypes() const { return mReceiptSerialTypes; }

    // Appends and holds; nothing checks for duplicates.
    void addUserBandAlbum(UserBondAlbum* album) { mBondAlbums.pushBack(album); }
    void addUserCharacter(CharacterUserParameter* card) { mCharacters.pushBack(card); }
    void addUserItem(UserItem* item) { mItems.pushBack(item); }
    void addUserStageInfo(UserStageInfo* progress) { mStagesInfo.pushBack(progress); }
    void addUserMission(UserMissionInfo* mission) { mMissionsInfo.pushBack(mission); }
    void addUserCCParameter(UserCCParameter* person) { mCCParameters.pushBack(person); }
    void addUserLoginBonusInfo(UserLoginBonusInfo* progress) { mLoginBonusInfo.pushBack(progress); }
    void clearUserBandAlbum() { mBondAlbums.clear(); }
    void clearUserCharacters() { mCharacters.clear(); }
    void clearUserItems() { mItems.clear(); }
    void clearUserStagesInfo() { mStagesInfo.clear(); }
    void clearUserMissionsInfo() { mMissionsInfo.clear(); }
    void clearUserCCParameters() { mCCParameters.clear(); }
    void clearUserLoginBonusInfo() { mLoginBonusInfo.clear(); }

    // Type 0 is never kept and never found; duplicates are kept.
    void addReceiptSerialType(int type);
    bool searchReceiptSerialTypes(int type) const;
    void clearUserReceiptSerialTypes() { mReceiptSerialTypes.clear(); }
    void setReceiptSerialTypes(const std::vector<int>& types) { mReceiptSerialTypes = types; }

    // The first match in list order, or null.
    CharacterUserParameter* searchUserCharacterID(int userRecordId) const;
    CharacterUserParameter* searchUserCharacter_chID(int chId) const;
    UserBondAlbum* searchUserBondAlbum(int albumId) const;
    UserItem* searchUserItem(int itemId) const;
    UserStageInfo* searchUserStageInfo(int stageIndex) const;
    UserStageInfo* searchUserEventStageInfo(int stageIndex) const;
    UserMissionInfo* searchUserMissionInfo(int missionId) const;
    UserCCParameter* searchUserCCParameter(int characterId) const;
    UserLoginBonusInfo* searchUserLoginBonusInfo(int id) const;

    // The owned cards of party slots 0 to 5 in slot order; slots that are
    // empty or match no card are skipped.
    hz::HandleVector<CharacterUserParameter> getPartyUserCharacters() const;
    // The tournament-course records whose course is of the group.
    hz::HandleVector<UserStageInfo> searchRegionUserStageInfo(int group) const;
    // The largest login count over the login-bonus records; 0 without one.
    int getUserLoginCnt() const;

    // Copies the account fields of another record (those of the "ud" block),
    // in the order the loader sets them; lists, party and statistics stay.
    void copyAccountFields(const UserParameter& from);
    JsonRow createMap() const;

private:
    int mUserTicket = kStartTickets;
    int mTicketRecoveryTime = 0;
    hz::HandleVector<UserBondAlbum> mBondAlbums;
    hz::HandleVector<CharacterUserParameter> mCharacters;
    hz::HandleVector<UserItem> mItems;
    hz::HandleVector<UserStageInfo> mStagesInfo;
    hz::HandleVector<UserMissionInfo> mMissionsInfo;
    hz::HandleVector<UserCCParameter> mCCParameters;
    hz::HandleVector<UserLoginBonusInfo> mLoginBonusInfo;
    std::vector<int> mReceiptSerialTypes;
};
