/*
 * Turns player records into picojson objects and those into block texts. The convertJson functions
 * map one record's getters to fixed member names, and the serialize functions wrap the results in
 * a JSON array, through serializeList for lists and serializeOne for single records. Two blocks
 * carry a further serialized array inside a string member, so that text is built first and then
 * escaped by the outer serialization. Nothing is kept between calls, and the records are only
 * read.
 */
#include "data/save/jsonConvert.h"

#include "data/player/UserParameter.h"

namespace {

// picojson holds numbers as double, which represents every 32-bit int exactly; whole values are
// printed without a fraction, so 5 becomes 5 and not 5.0.
picojson::value number(int value) { return picojson::value(static_cast<double>(value)); }
picojson::value flag(bool value) { return picojson::value(value); }
picojson::value text(const std::string& value) { return picojson::value(value); }

// The block text of a list: the empty text for no records.
template <class List, class Convert>
std::string serializeList(const List& list, Convert convert) {
    // Returning early keeps an empty list from becoming "[]".
    if (list.empty()) return {};
    picojson::array array;
    array.reserve(list.size());
    // List order is kept. Each element is dereferenced without a check, so the list must hold no
    // null records.
    for (const auto& record : list) array.push_back(convert(*record));
    return picojson::value(std::move(array)).serialize();
}

// A single record is still wrapped in an array, so its block has the same outer shape as a list
// with one entry: [{"id":1}].
std::string serializeOne(const picojson::value& object) { return picojson::value(picojson::array{object}).serialize(); }

}  // namespace

