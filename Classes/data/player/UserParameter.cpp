/*
 * Holds the player's account data in memory: it reads and writes the account row, spends and adds
 * coins and tickets, computes levels from experience, and searches the lists of owned records. The
 * row covers the account fields only; cards, items, courses and the other lists are not in it.
 * Tickets and their recovery time each have a temporary twin, which the setters here bring back in
 * line whenever the main value changes.
 */
#include "data/player/UserParameter.h"

#include <algorithm>

#include "core/Clock.h"
#include "data/master/JsonParse.h"
#include "data/save/jsonConvert.h"

namespace {

// Returns the first match in list order, or null; where several records match, the later ones are
// not reached.
template <class T, class Match>
T* firstOf(const hz::HandleVector<T>& list, Match match) {
    for (T* record : list.items())
        if (match(record)) return record;
    return nullptr;
}

int clockNow() { return clampToInt(hz::Clock::seconds()); }

}  // namespace

// A new player's ticket recovery counts from now; for a loaded one, parseMapData replaces both
// times with the saved one.
UserParameter::UserParameter() {
    const int now = clockNow();
    mTicketRecoveryTime = now;
    mTicketTmpRecoveryTime = now;
}

UserParameter* UserParameter::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    UserParameter* user = create();
    user->setUserRecordID(in.integer("id"));
    user->setGoldCoin(in.integer("gold_coin"));
    user->setSilverCoin(in.integer("silver_coin"));
    user->setUserLevel(in.integer("level"));
    user->setUserExp(in.integer("exp"));
    user->setUserTicket(in.integer("ticket"));
    user->setChargeGoldCoin(in.integer("charge_gold_coin"));
    user->setInviteID(in.integer("invite_id"));
    user->setInviteCnt(in.integer("invite_cnt"));
    user->setTransferCode(in.integer("transfer_code"));
    user->setTransferExpiratinDate(in.text("transfer_expiration_date"));
    user->setUserID(in.integer("user_id"));
    user->setTicketRecoveryTime(in.integer("ticket_recovery_time"));
    user->setPartyCost(in.integer("party_cost"));
    if (in.has("receipt_serial_types")) {
        std::string nested = in.text("receipt_serial_types");
        JsonParse::Outcome outcome;
        RowTable rows = JsonParse::userReceiptSerialTypes(nested, &outcome);
        // A damaged list rejects the whole user, since losing its entries would make used serial
        // types look new.
        if (!nested.empty() && !outcome.clean()) return nullptr;
        user->clearUserReceiptSerialTypes();
        // The row's key is the type itself; the rest of the row is not read.
        for (const auto& [type, typeRow] : rows) user->addReceiptSerialType(type);
    }
    // Optional, unlike the fields above: a row without a name still loads.
    if (in.has("user_name")) user->setUserName(in.text("user_name"));
    return in.complete() ? user : nullptr;
}

// A negative count becomes 0 here, also when it comes from a save.
void UserParameter::setUserTicket(int n) {
    mUserTicket = std::max(n, 0);
    setUserTmpTicket(mUserTicket);
}

void UserParameter::addTicket(int n) {
    // The sum does not pass through the floor of setUserTicket, but the temporary count is set in
    // the same way.
    mUserTicket = addWithin(mUserTicket, n);
    setUserTmpTicket(mUserTicket);
}

void UserParameter::setTicketRecoveryTime(int time) {
    mTicketRecoveryTime = time;
    setTicketTmpRecoveryTime(time);
}

bool UserParameter::consumerGoldCoin(int n) {
    // Added as long long, because two large int balances could overflow; when the sum is too
    // small, neither balance is touched.
    if (static_cast<long long>(getGoldCoin()) + getChargeGoldCoin() < n) return false;
    long long free = static_cast<long long>(getGoldCoin()) - n;
    if (free < 0) {
        // Free coins go first, and free is negative here, so adding it takes the rest from the
        // charged ones: 30 free and 100 charged, less 50, leaves 0 and 80.
        setChargeGoldCoin(clampToInt(getChargeGoldCoin() + free));
        free = 0;
    }
    setGoldCoin(clampToInt(free));
    return true;
}

