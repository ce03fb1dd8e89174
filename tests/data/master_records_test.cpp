// Master records read out of a hand-written archive: what each kind makes of
// its row, the rectangles and copies the screens and the race rely on, and an
// archive that cannot be read giving no rows instead of a failure.
#include <gtest/gtest.h>

#include <functional>

#include "DataFixture.h"
#include "data/master/AppStateDatas.h"
#include "data/master/BondAlbum.h"
#include "data/master/CampaignDatas.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/master/EventRewardInfo.h"
#include "data/master/GatshaInfo.h"
#include "data/master/GatshaItemInfo.h"
#include "data/master/GatshaProbabillityInfo.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/LoginBonusInfo.h"
#include "data/master/LoginBonusRewardInfo.h"
#include "data/master/MissionInfo.h"
#include "data/master/PresentInfo.h"
#include "data/master/ReactionInfo.h"
#include "data/master/SchoolInfo.h"
#include "data/master/SkilParameter.h"
#include "data/master/StageDropAlbumInfo.h"
#include "data/master/StageInfo.h"
#include "data/master/StoreInfo.h"
#include "data/master/TipsInfo.h"
#include "data/master/serialDatas.h"

namespace data_test {
namespace {

// The archive tests go the whole way: write an archive, read an entry as text, turn the text into
// rows and build a record from one row. The others start from JSON text or from a record they
// create themselves.
class MasterRecords : public DataFixture {};

// Returns the entry's text, or the empty text when it cannot be read. No error reaches the caller,
// so a missing archive and a missing entry look the same from here.
std::string entry(const char* name) { return JsonParse::loadZipJsonFile(name, JsonParse::kMasterArchive); }

TEST_F(MasterRecords, CardsComeOutOfTheArchiveWithTheirStatistics) {
    writeArchive({{"json/datas/json_character_datas.json", array({cardRow(7), cardRow(9, 5, 2)})}});
    RowTable cards = JsonParse::character_jsonParser(entry("json/datas/json_character_datas.json"));
    // ASSERT guards the lookups below, since at() throws for an id that is not there.
    ASSERT_EQ(cards.size(), 2u);

    hz::Handle<CharacterParameter> card = CharacterParameter::parseMapData(cards.at(7));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getCh_ID(), 7u);
    EXPECT_EQ(card->getStamina(), 300u);
    // The full stamina is 300 as well, so a card built from its row starts with nothing used up.
    EXPECT_EQ(card->getStaminaMax(), 300u);
    EXPECT_EQ(card->getCost(), 7);  // 7.9 in the file
    EXPECT_EQ(card->getAcceleration(), 1.5f);
    // Exact equality holds although 0.1 passed through the row as text, because the float text
    // reads back as the same float.
    EXPECT_EQ(card->getDeceleration(), 0.1f);
    EXPECT_EQ(card->getImgName(), "ch/ch_0007.png");
    EXPECT_EQ(card->getFaceIconRect(), hz::Rect(896, 0, 128, 128));  // index 7
    // With eight cells of 128 pixels to a row, cell 9 is column 1 of row 1, counted from zero,
    // which gives 128, 128.
    EXPECT_EQ(CharacterParameter::parseMapData(cards.at(9))->getFaceIconRect(), hz::Rect(128, 128, 128, 128));

