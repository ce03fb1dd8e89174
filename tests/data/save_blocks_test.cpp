// The text of every save block: exact member order and types, the nested
// blocks written as JSON strings, empty lists as the empty text, and every
// block written, read back into records and written again byte for byte.
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "data/master/JsonParse.h"
#include "data/save/jsonConvert.h"

namespace data_test {
namespace {

class SaveBlocks : public PoolFixture {};

hz::Handle<UserParameter> sampleUser() {
    hz::Handle<UserParameter> user = UserParameter::create();
    // The name mixes characters of several bytes with a quote, a backslash and a line break, which
    // JSON has to escape and restore.
    user->setUserName("ひばり \"坂\"\\\n");
    user->setGoldCoin(12);
    user->setSilverCoin(3456);
    user->setUserLevel(7);
    // The experience is read back through a float. 16777216 is 2^24, which a float holds exactly,
    // so it survives the round trip where 16777217 would not.
    user->setUserExp(16777216);
    user->setUserTicket(4);
    user->setChargeGoldCoin(-3);
    user->setTicketRecoveryTime(1700000123);
    user->setTransferExpiratinDate("2024-02-03 04:05:06");
    user->setUserID(99);
    user->addReceiptSerialType(7);
    user->addReceiptSerialType(9);

    hz::Handle<UserParty> party = UserParty::create();
    // Five different members and an empty slot, so two slots that changed places would alter the
    // text.
    const int members[] = {3, 5, 2, 4, 6, 0};
    for (int slot = 0; slot < 6; ++slot) party->setMember(slot, members[slot]);
    party->setPartyCost(120);
    user->setUserParty(party);

    // Numbers are derived from the id, such as 7, 14 and 21 for the cards, so a value from the
    // wrong record would be noticed. The ids also rise in the order the records are added, which
    // rebuild() relies on.
    for (int id = 1; id <= 3; ++id) {
        hz::Handle<CharacterUserParameter> card = CharacterUserParameter::create();
        card->setUserRecordID(id);
        card->setChID(id * 7);
        card->setChLevel(id + 10);
        card->setCreated(1700000000 + id);
        card->setIsFavorite(id == 2);
        user->addUserCharacter(card);

        hz::Handle<UserBondAlbum> album = UserBondAlbum::create();
        album->setUserRecordID(id);
        album->setAlbumID(id + 100);
        user->addUserBandAlbum(album);

        hz::Handle<UserStageInfo> course = UserStageInfo::create();
        course->setUserRecordID(id);
        course->setStageIndex(id);
        course->setBestRank(id == 1 ? 1 : 0);
        course->setIsPlayed(true);
        user->addUserStageInfo(course);

        hz::Handle<UserItem> item = UserItem::create();
        item->setRecordID(id);
        item->setItemID(id * 2);
        // Negative on purpose of coverage: the sign has to survive writing and reading.
        item->setNumber(-id);
        user->addUserItem(item);

        hz::Handle<UserMissionInfo> mission = UserMissionInfo::create();
        mission->setUserRecordID(id);
        mission->setMissionID(id + 40);
        mission->setReceipt(id == 3);
        user->addUserMission(mission);

        hz::Handle<UserCCParameter> person = UserCCParameter::create();
        person->setRecordID(id);
        person->setCharacterID(id);
        // Person 1 gets no reactions, person 2 one and person 3 two, so the sample covers the
        // nested list both left out and filled.
        for (int reaction = 1; reaction < id; ++reaction) {
            hz::Handle<UserReactionInfo> r = UserReactionInfo::create();
            r->setRecordID(reaction);
            r->open();
            person->addUserReactionInfo(r);
        }
        user->addUserCCParameter(person);

        hz::Handle<UserLoginBonusInfo> bonus = UserLoginBonusInfo::create();
        bonus->setRecordID(id);
        bonus->setLoginCount(id * 3);
        bonus->setStartDate("2024-01-01 00:00:00");
        // The day is one digit after a fixed 0, which makes a valid date for ids up to 9.
        bonus->setLastLoginDae("2024-01-0" + std::to_string(id) + " 09:00:00");
        user->addUserLoginBonusInfo(bonus);
    }
    hz::Handle<MissionManager> statistics = MissionManager::create();
    statistics->setGatshaPlayTotal(11);
    statistics->setKazamineMemberFormation(true);
    user->setMissionManager(statistics);
    return user;
}

// Each block: its text now, and its text after reading it back into records.
struct Block {
    const char* name;
    // Plain function pointers are enough, because the lambdas in the table capture nothing.
    std::string (*write)(const UserParameter&);
    // Goes from text to rows, from rows to records and from records to text again.
    std::string (*reread)(const std::string&);
};

// Rows come out of the table in rising order of id, not in the order of the text. The rewritten
// text can therefore match only if the records were first written in rising order too.
template <class T, class Parse>
hz::HandleVector<T> rebuild(const RowTable& rows, Parse parse) {
    hz::HandleVector<T> list;
    for (const auto& [id, row] : rows) list.pushBack(parse(row));
    return list;
}

const Block kBlocks[] = {
    {"ud", [](const UserParameter& u) { return jsonConvert::serialize_UParams(&u); },
     [](const std::string& t) {
         // This block holds a single object whose row is found under 0, not under the user id 99
         // set in the sample. The party and the statistics are fetched the same way.
         hz::Handle<UserParameter> back = UserParameter::parseMapData(JsonParse::userData_jsonParser(t).at(0));
         return jsonConvert::serialize_UParams(back);
     }},
    {"up", [](const UserParameter& u) { return jsonConvert::serialize_UPartys(u.getUserParty()); },
     [](const std::string& t) {
         hz::Handle<UserParty> back = UserParty::parseMapData(JsonParse::userParty_jsonParser(t).at(0));
         return jsonConvert::serialize_UPartys(back);
     }},
    {"uba", [](const UserParameter& u) { return jsonConvert::serialize_UBondAlbums(u.getUserBondAlbums()); },
     [](const std::string& t) {
         return jsonConvert::serialize_UBondAlbums(
             rebuild<UserBondAlbum>(JsonParse::userBandAlbum_jsonParser(t), UserBondAlbum::parseMapData));
     }},
    {"uc", [](const UserParameter& u) { return jsonConvert::serialize_CharacterUParams(u.getUserCharacters()); },
     [](const std::string& t) {
         return jsonConvert::serialize_CharacterUParams(rebuild<CharacterUserParameter>(
             JsonParse::userCharacterParam_jsonParser(t), CharacterUserParameter::parseMapData));
     }},
    {"usi", [](const UserParameter& u) { return jsonConvert::serialize_UStageInfo(u.getUserStagesInfo()); },
     [](const std::string& t) {
         return jsonConvert::serialize_UStageInfo(
             rebuild<UserStageInfo>(JsonParse::userStageInfo_jsonParser(t), UserStageInfo::parseMapData));
     }},
    {"ui", [](const UserParameter& u) { return jsonConvert::serialize_UItemParam(u.getUserItems()); },
     [](const std::string& t) {
         return jsonConvert::serialize_UItemParam(
             rebuild<UserItem>(JsonParse::userItem_jsonParser(t), UserItem::parseMapData));
     }},
    {"um", [](const UserParameter& u) { return jsonConvert::serialize_UMissionInfo(u.getUserMissionsInfo()); },
     [](const std::string& t) {
         return jsonConvert::serialize_UMissionInfo(
             rebuild<UserMissionInfo>(JsonParse::userMissoin_jsonParser(t), UserMissionInfo::parseMapData));
     }},
    {"umm", [](const UserParameter& u) { return jsonConvert::serialize_MissionManager(u.getMissionManager()); },
     [](const std::string& t) {
         hz::Handle<MissionManager> back = MissionManager::parseMap(JsonParse::userMissoinManager_jsonParser(t).at(0));
         return jsonConvert::serialize_MissionManager(back);
     }},
    {"uccp", [](const UserParameter& u) { return jsonConvert::serialize_UserCCParameter(u.getUserCCParameters()); },
     [](const std::string& t) {
         return jsonConvert::serialize_UserCCParameter(
             rebuild<UserCCParameter>(JsonParse::userCCP_jsonParser(t), UserCCParameter::parseMapData));
     }},
    {"ul", [](const UserParameter& u) { return jsonConvert::serialize_UserLoginBonusInfo(u.getUserLoginBonusInfo()); },
     [](const std::string& t) {
         return jsonConvert::serialize_UserLoginBonusInfo(rebuild<UserLoginBonusInfo>(
             JsonParse::userLoginBonusInfo_jsonParser(t), UserLoginBonusInfo::parseMapData));
     }},
};

TEST_F(SaveBlocks, EveryBlockReadsBackToTheSameText) {
    hz::Handle<UserParameter> user = sampleUser();
    for (const Block& block : kBlocks) {
        std::string text = block.write(*user);
        // An empty list is written as the empty text, which reads back to an empty list, so
        // without this check a block that wrote nothing would pass the comparison below.
        ASSERT_FALSE(text.empty()) << block.name;
        // Comparing texts instead of records covers each written member at once: one that is lost
        // or changed on reading makes the second text differ.
        EXPECT_EQ(block.reread(text), text) << block.name;
    }
}

TEST_F(SaveBlocks, ExactTextsOfThePartyCardsAndNestedBlocks) {
    hz::Handle<UserParameter> user = sampleUser();
    // The members come out in alphabetical order and not in slot order: slot 0 is "ace", slot 1
    // "ace_assist", and slots 2 to 5 are "sub1" to "sub4".
    EXPECT_EQ(jsonConvert::serialize_UPartys(user->getUserParty()),
              R"([{"ace":3,"ace_assist":5,"cost":120,"id":0,"sub1":2,"sub2":4,"sub3":6,"sub4":0}])");
    // Element 1 is the card with id 2, hence 2 * 7 = 14 and 2 + 10 = 12. The sample never sets the
    // level limit or the skill level, so 0 and 1 are the values a new card starts with.
    EXPECT_EQ(
        jsonConvert::convertJson_CharacterUParam(*user->getUserCharacters()[1]).serialize(),
        R"({"ch_id":14,"ch_level":12,"ch_level_limit":0,"created":1700000002,"favorite":true,"id":2,"skil_level":1})");
    std::string ud = jsonConvert::serialize_UParams(user);
    // The list is serialized on its own and then stored as a string, so its quotes are escaped
    // once more in the outer text. A reader has to parse twice.
    EXPECT_NE(ud.find(R"("receipt_serial_types":"[{\"id\":7},{\"id\":9}]")"), std::string::npos) << ud;
    EXPECT_NE(ud.find(R"("user_name":"ひばり \"坂\"\\\n")"), std::string::npos) << ud;
    // Element 2 is person 3, whose two reactions are nested as a string. The sample's one call of
    // open() on each reaction accounts for both of its flags being true.
    EXPECT_EQ(
        jsonConvert::convertJson_UCCParameter(*user->getUserCCParameters()[2]).serialize(),
        R"({"ccpci":3,"ccpr":"[{\"id\":1,\"uriin\":true,\"uriol\":true},{\"id\":2,\"uriin\":true,\"uriol\":true}]","id":3})");
    // Without reactions or serial types the nested member is left out.
    EXPECT_EQ(jsonConvert::convertJson_UCCParameter(*user->getUserCCParameters()[0]).serialize(),
              R"({"ccpci":1,"id":1})");
    hz::Handle<UserParameter> plain = UserParameter::create();
    EXPECT_EQ(jsonConvert::serialize_UParams(plain).find("receipt_serial_types"), std::string::npos);
    hz::Handle<UserCCParameter> back =
        UserCCParameter::parseMapData(JsonParse::userCCP_jsonParser(R"([{"ccpci":1,"id":1}])").at(1));
    // A missing nested member means an empty list and does not reject the record, unlike a nested
    // text that is damaged.
    EXPECT_TRUE(back->reactions().empty());

    // A favourite reads back as "1", then as true.
    RowTable rows =
        JsonParse::userCharacterParam_jsonParser(jsonConvert::serialize_CharacterUParams(user->getUserCharacters()));
    EXPECT_EQ(rows.at(2).at("favorite"), "1");
    EXPECT_TRUE(CharacterUserParameter::parseMapData(rows.at(2))->getIsFavorite());
}

TEST_F(SaveBlocks, EmptyListsAndMissingRecordsAreTheEmptyText) {
    hz::Handle<UserParameter> user = UserParameter::create();
    // An empty list gives no text at all, not "[]", so a caller must not expect valid JSON here.
    EXPECT_EQ(jsonConvert::serialize_UItemParam(user->getUserItems()), "");
    EXPECT_EQ(jsonConvert::serialize_UPartys(nullptr), "");
    EXPECT_EQ(jsonConvert::serialize_MissionManager(nullptr), "");
    EXPECT_EQ(jsonConvert::serializa_RSTypes({}), "");
    // The way back matches: the empty text reads as no rows.
    EXPECT_TRUE(JsonParse::userItem_jsonParser("").empty());
}

TEST_F(SaveBlocks, FloatReadMembersKeepSinglePrecision) {
    struct Case {
        int written, read;
    };
    // 16777217 lies between two floats and falls to 16777216. 17000000 is larger but even, and
    // between 2^24 and 2^25 a float holds every even number, so it comes back unchanged.
    for (Case c : {Case{16777216, 16777216}, Case{16777217, 16777216}, Case{17000000, 17000000}, Case{25, 25}}) {
        hz::Handle<UserParameter> user = UserParameter::create();
        user->setUserExp(c.written);
        RowTable rows = JsonParse::userData_jsonParser(jsonConvert::serialize_UParams(user));
        EXPECT_EQ(UserParameter::parseMapData(rows.at(0))->getUserExp(), c.read) << c.written;

        hz::Handle<UserParty> party = UserParty::create();
        // Party members are read through a float as well; slot 2 is the one written as "sub1".
        party->setMember(2, c.written);
        RowTable partyRows = JsonParse::userParty_jsonParser(jsonConvert::serialize_UPartys(party));
        EXPECT_EQ(UserParty::parseMapData(partyRows.at(0))->getMember(2), c.read) << c.written;
    }
}

TEST_F(SaveBlocks, DamagedNestedTextsRejectTheirRecord) {
    // The outer text is sound, so the row exists; it is the string inside "ccpr" that lacks its
    // closing bracket. The damage comes to light when the record is built, and the result is null
    // instead of a person without reactions.
    RowTable rows = JsonParse::userCCP_jsonParser(R"([{"ccpci":1,"ccpr":"[{\"id\":1}","id":1}])");
    EXPECT_EQ(UserCCParameter::parseMapData(rows.at(1)), nullptr);
    // A new user's map serves as a complete row, so the nested text changed below is the one thing
    // that can make the record fail.
    JsonRow user = hz::Handle<UserParameter>(UserParameter::create())->createMap();
    user["receipt_serial_types"] = "not json";
    EXPECT_EQ(UserParameter::parseMapData(user), nullptr);
    // The same row with a readable list builds a record again. Of its three entries one is kept:
    // the second 7 is a duplicate and 0 is passed over.
    user["receipt_serial_types"] = R"([{"id":7},{"id":7},{"id":0}])";
    hz::Handle<UserParameter> read = UserParameter::parseMapData(user);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getReceiptSerialTypes(), std::vector<int>{7});  // the first of two equal types; 0 never kept
}

}  // namespace
}  // namespace data_test
