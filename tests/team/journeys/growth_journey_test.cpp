// A card levelled and its skill raised by touch: a face on the home screen
// opens the card's page; the level-up is confirmed, taken again from its
// finished window and closed; the skill-up is paid with the person's own
// notebooks; the page shows each change at once, the person's albums open
// from it, and every change reaches the service.
#include "TeamJourney.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserItem.h"
#include "team/Masters.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/collection/AlbumListScene.h"

namespace {

using namespace team_journey;

constexpr hz::Vec2 kLevelUp{34, 200}, kSkilUp{102, 200}, kAlbums{68, 140}, kBack{28, 568 - 68};
constexpr hz::Vec2 kConfirm{160, 284 - 150}, kAgain{92, 284 - 150}, kLevelUpOk{228, 284 - 150};
constexpr hz::Vec2 kAlbumsClose{298, 284 + 206};
constexpr int kNotebooks = 20;

class GrowthJourney : public TeamJourney {
protected:
    CharacterSelectScene* page() { return child<CharacterSelectScene>(Child::Character); }
    LevelUpWindow* window() { return page() ? page()->getLevelUpWindow() : nullptr; }
    // Opens the window from `button` and waits for it to slide in.
    void openWindow(hz::Vec2 button, const std::string& name) {
        press(button);
        ASSERT_TRUE(stepUntil([&] { return window() != nullptr; }, 2)) << name;
        driver->frames(40);
        passHints(name);
        shot(name);
    }
    // Confirms and waits for the finished window, the save on the service done.
    void confirm(const std::string& name) {
        press(kConfirm);
        ASSERT_TRUE(stepUntil([&] { return window() && !window()->isSaving() && serviceDone(); }, 10)) << name;
        driver->frames(20);
        shot(name);
    }
};

TEST_F(GrowthJourney, ACardIsLevelledTwiceAndItsSkillRaisedWithThePersonsNotebooks) {
    int itemId = 0;
    ASSERT_NO_FATAL_FAILURE(reachIdleHome([&](UserParameter& player) {
        player.setSilverCoin(100000);
        CharacterUserParameter* card = player.searchUserCharacterID(player.getUserParty()->getMember(1));
        ASSERT_NE(card, nullptr);
        const RowTable people =
            JsonParse::character_common_jsonParser(team::readMaster("json/datas/json_character_common_datas.json"));
        hz::Handle<CharacterCommonParameter> person =
            CharacterCommonParameter::parseMapData(people.at(int(card->getChParam()->getNameIndex())));
        itemId = person->getSkilUpItemID();
        UserItem* notebooks = player.searchUserItem(itemId);
        if (!notebooks) {
            notebooks = UserItem::create();
            notebooks->setItemID(itemId);
            notebooks->setRecordID(int(player.getUserItems().size()) + 1);
            player.addUserItem(notebooks);
        }
        notebooks->setNumber(kNotebooks);
    }));
    ASSERT_GT(itemId, 0);
    CharacterSelectScene* shown = open<CharacterSelectScene>(kFirstFace, Child::Character);
    ASSERT_NE(shown, nullptr);
    CharacterUserParameter* card = user().searchUserCharacterID(shown->getSelectUserRecordID());
    ASSERT_NE(card, nullptr);
    shot("card-page");
    const int level = card->getChLevel(), skilLevel = card->getSkilLevel(), silver = user().getSilverCoin();
    const int rarity = card->getChParam()->getRare();
    const int price = CharacterUserParameter::getCharacterLevelUpSilverCoin(level, rarity) +
                      CharacterUserParameter::getCharacterLevelUpSilverCoin(level + 1, rarity);

    // Two levels: the second from the finished window's again.
    ASSERT_NO_FATAL_FAILURE(openWindow(kLevelUp, "level-up"));
    ASSERT_NO_FATAL_FAILURE(confirm("level-up-done"));
    EXPECT_EQ(card->getChLevel(), level + 1);
    EXPECT_TRUE(savedEverywhere());
    press(kAgain);
    ASSERT_TRUE(stepUntil([&] { return window() && !window()->isSaving() && window()->getConfirmButton(); }, 2));
    driver->frames(40);
    shot("level-up-again");
    ASSERT_NO_FATAL_FAILURE(confirm("level-up-again-done"));
    press(kLevelUpOk);
    ASSERT_TRUE(stepUntil([&] { return window() == nullptr; }, 2));
    EXPECT_EQ(card->getChLevel(), level + 2);
    EXPECT_EQ(user().getSilverCoin(), silver - price);
    EXPECT_TRUE(driver->showsText(std::to_string(level + 2) + "/")) << "the page shows the new level";
    EXPECT_TRUE(savedEverywhere());

    // The skill, paid with the person's notebooks: as many as its level.
    ASSERT_NO_FATAL_FAILURE(openWindow(kSkilUp, "skill-up"));
    ASSERT_NO_FATAL_FAILURE(confirm("skill-up-done"));
    press(kConfirm);  // its OK
    ASSERT_TRUE(stepUntil([&] { return window() == nullptr; }, 2));
    EXPECT_EQ(card->getSkilLevel(), skilLevel + 1);
    EXPECT_EQ(user().searchUserItem(itemId)->getNumber(), kNotebooks - skilLevel);
    EXPECT_EQ(page()->getSkilLevelLabel()->getString(), std::to_string(skilLevel + 1));
    EXPECT_TRUE(savedEverywhere());
    shot("card-page-grown");

    // The person's albums, and back.
    press(kAlbums);
    ASSERT_TRUE(stepUntil([&] { return page()->getAlbumList() != nullptr; }, 2));
    driver->frames(40);
    shot("card-albums");
    press(kAlbumsClose);
    ASSERT_TRUE(stepUntil([&] { return page()->getAlbumList() == nullptr; }, 2));
    press(kBack);
    EXPECT_TRUE(stepUntil([&] { return homeIdle(); }, 2)) << "home again";
}

}  // namespace