    // A lookup of an id the file lacks finds no row, and no record is built.
    EXPECT_EQ(CharacterParameter::parseMapData(cards[8]), nullptr);
}

// The steps build on each other. There is first no archive, then one written with another
// password, then the same content with the default one. The final line reads the item entry from
// that last archive, which shows that the stage entry was empty for want of the entry and not
// because the archive was unreadable.
TEST_F(MasterRecords, AnArchiveThatCannotBeReadGivesTheEmptyText) {
    EXPECT_EQ(entry("json/datas/json_item_datas.json"), "");  // no archive
    writeArchive({{"json/datas/json_item_datas.json", array({itemRow(1)})}}, "wrongpassword0000000000000000000");
    EXPECT_EQ(entry("json/datas/json_item_datas.json"), "");
    writeArchive({{"json/datas/json_item_datas.json", array({itemRow(1)})}});
    EXPECT_EQ(entry("json/datas/json_stage_datas.json"), "");  // no such entry
    EXPECT_EQ(JsonParse::item_jsonParser(entry("json/datas/json_item_datas.json")).size(), 1u);
}

TEST_F(MasterRecords, CopiesAndIconCellsOfACard) {
    hz::Handle<CharacterParameter> card = CharacterParameter::create();
    card->setNameIndex(10);
    card->setSprint(250);
    // Both linked records are set before copying, so the null links of the copy further down show
    // that DCopy leaves them out, not that there was nothing to copy.
    card->setSkilParam(SkilParameter::create());
    card->setUCCParaemter(UserCCParameter::create());
    // The name index counts from 1: index 10 is cell 9, which is column 1 of row 1 in a grid eight
    // cells wide.
    EXPECT_EQ(card->getHomeFaceIconRect(), hz::Rect(128, 128, 128, 128));
    hz::Handle<CharacterParameter> copy = card->DCopy();
    EXPECT_EQ(copy->getSprint(), 250u);
    EXPECT_EQ(copy->getNameIndex(), 10u);
    EXPECT_EQ(copy->getSkilParam(), nullptr);
    EXPECT_EQ(copy->getUCCParaemter(), nullptr);
    card->setNameIndex(1);
    EXPECT_EQ(card->getHomeFaceIconRect(), hz::Rect(0, 0, 128, 128));
    // Index 0 names no cell, so the rectangle is empty instead of lying one cell before the first.
    card->setNameIndex(0);
    EXPECT_EQ(card->getHomeFaceIconRect(), hz::Rect());
    // The call returns the card itself, not a copy of it.
    EXPECT_EQ(card->resetStatus(), card.get());
}

TEST_F(MasterRecords, SmallKindsReadTheirRows) {
    hz::Handle<ItemInfo> item = ItemInfo::parseMapData(JsonParse::item_jsonParser(array({itemRow(4, "鍵")})).at(4));
    EXPECT_EQ(item->getName(), "鍵");
    EXPECT_EQ(item->getSrc(), hz::Rect(0, 64, 64, 64));

    hz::Handle<SchoolInfo> school = SchoolInfo::parseMap(
        JsonParse::schoolNames_jsonParser(
            R"([{"id":2,"bg_img_name":"bg.png","bg_img_src_x":34,"emblem_img_name":"em.png","emblem_img_src_x":400,)"
            R"("emblem_img_src_y":408,"name":"凛星"}])")
            .at(2));
    // The row gives just the left edge, 34; the top 0 and the size of 17 by 1024 come from the
    // record.
    EXPECT_EQ(school->getBGSrc(), hz::Rect(34, 0, 17, 1024));
    // 400 and 408 appear twice for different reasons: the first pair is the position in the row,
    // the second is the size, for which the row has no keys.
    EXPECT_EQ(school->getEmblemSrc(), hz::Rect(400, 408, 400, 408));

    hz::Handle<BondAlbum> album = BondAlbum::parseMapData(
        JsonParse::bondAlbum_jsonParser(
            R"([{"id":1,"fileName":"al.png","src_x":0,"src_y":0,"src_w":128.6,"src_h":128.6,"bonus_value":30,)"
            R"("property_ch_index":1,"combination_ch_index":2,"name":"n","explanation":"e","album_type":2}])")
            .at(1));
    // The size 128.6 is cut to 128, not rounded to 129.
    EXPECT_EQ(album->getSrc(), hz::Rect(0, 0, 128, 128));

    hz::Handle<EventRewardInfo> reward = EventRewardInfo::parseMapData(
        JsonParse::eventReward_jsonParser(
            R"([{"id":1,"reward_img_name":"r.png","src_x":0,"src_y":0,"src_w":1,"src_h":1,"target_ch_index":3,)"
            R"("target_item_index":4,"required_number":5,"reward_type":2.0,"reward_item_id":6,"reward_number":7,)"
            R"("name":"n","explanation":"e"}])")
            .at(1));
    // 2.0 is accepted as a whole number, so a decimal point in the file does not cost the row.
    EXPECT_EQ(reward->getRewardType(), 2);
    EXPECT_EQ(reward->getRequiredNumber(), 5);

    RowTable store =
        JsonParse::store_jsonParser(R"([{"id":3,"item_type":1,"value":1200.7,"price":5,"price_type":0},)"
                                    R"({"id":3,"item_type":2,"value":1,"price":1,"price_type":0,"product_id":"p"}])");
    // Both objects have id 3 and the first one stays, as the value 1200 shows. It has no
    // "product_id", so the record gives the empty text and not the "p" of the second.
    hz::Handle<StoreInfo> row = StoreInfo::parseMapData(store.at(3));
    EXPECT_EQ(row->getValue(), 1200);
    EXPECT_EQ(row->getProductID(), "");

    hz::Handle<ReactionInfo> reaction = ReactionInfo::parseMapData(
        JsonParse::reactionDatas_jsonParser(
            R"([{"id":1,"name":"n","explanation":"e","picture_book_open":true,"draw_time":2,"serif_img_index":3,)"
            R"("incidence":50,"reaction_type":3}])")
            .at(1));
    EXPECT_TRUE(reaction->getPictureBookOpen());
    // The row holds no rectangle. The left edge is worked out as 3 * 64 = 192 from an index of 3
    // and a column width of 64.
    EXPECT_EQ(reaction->getSrc(), hz::Rect(192, 0, 64, 256));

    hz::Handle<SkilParameter> skill = SkilParameter::parseJson(
        JsonParse::skil_jsonParser(
            R"([{"id":5,"name":"n","explanation":"e","efficacy_type":3,"efficacy_range":-1,"motion_condition_no":2,)"
            R"("stamina_consumption":2,"motion_time":4,"value":1.25,"necessary_distance":160.8}])")
            .at(5));
    // The file holds the number 2 for this key, and it passes as true.
    EXPECT_TRUE(skill->getStaminaConsumption());
    // The distance comes back as a float but lost its fraction on the way, 160.8 to 160, whereas
    // "value" keeps its 1.25. The two keys are therefore read as different kinds.
    EXPECT_EQ(skill->getNecessaryDistance(), 160.0f);
    EXPECT_EQ(skill->DCopy()->getValue(), 1.25f);
}

TEST_F(MasterRecords, GachaBannersAndWhenTheyAreOffered) {
    RowTable banners = JsonParse::gatsha_jsonParser(
        R"([{"id":1,"title_img_name":"t.png","title_img_src_x":1,"title_img_src_y":2,"title_img_src_w":3,)"
        R"("title_img_src_h":4,"main_img_name":"m.png","main_img_src_x":5,"main_img_src_y":6,"main_img_src_w":7,)"
        R"("main_img_src_h":8,"btn1_coin_type":1,"btn1_drop_cnt":1,"btn1_play_number":300,"btn1_decision_rare":0,)"
        R"("btn2_coin_type":2,"btn2_drop_cnt":10,"btn2_play_number":50,"btn2_decision_rare":4,)"
        R"("start_time":"2020-01-01 00:00:00","end_time":"2023-01-01 00:00:00","player_play_day":0,)"
        R"("gatsha_name":"g","gatsha_probability_json":"p.json"}])");
    hz::Handle<GatshaInfo> banner = GatshaInfo::parseMapData(banners.at(1));
    ASSERT_TRUE(banner);
    // The second button's four numbers all differ from the first button's, so a key taken from the
    // wrong button would show up here. The two image rectangles are kept apart in the same way,
    // with 1 to 4 for the title and 5 to 8 for the main image.
    GatshaInfo::GatshaBtnInfo second = banner->getBtn2Info();
    EXPECT_EQ(second.coin_type, 2);
    EXPECT_EQ(second.drop_cnt, 10);
    EXPECT_EQ(second.play_number, 50);
    EXPECT_EQ(second.decision_rare, 4);
    EXPECT_EQ(banner->getMainImgSrc(), hz::Rect(5, 6, 7, 8));

    const int now = Global::getNewLocalGMTTime();
    EXPECT_FALSE(banner->isOffered(now, 1));  // ended in the past
    // Once a play day is set, the period that has ended no longer rules the banner out. With a
    // play day of 3, a second argument of 3 is offered and 4 is not.
    banner->setPlayerPlayDay(3);
    EXPECT_TRUE(banner->isOffered(now, 3));
    EXPECT_FALSE(banner->isOffered(now, 4));

    RowTable tiers = JsonParse::gatsha_probabillity_jsonParser(
        R"([{"id":1,"rare":5,"range_min":0,"range_max":0,"list_datas_json":"l.json"}])");
    hz::Handle<GatshaProbabillityInfo> tier = GatshaProbabillityInfo::parseMapData(tiers.at(1));
    // A range whose two ends are both 0 still builds a record.
    EXPECT_EQ(tier->getRangeMin(), tier->getRangeMax());
    RowTable prizes = JsonParse::gatsha_item_jsonParser(
        R"([{"id":1,"item_id":119,"value":1,"rare":4,"range_min":0,"range_max":99}])");
    EXPECT_EQ(GatshaItemInfo::parseMapData(prizes.at(1))->getItemId(), 119);
}

TEST_F(MasterRecords, CoursesTakeTheirDefaultsAndTimesAndCopyWithoutTheirLists) {
    // Course 1 leaves out the optional keys and course 2 carries them. The extra text starts with
    // a comma because it continues the members courseRow has already written.
    RowTable courses = JsonParse::stageData_jsonParser(
        array({courseRow(1),
               courseRow(2, 1, "2024-04-01 09:30:00",
                         R"(,"normal_consume_ticket":2,"special_consume_ticket":0,"drop_item_json":"items.json")")}));
    hz::Handle<StageInfo> plain = StageInfo::parseMapData(courses.at(1));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getStageRoadMax(), 12345u);
    EXPECT_TRUE(plain->getStageHidden());
    EXPECT_EQ(plain->getStagePos(), hz::Vec2(100.5f, 200.25f));
    EXPECT_EQ(plain->getDropItemJson(), "");
    // A ticket count that is absent reads as 1, not 0. Course 2 below writes an explicit 0 for its
    // special tickets and keeps it, so a missing key and a zero must not be treated alike.
    EXPECT_EQ(plain->getNormalConsumeTicket(), 1);
    EXPECT_EQ(plain->getSpecialConsumeTicket(), 1);
    EXPECT_EQ(plain->getStartTime(), "");
    // Without a start time the text is empty and its number is 0.
    EXPECT_EQ(plain->getStartTimeLong(), 0);
    EXPECT_EQ(plain->getExpMoDulus(), 1.25f);

