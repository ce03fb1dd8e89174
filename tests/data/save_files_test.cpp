// The ten save files: scrambled text that reads back byte for byte, the
// starter data of a new player, files that are damaged (set aside and kept,
// the block restored from the service's copy or started again, the other
// blocks kept), a party made again of the owned cards, a kill between the
// temporary file and the rename and between two blocks of one set, and a
// reload that leaves nothing of the account before.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "DataFixture.h"
#include "data/player/UserParty.h"
#include "data/save/Claims.h"
#include "data/save/SaveFiles.h"
#include "data/save/jsonConvert.h"
#include "support/Files.h"

namespace data_test {
namespace {

class SaveFilesTest : public DataFixture {
protected:
    // A save file as the game writes it.
    void writeBlockFile(const std::string& name, const std::string& text) { writeRaw(name, SaveFiles::scramble(text)); }
    std::string blockFile(const std::string& name) { return SaveFiles::scramble(readRaw(name)); }

    void writeMasters(int courses = 0) {
        std::string cards = "[";
        for (int id : {1, 8, 15, 32, 39, 46, 119}) cards += (cards.size() > 1 ? "," : "") + cardRow(id);
        std::string stages = "[";
        for (int id = 1; id <= courses; ++id) stages += (stages.size() > 1 ? "," : "") + courseRow(id);
        writeArchive({{"json/datas/json_character_datas.json", cards + "]"},
                      {"json/datas/json_item_datas.json", array({itemRow(1), itemRow(2)})},
                      {"json/datas/json_stage_datas.json", stages + "]"}});
    }

    // A player who has played: the starter data and a few changes, all saved.
    void makeProgress() {
        writeMasters(2);
        global().loadUserData();
        user().setSilverCoin(5000);
        user().setUserLevel(12);
        hz::Handle<UserItem> item = UserItem::create();
        item->setRecordID(1);
        item->setItemID(2);
        item->setNumber(9);
        user().addUserItem(item);
        ASSERT_TRUE(global().localSave_user_datas());
        ASSERT_TRUE(global().localSave_all_user_data());
    }
};

TEST_F(SaveFilesTest, AFileReadsBackByteForByteAndIsScrambledOnDisk) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += static_cast<char>(i % 256);
    text += std::string("\0\0[{\"a\":1}]", 11);
    ASSERT_TRUE(global().localSave("ud", text));
    EXPECT_EQ(global().localLoad("ud"), text);
    std::string onDisk = readRaw("ud");
    ASSERT_EQ(onDisk.size(), text.size());
    EXPECT_NE(onDisk, text);
    EXPECT_EQ(onDisk[0], static_cast<char>(text[0] ^ build_settings::kSaveKey[0]));
    EXPECT_EQ(onDisk[27], static_cast<char>(text[27] ^ build_settings::kSaveKey[0]));