// The object is a std::map, so the order of the assignments does not affect the text; the keys
// alone decide it. The same holds for the other converters.
picojson::value jsonConvert::convertJson_UParam(const UserParameter& user) {
    picojson::object o;
    o["charge_gold_coin"] = number(user.getChargeGoldCoin());
    o["exp"] = number(user.getUserExp());
    o["gold_coin"] = number(user.getGoldCoin());
    o["id"] = number(user.getUserRecordID());
    o["invite_cnt"] = number(user.getInviteCnt());
    o["invite_id"] = number(user.getInviteID());
    o["level"] = number(user.getUserLevel());
    o["party_cost"] = number(user.getPartyCost());
    // The member is left out when there are no types; without this test it would be present as an
    // empty string. When present, its value is a string that holds JSON, so a reader has to parse
    // it a second time.
    if (!user.getReceiptSerialTypes().empty())
        o["receipt_serial_types"] = text(serializa_RSTypes(user.getReceiptSerialTypes()));
    o["silver_coin"] = number(user.getSilverCoin());
    o["ticket"] = number(user.getUserTicket());
    o["ticket_recovery_time"] = number(user.getTicketRecoveryTime());
    o["transfer_code"] = number(user.getTransferCode());
    o["transfer_expiration_date"] = text(user.getTransferExpiratinDate());
    o["user_id"] = number(user.getUserID());
    o["user_name"] = text(user.getUserName());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UParams(const UserParameter* user) {
    // A null pointer is accepted and gives the empty text, not an array with an empty object.
    return user ? serializeOne(convertJson_UParam(*user)) : std::string();
}

picojson::value jsonConvert::convertJson_UParty(const UserParty& party) {
    picojson::object o;
    // The member index fixes the role: 0 is the ace, 1 the ace's assist, and 2 to 5 are sub1 to
    // sub4. Changing an index here would swap cards between roles in the saved party.
    o["ace"] = number(party.getMember(0));
    o["ace_assist"] = number(party.getMember(1));
    o["cost"] = number(party.getPartyCost());
    o["id"] = number(party.getUserRecordID());
    o["sub1"] = number(party.getMember(2));
    o["sub2"] = number(party.getMember(3));
    o["sub3"] = number(party.getMember(4));
    o["sub4"] = number(party.getMember(5));
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UPartys(const UserParty* party) {
    return party ? serializeOne(convertJson_UParty(*party)) : std::string();
}

picojson::value jsonConvert::convertJson_UBondAlbum(const UserBondAlbum& album) {
    picojson::object o;
    o["album_id"] = number(album.getAlbumID());
    o["album_level"] = number(album.getLevel());
    o["id"] = number(album.getUserRecordID());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UBondAlbums(const hz::HandleVector<UserBondAlbum>& albums) {
    return serializeList(albums, convertJson_UBondAlbum);
}

// The live stamina that Character::recoverStamina changes on this record is not among the members,
// so it does not reach the block text.
picojson::value jsonConvert::convertJson_CharacterUParam(const CharacterUserParameter& card) {
    picojson::object o;
    o["ch_id"] = number(card.getChID());
    o["ch_level"] = number(card.getChLevel());
    o["ch_level_limit"] = number(card.getChLevelLimit());
    o["created"] = number(card.getCreated());
    // Flags are written as JSON true or false, not as 1 or 0, so a reader must expect a boolean
    // here.
    o["favorite"] = flag(card.getIsFavorite());
    o["id"] = number(card.getUserRecordID());
    o["skil_level"] = number(card.getSkilLevel());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_CharacterUParams(const hz::HandleVector<CharacterUserParameter>& cards) {
    return serializeList(cards, convertJson_CharacterUParam);
}

picojson::value jsonConvert::convertJson_UStageInfo(const UserStageInfo& progress) {
    picojson::object o;
    o["bestRank"] = number(progress.getBestRank());
    o["bestScore"] = number(progress.getBestScore());
    o["id"] = number(progress.getUserRecordID());
    // Member names are part of the stored text, so their spelling and mixed case must stay exactly
    // as they are, even where other blocks use underscores.
    o["isCleard"] = flag(progress.getIsCleard());
    o["isEventStage"] = flag(progress.getIsEventStage());
    o["isPlayed"] = flag(progress.getIsPlayed());
    o["stage_index"] = number(progress.getStageIndex());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UStageInfo(const hz::HandleVector<UserStageInfo>& courses) {
    return serializeList(courses, convertJson_UStageInfo);
}

picojson::value jsonConvert::convertJson_UItemParam(const UserItem& item) {
    picojson::object o;
    o["created"] = number(item.getCreated());
    o["id"] = number(item.getRecordID());
    o["item_id"] = number(item.getItemID());
    o["number"] = number(item.getNumber());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UItemParam(const hz::HandleVector<UserItem>& items) {
    return serializeList(items, convertJson_UItemParam);
}

picojson::value jsonConvert::convertJson_UMissionInfo(const UserMissionInfo& mission) {
    picojson::object o;
    o["cleared"] = flag(mission.getIsCleard());
    o["id"] = number(mission.getUserRecordID());
    o["mission_id"] = number(mission.getMissionID());
    o["receipt"] = flag(mission.getReceipt());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UMissionInfo(const hz::HandleVector<UserMissionInfo>& missions) {
    return serializeList(missions, convertJson_UMissionInfo);
}

picojson::value jsonConvert::convertJson_MissionManager(const MissionManager& statistics) {
    picojson::object o;
    // The members come from two tables that pair a key with a pointer to a getter, so a new table
    // entry is saved without a change here. Flags are stored after counters; a key used in both
    // tables would keep only the flag's value.
    for (const MissionManager::Counter& counter : MissionManager::counters())
        o[counter.key] = number((statistics.*counter.get)());
    for (const MissionManager::Flag& f : MissionManager::flags()) o[f.key] = flag((statistics.*f.get)());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_MissionManager(const MissionManager* statistics) {
    return statistics ? serializeOne(convertJson_MissionManager(*statistics)) : std::string();
}

picojson::value jsonConvert::convertJson_UCCParameter(const UserCCParameter& person) {
    picojson::object o;
    o["ccpci"] = number(person.getCharacterID());
    // Reactions are nested as a string, as in "ccpr":"[{\"id\":1,...}]", and the member is absent
    // for a person without reactions.
    if (!person.reactions().empty()) o["ccpr"] = text(serialize_UserReactionInfo(person.reactions()));
    o["id"] = number(person.getRecordID());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UserCCParameter(const hz::HandleVector<UserCCParameter>& people) {
    return serializeList(people, convertJson_UCCParameter);
}

picojson::value jsonConvert::convertJson_ULoginBonusInfo(const UserLoginBonusInfo& progress) {
    picojson::object o;
    o["id"] = number(progress.getRecordID());
    o["ulbc"] = number(progress.getLoginCount());
    // Both dates go out as the strings the record holds, with no parsing or reformatting.
    o["ulblld"] = text(progress.getLastLoginDae());
    o["ulbsd"] = text(progress.getStartDate());
    return picojson::value(std::move(o));
}

std::string jsonConvert::serialize_UserLoginBonusInfo(const hz::HandleVector<UserLoginBonusInfo>& campaigns) {
    return serializeList(campaigns, convertJson_ULoginBonusInfo);
}

picojson::value jsonConvert::convertJson_UReactionInfo(const UserReactionInfo& reaction) {
    picojson::object o;
    o["id"] = number(reaction.getRecordID());
    o["uriin"] = flag(reaction.getIsNew());
    o["uriol"] = flag(reaction.getIsOpenLimit());
    return picojson::value(std::move(o));
}

// Serves as the inner text of "ccpr"; its quotes are escaped when the outer block is serialized.
std::string jsonConvert::serialize_UserReactionInfo(const hz::HandleVector<UserReactionInfo>& reactions) {
    return serializeList(reactions, convertJson_UReactionInfo);
}

picojson::value jsonConvert::convertJson_RSTypes(int serialType) {
    picojson::object o;
    o["id"] = number(serialType);
    return picojson::value(std::move(o));
}

// Has its own loop because serializeList dereferences its elements and these are plain ints. Order
// and duplicates are kept: types 1 and 3 become [{"id":1},{"id":3}].
std::string jsonConvert::serializa_RSTypes(const std::vector<int>& serialTypes) {
    if (serialTypes.empty()) return {};
    picojson::array array;
    for (int type : serialTypes) array.push_back(convertJson_RSTypes(type));
    return picojson::value(std::move(array)).serialize();
}