// The experience to go from this level to the next, 3 * (level - 1)^2 + 25: 25 at level 1, 28 at
// level 2, 37 at level 3.
int UserParameter::getUserLevelUpExp(int level) {
    float step = static_cast<float>(static_cast<long long>(level) - 1);
    float exp = 3.0f * (step * step) + 25.0f;
    // 2147483520 is the largest float below 2^31; a greater one would not fit the cast to int.
    return exp >= 2147483520.0f ? 2147483647 : static_cast<int>(exp);
}

// The experience needed to reach a level from level 1: 0 for level 1, 25 + 28 = 53 for level 3.
// The loop stops once the total passes the range of int, which keeps huge levels short.
int UserParameter::getUserLevelUpExpTotal(int level) {
    long long total = 0;
    for (int i = 1; i < level && total <= 2147483647LL; ++i) total += getUserLevelUpExp(i);
    return clampToInt(total);
}

// The inverse of getUserLevelUpExpTotal: 52 leaves 27 after the first step and falls below zero at
// the second, so it is level 2, while 53 reaches level 3. Zero or less gives level 1.
int UserParameter::getUserLevelFormExp(int exp) {
    long long rest = exp;
    int level = 1;
    // Each step is at least 25, so a 32-bit total ends within a few thousand.
    while ((rest -= getUserLevelUpExp(level)) >= 0) ++level;
    return level;
}

// Level 1 has the starting cost, and each further level adds 3.
int UserParameter::getUserPartyCost(int level) {
    return clampToInt((static_cast<long long>(level) - 1) * 3 + kStartPartyCost);
}

// 0 stands for no type: it is not stored here and searchReceiptSerialTypes does not find it. A
// repeated type is stored again.
void UserParameter::addReceiptSerialType(int type) {
    if (type != 0) mReceiptSerialTypes.push_back(type);
}

bool UserParameter::searchReceiptSerialTypes(int type) const {
    return type != 0 &&
           std::find(mReceiptSerialTypes.begin(), mReceiptSerialTypes.end(), type) != mReceiptSerialTypes.end();
}

CharacterUserParameter* UserParameter::searchUserCharacterID(int userRecordId) const {
    return firstOf(mCharacters, [&](auto* card) { return card->getUserRecordID() == userRecordId; });
}
// The player may own several cards with one chID; this gives the first, while
// searchUserCharacterID looks for one exact record.
CharacterUserParameter* UserParameter::searchUserCharacter_chID(int chId) const {
    return firstOf(mCharacters, [&](auto* card) { return card->getChID() == chId; });
}
UserBondAlbum* UserParameter::searchUserBondAlbum(int albumId) const {
    return firstOf(mBondAlbums, [&](auto* album) { return album->getAlbumID() == albumId; });
}
UserItem* UserParameter::searchUserItem(int itemId) const {
    return firstOf(mItems, [&](auto* item) { return item->getItemID() == itemId; });
}
// Event and normal courses share one list, so the flag is compared along with the index.
UserStageInfo* UserParameter::searchUserStageInfo(int stageIndex) const {
    return firstOf(mStagesInfo,
                   [&](auto* course) { return !course->getIsEventStage() && course->getStageIndex() == stageIndex; });
}
UserStageInfo* UserParameter::searchUserEventStageInfo(int stageIndex) const {
    return firstOf(mStagesInfo,
                   [&](auto* course) { return course->getIsEventStage() && course->getStageIndex() == stageIndex; });
}
UserMissionInfo* UserParameter::searchUserMissionInfo(int missionId) const {
    return firstOf(mMissionsInfo, [&](auto* mission) { return mission->getMissionID() == missionId; });
}
UserCCParameter* UserParameter::searchUserCCParameter(int characterId) const {
    return firstOf(mCCParameters, [&](auto* person) { return person->getCharacterID() == characterId; });
}
UserLoginBonusInfo* UserParameter::searchUserLoginBonusInfo(int id) const {
    return firstOf(mLoginBonusInfo, [&](auto* progress) { return progress->getRecordID() == id; });
}