    hz::Handle<StageInfo> timed = StageInfo::parseMapData(courses.at(2));
    EXPECT_EQ(timed->getNormalConsumeTicket(), 2);
    EXPECT_EQ(timed->getSpecialConsumeTicket(), 0);
    EXPECT_EQ(timed->getDropItemJson(), "items.json");
    // The expected number comes from the same conversion with the same flag, so the test checks
    // that the record converts its own text and fixes no particular number.
    EXPECT_EQ(timed->getStartTimeLong(), Global::convertDateTimeFromTimeStamp("2024-04-01 09:30:00", false));

    // Forty chips fill the indexes 0 to 39. Index 40 is thus the first past the end, and the
    // lookups below expect null for it and for -1.
    for (int i = 0; i < 40; ++i) timed->addStageChip(StageChip::createWithParam("l", "r", "s", 1));
    hz::Handle<StageInfo> copy = timed->DCopy();
    // The copy has no chips although the source has 40, while its times, table name and ticket
    // counts do come across. Whoever needs the road in a copy has to add the chips again.
    EXPECT_EQ(copy->getStageChipLength(), 0);
    EXPECT_EQ(copy->getStartTime(), "2024-04-01 09:30:00");
    EXPECT_EQ(copy->getStartTimeLong(), timed->getStartTimeLong());
    EXPECT_EQ(copy->getStageMapTableName(), "map_2.json");
    EXPECT_EQ(copy->getNormalConsumeTicket(), 2);
    EXPECT_EQ(timed->getStageChip(40), nullptr);
    EXPECT_EQ(timed->getStageChip(-1), nullptr);
    EXPECT_EQ(timed->getStageChip(39)->getCourseIndex(), 1u);
    // A course to which no rivals were added gives null for index 0.
    EXPECT_EQ(timed->getStageRivalCharacters(0), nullptr);