    ASSERT_TRUE(global().localSave("ud", ""));
    EXPECT_EQ(readRaw("ud"), "");
    EXPECT_EQ(global().localLoad("missing"), "");
}

TEST_F(SaveFilesTest, ANewPlayerGetsTheStarterCardsPartyAndStatistics) {
    writeMasters();
    EXPECT_FALSE(global().isExistLocalSaveData());
    ASSERT_TRUE(global().loadUserData());
    EXPECT_EQ(user().getUserLevel(), 1);
    EXPECT_EQ(user().getUserTicket(), 5);
    EXPECT_EQ(user().getPartyCost(), 120);
    ASSERT_EQ(user().getUserCharacters().size(), 6u);
    const int masters[] = {1, 8, 15, 32, 39, 46};
    for (int i = 0; i < 6; ++i) {
        CharacterUserParameter* card = user().getUserCharacters()[static_cast<std::size_t>(i)];
        EXPECT_EQ(card->getUserRecordID(), i + 1);
        EXPECT_EQ(card->getChID(), masters[i]);
        EXPECT_EQ(card->getChLevel(), 1);
        EXPECT_EQ(card->getCreated(), static_cast<int>(kNow));
        ASSERT_NE(card->getChParam(), nullptr);
        EXPECT_EQ(card->getChParam()->getCh_ID(), static_cast<unsigned>(masters[i]));
        EXPECT_EQ(user().getUserParty()->getMember(i), i + 1);
    }
    EXPECT_EQ(user().getUserParty()->getPartyCost(), 120);
    ASSERT_NE(user().getMissionManager(), nullptr);
    EXPECT_TRUE(exists("uc") && exists("up") && exists("umm"));
    EXPECT_FALSE(exists("ud"));

    // A second start makes nothing new.
    const std::string cards = readRaw("uc");
    clock.advance(100);
    ASSERT_TRUE(global().loadUserData());
    EXPECT_EQ(user().getUserCharacters().size(), 6u);
    EXPECT_EQ(readRaw("uc"), cards);

    ASSERT_TRUE(global().localSave_user_datas());
    EXPECT_TRUE(global().isExistLocalSaveData());
    hz::KeyValueStore::get().setBoolForKey("udsk_tutorial_start", true);
    EXPECT_FALSE(global().isExistLocalSaveData());

    // A file of cards that holds none is a player who owns no card.
    for (const char* none : {"", "[]"}) {
        writeBlockFile("uc", none);
        ASSERT_TRUE(global().loadUserData());
        EXPECT_EQ(user().getUserCharacters().size(), 6u) << none;
        EXPECT_EQ(blockFile("uc"), global().blockText(SaveBlock::uc)) << "saved at once";
        EXPECT_TRUE(global().takeMended().empty()) << "nothing was damaged";
    }
}

TEST_F(SaveFilesTest, CourseProgressFollowsTheCourseMaster) {
    writeMasters(3);
    writeBlockFile("usi", R"([{"bestRank":1,"bestScore":500,"id":2,"isCleard":true,"isEventStage":false,)"
                          R"("isPlayed":true,"stage_index":2},{"bestRank":3,"bestScore":9,"id":7,"isCleard":true,)"
                          R"("isEventStage":true,"isPlayed":true,"stage_index":1}])");
    ASSERT_TRUE(global().localLoad_user_stagesInfo());
    const auto& courses = user().getUserStagesInfo();
    ASSERT_EQ(courses.size(), 4u);
    struct Expect {
        int id, rank;
        bool linked;
    };
    const Expect expected[] = {{1, 0, true}, {2, 1, true}, {3, 0, true}, {7, 3, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(courses[i]->getUserRecordID(), expected[i].id);
        EXPECT_EQ(courses[i]->getBestRank(), expected[i].rank);
        EXPECT_EQ(courses[i]->getStageInfo() != nullptr, expected[i].linked) << i;
    }
    EXPECT_EQ(courses[0]->getStageIndex(), 1);
    EXPECT_EQ(courses[2]->getStageInfo()->getStageIndex(), 3u);
}

// The damaged files of the table below, as on disk, by block.
struct DamagedFile {
    const char* block;
    std::string bytes;
};
std::vector<DamagedFile> damagedFiles() {
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 300; ++i) noise += static_cast<char>(random());
    std::string otherKey = hz::xorWithKey(R"([{"ch_id":1,"ch_level":50,"ch_level_limit":0,"created":0,)"
                                          R"("favorite":false,"id":1,"skil_level":1}])",
                                          "999999999999999999999999999");
    return {
        {"uc", noise},
        {"uc", otherKey},
        {"uc", SaveFiles::scramble(R"([{"ch_id":1,"ch_level":50,"ch_level_limit":0,"created":0,"favo)")},
        {"uc", SaveFiles::scramble(R"([{"ch_id":1,"ch_level":"50","ch_level_limit":0,"created":0,)"
                                   R"("favorite":false,"id":1,"skil_level":1}])")},
        {"up", noise},
        {"umm", noise.substr(0, 40)},
        {"ud", SaveFiles::scramble(R"([{"id":0}])")},
        {"ui", SaveFiles::scramble(R"([{"created":0,"id":1,"item_id":2,"number":1e999}])")},
        {"uccp", SaveFiles::scramble(R"([{"ccpci":1,"ccpr":"[{\"id\":1}","id":1}])")},
        {"usi", noise},
        {"uc", SaveFiles::scramble("[" + hz::test::nestedObjects(50000) + "]")},
        {"ul", std::string(64, '\0')},
    };
}

// A damaged file stops nothing: it is set aside, kept byte for byte, and the
// block takes its starting value, so that every set that holds it saves again
// and the service is sent it. The other blocks are kept as they were.
TEST_F(SaveFilesTest, ADamagedFileIsSetAsideAndTheBlockStartsAgain) {
    for (const DamagedFile& c : damagedFiles()) {
        SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.bytes.size()));
        makeProgress();
        writeRaw(c.block, c.bytes);
        SaveBlock block;
        ASSERT_TRUE(saveBlockNamed(c.block, block));

        ASSERT_TRUE(global().loadUserData());
        EXPECT_EQ(readRaw(std::string(c.block) + ".damaged"), c.bytes) << "kept aside as it was";
        EXPECT_TRUE(global().damagedBlocks().empty());
        const Global::Mended mended = global().takeMended();
        EXPECT_TRUE(mended.restored.empty());
        EXPECT_EQ(mended.reset, std::vector<SaveBlock>{block}) << "the player is told what was reset";
        EXPECT_TRUE(global().takeMended().empty()) << "told once";
        // The rest of the save is kept.
        if (block != SaveBlock::ud) {
            EXPECT_EQ(user().getSilverCoin(), 5000);
            EXPECT_EQ(user().getUserLevel(), 12);
        } else {
            EXPECT_EQ(user().getUserLevel(), 1);
        }
        if (block != SaveBlock::ui) {
            EXPECT_EQ(user().getUserItems().size(), 1u);
        } else {
            EXPECT_TRUE(user().getUserItems().empty());
        }
        // Cards there are, the starter cards when the file of cards was lost,
        // and a party of them.
        ASSERT_EQ(user().getUserCharacters().size(), 6u);
        ASSERT_NE(user().getUserParty(), nullptr);
        for (int slot = 0; slot < UserParty::kSlots; ++slot)
            EXPECT_NE(user().searchUserCharacterID(user().getUserParty()->getMember(slot)), nullptr) << slot;
        EXPECT_NE(user().getMissionManager(), nullptr);

        // The block's starting value is saved at once, and saving goes on.
        EXPECT_TRUE(exists(c.block));
        for (SaveBlock b : kAllSaveBlocks) {
            EXPECT_TRUE(global().isBlockWritable(b)) << saveFileName(b);
            EXPECT_TRUE(global().blockTextForBackend(b).has_value()) << saveFileName(b);
        }
        user().setSilverCoin(4321);
        ASSERT_TRUE(global().localSave_blocks({SaveBlock::ud, block}));
        ASSERT_TRUE(global().localSave_all_user_data());
        ASSERT_TRUE(global().loadUserData());
        EXPECT_TRUE(global().takeMended().empty()) << "nothing left to mend at the next start";
        EXPECT_EQ(user().getSilverCoin(), 4321);
        EXPECT_EQ(readRaw(std::string(c.block) + ".damaged"), c.bytes);
        for (const fs::directory_entry& file : fs::directory_iterator(writable))
            if (file.is_regular_file()) fs::remove(file.path());
        global().localLoad_all_user_data();
    }
}

// With the service's copy between the two steps of the start-up load, the
// damaged block takes that copy and nothing else changes; a copy that is
// damaged too is set aside as well, and the block starts again.
TEST_F(SaveFilesTest, TheServicesCopyRestoresADamagedBlock) {
    makeProgress();
    const std::string cards = blockFile("uc");
    const std::string items = blockFile("ui");
    user().getUserCharacters()[2]->setChLevel(40);
    const std::string serverCards = global().blockText(SaveBlock::uc);
    writeRaw("uc", damagedFiles().front().bytes);
    // Items the service has not seen yet: the device's copy stays.
    user().getUserItems()[0]->setNumber(3);
    ASSERT_TRUE(global().localSave_user_items());

    global().localLoad_all_user_data();
    ASSERT_EQ(global().damagedBlocks(), std::vector<SaveBlock>{SaveBlock::uc});
    const std::string damaged = readRaw("uc");
    // Killed while the copy was on its way: the next start finds the file
    // as it was and asks again.
    global().localLoad_all_user_data();
    ASSERT_EQ(global().damagedBlocks(), std::vector<SaveBlock>{SaveBlock::uc});
    EXPECT_EQ(readRaw("uc"), damaged);
    EXPECT_FALSE(exists("uc.damaged"));

    ASSERT_TRUE(global().replaceUserDataFromServer({{SaveBlock::uc, serverCards}}));
    ASSERT_TRUE(global().completeUserData(std::vector<SaveBlock>{SaveBlock::uc}));
    EXPECT_EQ(readRaw("uc.damaged"), damaged);
    EXPECT_EQ(blockFile("uc"), serverCards);
    EXPECT_EQ(user().getUserCharacters()[2]->getChLevel(), 40);
    EXPECT_EQ(user().getUserItems()[0]->getNumber(), 3);
    EXPECT_EQ(user().getSilverCoin(), 5000);
    Global::Mended mended = global().takeMended();
    EXPECT_EQ(mended.restored, std::vector<SaveBlock>{SaveBlock::uc});
    EXPECT_TRUE(mended.reset.empty());
    EXPECT_NE(cards, serverCards);

    // The service's copy no better: both are kept, the block starts again.
    writeRaw("uc", damaged);
    global().localLoad_all_user_data();
    ASSERT_TRUE(global().replaceUserDataFromServer({{SaveBlock::uc, "[{\"id\":1}]"}}));
    ASSERT_TRUE(global().completeUserData(std::vector<SaveBlock>{SaveBlock::uc}));
    EXPECT_EQ(readRaw("uc.damaged.2"), damaged);
    EXPECT_EQ(blockFile("uc.damaged.3"), "[{\"id\":1}]");
    EXPECT_EQ(readRaw("uc.damaged"), damaged) << "never written over";
    mended = global().takeMended();
    EXPECT_TRUE(mended.restored.empty());
    EXPECT_EQ(mended.reset, std::vector<SaveBlock>{SaveBlock::uc});
    EXPECT_EQ(user().getUserCharacters().size(), 6u);
    EXPECT_EQ(user().getUserCharacters()[2]->getChLevel(), 1) << "the starter cards";
    EXPECT_EQ(blockFile("ui"), global().blockText(SaveBlock::ui));
    EXPECT_NE(blockFile("ui"), items);
}

// A party only arranges cards the player owns: when it cannot be read, or
// names a card that is not owned (the cards' own file was lost), it is made
// again of the owned cards, in the order they are held.
TEST_F(SaveFilesTest, APartyIsMadeAgainOfTheOwnedCards) {
    const auto cardsOf = [](std::initializer_list<int> ids) {
        std::string text = "[";
        for (int id : ids)
            text += fmt::format(R"({}{{"ch_id":8,"ch_level":2,"ch_level_limit":0,"created":0,"favorite":false,)"
                                R"("id":{},"skil_level":1}})",
                                text.size() > 1 ? "," : "", id);
        return text + "]";
    };
    const std::string party = R"([{"ace":3,"ace_assist":7,"cost":150,"id":0,"sub1":8,"sub2":0,"sub3":0,"sub4":0}])";
    struct Case {
        const char* what;
        std::string cards;  // the text of "uc", or the bytes of a damaged one
        bool cardsDamaged;
        std::string partyBytes;  // as on disk
        std::vector<int> expected;
        std::vector<SaveBlock> reset;
    };
    const Case cases[] = {
        {"a party that does not read",
         cardsOf({3, 7, 8}),
         false,
         SaveFiles::scramble(R"({"ace":1})"),
         {3, 7, 8, -1, -1, -1},
         {SaveBlock::up}},
        {"a party without its record 0",
         cardsOf({2, 4, 5, 9, 10, 11, 12}),
         false,
         SaveFiles::scramble(R"([{"ace":1,"ace_assist":2,"cost":120,"id":3,"sub1":3,"sub2":4,"sub3":5,"sub4":6}])"),
         {2, 4, 5, 9, 10, 11},
         {SaveBlock::up}},
        {"a good party of cards no longer owned",
         "garbage",
         true,
         SaveFiles::scramble(party),
         {1, 2, 3, 4, 5, 6},
         {SaveBlock::uc, SaveBlock::up}},
        {"a good party of owned cards", cardsOf({3, 7, 8}), false, SaveFiles::scramble(party), {3, 7, 8, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMasters();
        writeRaw("uc", c.cardsDamaged ? c.cards : SaveFiles::scramble(c.cards));
        writeRaw("up", c.partyBytes);
        ASSERT_TRUE(global().loadUserData());
        ASSERT_NE(user().getUserParty(), nullptr);
        for (int slot = 0; slot < UserParty::kSlots; ++slot)
            EXPECT_EQ(user().getUserParty()->getMember(slot), c.expected[std::size_t(slot)]) << slot;
        EXPECT_EQ(global().takeMended().reset, c.reset);
        EXPECT_EQ(global().blockState(SaveBlock::up), Global::BlockState::Loaded);
        // The party saved is the one held: the next start mends nothing.
        ASSERT_TRUE(global().loadUserData());
        EXPECT_TRUE(global().takeMended().empty());
        EXPECT_EQ(user().getUserParty()->getMember(0), c.expected[0]);
        for (const fs::directory_entry& file : fs::directory_iterator(writable))
            if (file.is_regular_file()) fs::remove(file.path());
        global().localLoad_all_user_data();
    }
}

TEST_F(SaveFilesTest, CardsAndItemsOfUnknownMastersStayInTheirLists) {
    writeMasters();
    const std::string cards = R"([{"ch_id":1,"ch_level":3,"ch_level_limit":0,"created":5,"favorite":false,"id":1,)"
                              R"("skil_level":1},{"ch_id":999,"ch_level":40,"ch_level_limit":2,"created":6,)"
                              R"("favorite":true,"id":2,"skil_level":4}])";
    const std::string items = R"([{"created":0,"id":1,"item_id":77,"number":3}])";
    writeBlockFile("uc", cards);
    writeBlockFile("ui", items);
    ASSERT_TRUE(global().loadUserData());
    ASSERT_EQ(user().getUserCharacters().size(), 2u);
    EXPECT_NE(user().getUserCharacters()[0]->getChParam(), nullptr);
    EXPECT_EQ(user().getUserCharacters()[1]->getChParam(), nullptr);
    ASSERT_EQ(user().getUserItems().size(), 1u);
    EXPECT_EQ(user().getUserItems()[0]->getItemInfo(), nullptr);
    ASSERT_TRUE(global().localSave_blocks({SaveBlock::uc, SaveBlock::ui}));
    EXPECT_EQ(blockFile("uc"), cards);
    EXPECT_EQ(blockFile("ui"), items);

    // Without the master data at all, the cards stay too.
    fs::remove(writable / "data" / "json");
    hz::FileUtils::get().purgeCachedEntries();
    ASSERT_TRUE(global().localLoad_user_characters());
    EXPECT_EQ(user().getUserCharacters().size(), 2u);
}

TEST_F(SaveFilesTest, AReloadLeavesNothingOfTheAccountBefore) {
    makeProgress();
    ASSERT_EQ(user().getUserItems().size(), 1u);
    std::map<SaveBlock, std::string> server;
    for (SaveBlock b : kAllSaveBlocks) server[b] = "";
    server[SaveBlock::ud] = R"([{"charge_gold_coin":0,"exp":0,"gold_coin":1,"id":0,"invite_cnt":0,"invite_id":0,)"
                            R"("level":2,"party_cost":123,"silver_coin":10,"ticket":3,"ticket_recovery_time":0,)"
                            R"("transfer_code":0,"transfer_expiration_date":"","user_id":5}])";
    server[SaveBlock::uc] = R"([{"ch_id":8,"ch_level":9,"ch_level_limit":0,"created":0,"favorite":false,"id":4,)"
                            R"("skil_level":1}])";
    ASSERT_TRUE(global().replaceUserDataFromServer(server));
    EXPECT_TRUE(user().getUserItems().empty());
    EXPECT_TRUE(user().getUserBondAlbums().empty());
    EXPECT_EQ(user().getUserParty(), nullptr);
    ASSERT_EQ(user().getUserCharacters().size(), 1u);
    EXPECT_EQ(user().getUserCharacters()[0]->getUserRecordID(), 4);
    EXPECT_EQ(user().getSilverCoin(), 10);
    EXPECT_EQ(user().getUserName(), "");
    EXPECT_EQ(blockFile("ui"), "");
}

TEST_F(SaveFilesTest, AKillBetweenTheTemporaryFileAndTheRenameKeepsTheOldFile) {
    makeProgress();
    const std::string before = readRaw("uc");
    // What a kill leaves: the new text half written beside the old file.
    const std::string half = SaveFiles::scramble(global().blockText(SaveBlock::uc)).substr(0, 40);
    writeRaw("uc.tmp", half);
    ASSERT_TRUE(global().loadUserData());
    EXPECT_EQ(global().blockState(SaveBlock::uc), Global::BlockState::Loaded);
    EXPECT_EQ(user().getUserCharacters().size(), 6u);
    EXPECT_EQ(readRaw("uc"), before);
    // The next save goes through.
    user().getUserCharacters()[0]->setChLevel(30);
    ASSERT_TRUE(global().localSave_user_characters());
    ASSERT_TRUE(global().localLoad_user_characters());
    EXPECT_EQ(user().getUserCharacters()[0]->getChLevel(), 30);
}

TEST_F(SaveFilesTest, AKillBetweenTwoBlocksOfOneSetIsFinishedAtTheNextStart) {
    makeProgress();
    // A level-up: the coins are spent and the card grows, as one set.
    user().addSilverCoind(-1000);
    user().getUserCharacters()[0]->setChLevel(2);
    const std::string account = global().blockText(SaveBlock::ud);
    const std::string cards = global().blockText(SaveBlock::uc);
    // The set's journal landed and the first block was written, then the kill.
    ASSERT_TRUE(SaveFiles::writeJournal({{SaveBlock::ud, account}, {SaveBlock::uc, cards}}));
    ASSERT_TRUE(SaveFiles::write("ud", account));
    EXPECT_TRUE(SaveFiles::journalPending());

    ASSERT_TRUE(global().loadUserData());
    EXPECT_EQ(user().getSilverCoin(), 4000);
    EXPECT_EQ(user().getUserCharacters()[0]->getChLevel(), 2);
    EXPECT_EQ(blockFile("uc"), cards);
    EXPECT_FALSE(SaveFiles::journalPending());
}

TEST_F(SaveFilesTest, ASetWhoseJournalDidNotLandStaysOld) {
    makeProgress();
    const std::string account = readRaw("ud");
    const std::string cards = readRaw("uc");
    // Killed while the journal was still its temporary file.
    writeRaw("ujournal.tmp", SaveFiles::scramble(R"({"ud":"[]","uc":")"));
    ASSERT_TRUE(global().loadUserData());
    EXPECT_EQ(readRaw("ud"), account);
    EXPECT_EQ(readRaw("uc"), cards);
    EXPECT_EQ(user().getSilverCoin(), 5000);

    // A journal of garbage, or nested too deep to read, is discarded; the
    // files stay as they are.
    for (const std::string& journal :
         {std::string("garbage\x01\x02"), SaveFiles::scramble(hz::test::nestedObjects(50000))}) {
        writeRaw("ujournal", journal);
        ASSERT_TRUE(global().loadUserData());
        EXPECT_FALSE(SaveFiles::journalPending());
        EXPECT_EQ(readRaw("uc"), cards);
        EXPECT_EQ(user().getUserCharacters().size(), 6u);
    }
}

TEST_F(SaveFilesTest, SetsLandTogetherAndTheWholeSaveLeavesTheUserData) {
    makeProgress();
    const std::string account = readRaw("ud");
    user().setSilverCoin(1);
    user().getUserCharacters()[5]->setIsFavorite(true);
    ASSERT_TRUE(global().localSave_all_user_data());
    EXPECT_EQ(readRaw("ud"), account);
    EXPECT_FALSE(SaveFiles::journalPending());
    ASSERT_TRUE(global().localSave_blocks({SaveBlock::ud, SaveBlock::uc, SaveBlock::ui, SaveBlock::umm}));
    global().localLoad_all_user_data();
    EXPECT_EQ(user().getSilverCoin(), 1);
    EXPECT_TRUE(user().getUserCharacters()[5]->getIsFavorite());
}

TEST_F(SaveFilesTest, AWriteThatFailsIsReportedAndLosesNothing) {
    makeProgress();
    const std::string items = readRaw("ui");
    // A folder where the file should be: the rename over it fails.
    fs::remove(writable / "uc");
    fs::create_directories(writable / "uc" / "inside");
    EXPECT_FALSE(global().localSave_user_characters());
    EXPECT_FALSE(global().localSave_blocks({SaveBlock::ui, SaveBlock::uc}));
    // The set stays pending and is not lost; nothing new lands meanwhile.
    EXPECT_TRUE(SaveFiles::journalPending());
    user().getUserItems()[0]->setNumber(1);
    EXPECT_FALSE(global().localSave_user_items());
    fs::remove_all(writable / "uc");
    ASSERT_TRUE(SaveFiles::finishJournal());
    global().localLoad_all_user_data();
    EXPECT_EQ(user().getUserCharacters().size(), 6u);
    EXPECT_EQ(user().getUserItems()[0]->getNumber(), 9);
}

// A claim is kept before the service is asked, and its grant lands with its
// end: after a kill between the set's journal and its files the coins and the
// end of the claim come together, never the coins with the claim still open.
TEST_F(SaveFilesTest, AClaimEndsInTheSameSetAsItsGrant) {
    makeProgress();
    const Claim serial{Claims::newId(), "serial", {{"code", picojson::value("KOROKORO")}}};
    const Claim present{Claims::newId(), "present", {}};
    ASSERT_NE(serial.id, present.id);
    ASSERT_TRUE(Claims::keep(serial));
    ASSERT_TRUE(Claims::keep(present));
    ASSERT_EQ(Claims::pending("serial").size(), 1u);
    EXPECT_EQ(Claims::pending("serial")[0].args.at("code").get<std::string>(), "KOROKORO");
    EXPECT_EQ(Claims::pending().size(), 2u);

    user().addGoldCoin(30);
    const std::string account = global().blockText(SaveBlock::ud);
    ASSERT_TRUE(SaveFiles::writeJournal(
        SaveFiles::Files{{"ud", account}, {SaveFiles::kClaimsName, Claims::textWithout(serial.id)}}));
    // Killed here: the next start finishes the set.
    ASSERT_TRUE(global().loadUserData());
    EXPECT_EQ(blockFile("ud"), account);
    EXPECT_FALSE(Claims::find(serial.id));
    EXPECT_TRUE(Claims::find(present.id));

    // Through the save layer, and a refusal that grants nothing.
    ASSERT_TRUE(global().localSave_blocks({SaveBlock::ud}, present.id));
    EXPECT_TRUE(Claims::pending().empty());
    ASSERT_TRUE(Claims::keep(serial));
    ASSERT_TRUE(Claims::drop(serial.id));
    EXPECT_TRUE(Claims::pending().empty());

    // A claims file that does not read is set aside, and new claims are kept.
    writeRaw(SaveFiles::kClaimsName, "garbage");
    EXPECT_TRUE(Claims::pending().empty());
    EXPECT_TRUE(fs::exists(writable / "uclaims.damaged"));
    ASSERT_TRUE(Claims::keep(serial));
    EXPECT_EQ(Claims::pending().size(), 1u);
}

}  // namespace
}  // namespace data_test