// Empty slots, and members whose card is no longer owned, are skipped, so a position in the result
// need not be the slot number.
hz::HandleVector<CharacterUserParameter> UserParameter::getPartyUserCharacters() const {
    hz::HandleVector<CharacterUserParameter> cards;
    const UserParty* party = getUserParty();
    if (!party) return cards;
    for (int slot = 0; slot < UserParty::kSlots; ++slot) {
        int member = party->getMember(slot);
        if (member <= 0) continue;
        if (CharacterUserParameter* card = searchUserCharacterID(member)) cards.pushBack(card);
    }
    return cards;
}

hz::HandleVector<UserStageInfo> UserParameter::searchRegionUserStageInfo(int group) const {
    hz::HandleVector<UserStageInfo> region;
    for (UserStageInfo* course : mStagesInfo.items()) {
        const StageInfo* master = course->getStageInfo();
        // A course without its master link has no known group and is left out.
        if (!course->getIsEventStage() && master && master->getStageGroupIndex() == group) region.pushBack(course);
    }
    return region;
}

// The highest count of any one campaign, not their sum: counts of 3, 7 and 5 give 7, and no
// campaigns give 0.
int UserParameter::getUserLoginCnt() const {
    int most = 0;
    for (const UserLoginBonusInfo* progress : mLoginBonusInfo.items()) most = std::max(most, progress->getLoginCount());
    return most;
}

// Copies the same fields that createMap saves and leaves the record lists alone. A new saved field
// has to be added here, in parseMapData and in createMap.
void UserParameter::copyAccountFields(const UserParameter& from) {
    setUserRecordID(from.getUserRecordID());
    setGoldCoin(from.getGoldCoin());
    setSilverCoin(from.getSilverCoin());
    setUserLevel(from.getUserLevel());
    setUserExp(from.getUserExp());
    setUserTicket(from.getUserTicket());
    setChargeGoldCoin(from.getChargeGoldCoin());
    setInviteID(from.getInviteID());
    setInviteCnt(from.getInviteCnt());
    setTransferCode(from.getTransferCode());
    setTransferExpiratinDate(from.getTransferExpiratinDate());
    setUserID(from.getUserID());
    setTicketRecoveryTime(from.getTicketRecoveryTime());
    setPartyCost(from.getPartyCost());
    setReceiptSerialTypes(from.getReceiptSerialTypes());
    setUserName(from.getUserName());
}

JsonRow UserParameter::createMap() const {
    JsonRow row{{"id", std::to_string(getUserRecordID())},
                {"gold_coin", std::to_string(getGoldCoin())},
                {"silver_coin", std::to_string(getSilverCoin())},
                {"level", std::to_string(getUserLevel())},
                {"exp", std::to_string(getUserExp())},
                {"ticket", std::to_string(getUserTicket())},
                {"charge_gold_coin", std::to_string(getChargeGoldCoin())},
                {"invite_id", std::to_string(getInviteID())},
                {"invite_cnt", std::to_string(getInviteCnt())},
                {"transfer_code", std::to_string(getTransferCode())},
                {"transfer_expiration_date", getTransferExpiratinDate()},
                {"user_id", std::to_string(getUserID())},
                {"ticket_recovery_time", std::to_string(getTicketRecoveryTime())},
                {"party_cost", std::to_string(getPartyCost())},
                {"user_name", getUserName()}};
    // Left out when empty, which parseMapData accepts as no types received.
    if (!mReceiptSerialTypes.empty())
        row.emplace("receipt_serial_types", jsonConvert::serializa_RSTypes(mReceiptSerialTypes));
    return row;
}