    hz::Handle<StageInfo> fresh = StageInfo::create();
    // A course is hidden from the moment it is created, before any row is read.
    EXPECT_TRUE(fresh->getStageHidden());
}

TEST_F(MasterRecords, AnswerRecordsTakeOptionalMembersOnlyWhenPresent) {
    hz::Handle<PresentInfo> present = PresentInfo::parseMapData(
        JsonParse::presentDatas_jsonParser(
            R"([{"object_id":"p","user_data_id":"u","item_id":1,"item_type":4,"number":3,"isReceived":true}])")
            .at(0));
    // The row has no "message", and the record is still built, with the empty text in its place.
    EXPECT_EQ(present->getMessage(), "");
    EXPECT_TRUE(present->getIsReceived());
    hz::Handle<CampaignDatas> campaign =
        CampaignDatas::parseJSON(JsonParse::campaignDatas_jsonParser(
                                     R"([{"campaign_id":"c","campaign_cnt":29,"user_data_id":"u","object_id":"o"}])")
                                     .at(0));
    EXPECT_EQ(campaign->getOwnerId(), "");
    // The count is added to and not replaced: 29 + 1 = 30.
    campaign->addCampaignCnt(1);
    EXPECT_EQ(campaign->getCampaignCnt(), 30);
    EXPECT_TRUE(serialDatas::create()->getAvailable());
    // "available" alone does not make a row. The object lacks other keys this kind needs, so it is
    // dropped and the table is empty.
    EXPECT_TRUE(JsonParse::serialDatas_jsonParser(R"([{"available":true}])").empty());

    EXPECT_EQ(AppStateDatas::parseJSON("not json"), nullptr);
    // This text is valid JSON, but the state is read from an object, so an array gives null just
    // as broken text does.
    EXPECT_EQ(AppStateDatas::parseJSON("[1]"), nullptr);
    // In a raw string the two backslashes reach the JSON as they stand, where they mean one
    // backslash. The parsed message therefore holds a backslash and the letter n, and the record
    // turns that pair into a real line break.
    hz::Handle<AppStateDatas> state = AppStateDatas::parseJSON(
        R"({"message":"line one\\nline two","present_time":"2024-01-01 00:00:00","status_code":7,"is_open_campaign":true})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->getMessage(), "line one\nline two");
    EXPECT_EQ(state->getStatusCode(), "");  // a number where a string goes is ignored
    EXPECT_TRUE(state->getIsOpenCampaign());
}

TEST_F(MasterRecords, EveryKindGivesNullForAnEmptyOrIncompleteRow) {
    // The record types and the names of their builder functions differ, so each lambda reduces one
    // of them to whether a record came back. That lets one loop run the same two rows through the
    // whole list.
    const std::vector<std::function<bool(const JsonRow&)>> builders = {
        [](const JsonRow& r) { return CharacterParameter::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return CharacterCommonParameter::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return SkilParameter::parseJson(r) != nullptr; },
        [](const JsonRow& r) { return ItemInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return SchoolInfo::parseMap(r) != nullptr; },
        [](const JsonRow& r) { return BondAlbum::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return EventRewardInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return TipsInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return GatshaInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return GatshaProbabillityInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return GatshaItemInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return StoreInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return MissionInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return ReactionInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return LoginBonusInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return LoginBonusRewardInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return StageInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return StageDropAlbumInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return PresentInfo::parseMapData(r) != nullptr; },
        [](const JsonRow& r) { return serialDatas::parseJSON(r) != nullptr; },
        [](const JsonRow& r) { return CampaignDatas::parseJSON(r) != nullptr; },
    };
    // The number in a failure message is the place in the list above, counted from 0.
    for (std::size_t i = 0; i < builders.size(); ++i) {
        EXPECT_FALSE(builders[i]({})) << "kind " << i;
        // A row with nothing but its id is as incomplete as an empty one: one matching key does
        // not get a record built.
        EXPECT_FALSE(builders[i]({{"id", "1"}})) << "kind " << i;
    }
    // Text that is no number reads as 0 in an integer field.
    hz::Handle<LoginBonusRewardInfo> reward =
        LoginBonusRewardInfo::parseMapData({{"id", "x"}, {"item_type", "2"}, {"item_id", "0"}, {"value", "abc"}});
    ASSERT_TRUE(reward);
    // This row was written by hand, so the check of kinds that would have refused a string in a
    // number field never ran. "x" and "abc" each become 0 and the record is still built, because
    // all its keys are present.
    EXPECT_EQ(reward->getRecordID(), 0);
    EXPECT_EQ(reward->getValue(), 0);
}

}  // namespace
}  // namespace data_test
