// The grants that several screens share: a card owned already takes one more
// limit break, or at its cap its silver value; and a grant whose set of saves
// fails leaves no trace in memory.
#include <gtest/gtest.h>

#include <array>

#include "DataFixture.h"
#include "data/player/Grants.h"
#include "data/player/UserParameter.h"

namespace data_test {
namespace {

class GrantsTest : public DataFixture {
protected:
    // An owned card of rarity 3 (limit breaks end at 14), with its master.
    CharacterUserParameter* ownCard(int cardId, int limitBreaks) {
        hz::Handle<CharacterParameter> master = CharacterParameter::create();
        master->setRare(3);
        master->setCh_ID(unsigned(cardId));
        CharacterUserParameter* card = CharacterUserParameter::create();
        card->setUserRecordID(int(user().getUserCharacters().size()) + 1);
        card->setChID(cardId);
        card->setChLevelLimit(limitBreaks);
        card->setChParam(master);
        user().addUserCharacter(card);
        return card;
    }
    std::array<std::string, kAllSaveBlocks.size()> texts() const {
        std::array<std::string, kAllSaveBlocks.size()> all;
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = global().blockText(kAllSaveBlocks[i]);
        return all;
    }
};

TEST_F(GrantsTest, AnOwnedCardTakesALimitBreakAndAtItsCapItsSilverValue) {
    struct Case {
        int limitBreaks, limitAfter, silverAfter;
    };
    for (const Case& c : {Case{13, 14, 0}, Case{14, 14, 5000}}) {
        SCOPED_TRACE(c.limitBreaks);
        user().clearUserCharacters();
        user().setSilverCoin(0);
        CharacterUserParameter* card = ownCard(7, c.limitBreaks);
        grants::grantCard(user(), 7, 1, grants::Unknown::Drop);
        EXPECT_EQ(card->getChLevelLimit(), c.limitAfter);
        EXPECT_EQ(user().getSilverCoin(), c.silverAfter);
        EXPECT_EQ(user().getUserCharacters().size(), 1u) << "no second card";
    }
    // A card the player does not own and the master lacks: kept unlinked when
    // asked, else dropped.
    grants::grantCard(user(), 99, 3, grants::Unknown::Drop);
    EXPECT_EQ(user().getUserCharacters().size(), 1u);
    grants::grantCard(user(), 99, 3, grants::Unknown::KeepUnlinked);
    ASSERT_EQ(user().getUserCharacters().size(), 2u);
    EXPECT_EQ(user().getUserCharacters().back()->getChLevel(), 3);
}

TEST_F(GrantsTest, AGrantWhoseSaveFailsIsTakenBack) {
    // Some of everything a grant changes, saved.
    user().setGoldCoin(10);
    user().setUserTicket(2);
    ownCard(7, 3);
    UserItem* item = UserItem::create();
    item->setRecordID(1);
    item->setItemID(1);
    item->setNumber(4);
    user().addUserItem(item);
    UserMissionInfo* mission = UserMissionInfo::create();
    mission->setMissionID(1);
    mission->setIsCleard(true);
    user().addUserMission(mission);
    UserLoginBonusInfo* progress = UserLoginBonusInfo::create();
    progress->setRecordID(1);
    progress->setLoginCount(2);
    user().addUserLoginBonusInfo(progress);
    user().setMissionManager(MissionManager::create());
    ASSERT_TRUE(global().localSave_blocks(
        {SaveBlock::ud, SaveBlock::uc, SaveBlock::ui, SaveBlock::um, SaveBlock::ul, SaveBlock::umm}));
    const auto before = texts();

    // The albums' file cannot be read: no set that holds them is written.
    writeRaw("uba", "garbage");
    global().localLoad_user_bondAlbums();
    ASSERT_EQ(global().blockState(SaveBlock::uba), Global::BlockState::Damaged);

    grants::Snapshot snapshot(user());
    user().addGoldCoin(30);
    user().addTicket(5);
    grants::grantCard(user(), 7, 1, grants::Unknown::Drop);
    grants::grantCard(user(), 99, 1, grants::Unknown::KeepUnlinked);
    grants::grantItem(user(), 1, 2, grants::Unknown::Drop);
    grants::grantItem(user(), 5, 1, grants::Unknown::KeepUnlinked);
    mission->setReceipt(true);
    progress->setLoginCount(3);
    progress->setLastLoginDae("2023-11-14 22:13:20");
    user().getMissionManager()->addGoldCoinUseTotal(100);
    EXPECT_FALSE(snapshot.save(
        {SaveBlock::ud, SaveBlock::uc, SaveBlock::ui, SaveBlock::um, SaveBlock::ul, SaveBlock::umm, SaveBlock::uba}));
    EXPECT_EQ(texts(), before) << "memory holds nothing of the grant";
    EXPECT_EQ(user().getUserTmpTicket(), 2);
    for (std::size_t i = 0; i < kAllSaveBlocks.size(); ++i) {
        if (kAllSaveBlocks[i] == SaveBlock::uba) continue;
        EXPECT_EQ(SaveFiles::read(saveFileName(kAllSaveBlocks[i])).text, before[i]) << i;
    }

    // Saved, the grant stays.
    grants::Snapshot next(user());
    user().addGoldCoin(30);
    EXPECT_TRUE(next.save({SaveBlock::ud}));
    EXPECT_EQ(user().getGoldCoin(), 40);
}

// A set whose journal was written whole lands once the journal is finished:
// its grant stands in memory, so that no later save writes over it.
TEST_F(GrantsTest, AGrantJournaledWholeStands) {
    ASSERT_TRUE(global().localSave_blocks({SaveBlock::ud, SaveBlock::uc}));
    fs::remove(writable / "uc");
    fs::create_directories(writable / "uc" / "inside");  // its rename fails
    grants::Snapshot snapshot(user());
    user().addGoldCoin(30);
    grants::grantCard(user(), 99, 1, grants::Unknown::KeepUnlinked);
    EXPECT_TRUE(snapshot.save({SaveBlock::ud, SaveBlock::uc}));
    EXPECT_EQ(user().getGoldCoin(), 30);
    EXPECT_TRUE(SaveFiles::journalPending());
    const std::string cards = global().blockText(SaveBlock::uc);

    // Until it lands nothing else is written; then both blocks hold the grant.
    grants::Snapshot later(user());
    user().addSilverCoind(5);
    EXPECT_FALSE(later.save({SaveBlock::ud, SaveBlock::ui}));
    EXPECT_EQ(user().getSilverCoin(), 0);
    fs::remove_all(writable / "uc");
    ASSERT_TRUE(SaveFiles::finishJournal());
    global().localLoad_all_user_data();
    EXPECT_EQ(user().getGoldCoin(), 30);
    EXPECT_EQ(global().blockText(SaveBlock::uc), cards);
}

}  // namespace
}  // namespace data_test
