// The main tutorial's acts over the home screen on the built content: the
// party lesson from its first window to the last, with a drawn card that fits
// the party and without one, and the tutorial gacha when its draw does not
// happen. The service is not needed: nothing here sends a request.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParty.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/Masters.h"
#include "team/TeamFixture.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartyRules.h"
#include "team/party/PartySelectScene.h"
#include "text/Label.h"
#include "ui/NoticeWindow.h"

namespace {

using team_test::TeamFixture;
namespace fs = std::filesystem;

constexpr hz::Vec2 kWindowCentre{160, 284};
constexpr int kSlotArrowTag = 9281;
constexpr int kCardArrowTag = 9820;

class TutorialActsTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        if (IsSkipped()) return;
        scene = runScene();
        tutorial = TutorialManager::getInstance();
        tutorial->abandonMainTutorial();
        tutorial->adoptBy(*scene);
    }
    void TearDown() override {
        if (tutorial) tutorial->abandonMainTutorial();
        TeamFixture::TearDown();
    }

    // The window of the current step has opened: a tap anywhere takes it away.
    void tapWindowAway() {
        stepFrames(6);
        ASSERT_NE(tutorial->getTutorialWindow(), nullptr) << tutorial->getMainTutorialStep();
        tap(kWindowCentre.x, kWindowCentre.y);
        stepFrames(6);
    }
    // A node drawn under the scene with `tag`, and where it stands on screen.
    hz::Node* tagged(int tag) {
        hz::Node* found = nullptr;
        scene->walkInDrawingOrder([&](hz::Node& node, int) {
            if (!found && node.getTag() == tag) found = &node;
        });
        return found;
    }
    void tapNode(hz::Node& node) {
        const hz::Vec2 at = node.getParent()->convertToWorldSpace(node.getPosition());
        tap(at.x, at.y);
        stepFrames(6);
    }
    // The drawn card of the tutorial as the seventh owned: a master the party
    // can take in place of its ace.
    CharacterUserParameter* drawSeventhCard() {
        const auto masters = team::masterList<CharacterParameter>(
            JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
        party::Members members{};
        const auto partyCards = user().getPartyUserCharacters();
        for (std::size_t i = 0; i < partyCards.size() && i < members.size(); ++i) members[i] = partyCards.at(i);
        for (CharacterParameter* master : masters) {
            if (user().searchUserCharacter_chID(int(master->getCh_ID()))) continue;
            CharacterUserParameter* card = CharacterUserParameter::create();
            card->setChID(int(master->getCh_ID()));
            card->setChLevel(1);
            card->setSkilLevel(1);
            card->setUserRecordID(int(user().getUserCharacters().size()) + 1);
            card->setChParam(master);
            bool samePerson = false;
            for (CharacterUserParameter* member : members)
                samePerson = samePerson || party::personOf(member) == party::personOf(card);
            if (samePerson || !party::fitsSlot(members, user().getPartyCost(), *card, members[0])) continue;
            user().addUserCharacter(card);
            return card;
        }
        return nullptr;
    }
    // The first party window, as a resumed tutorial shows it, through to the editor.
    void openTheEditor() {
        tutorial->recallMainTutorial();
        for (int step : {26, 27, 28}) {
            ASSERT_TRUE(tutorial->isSelectedTutorial(step));
            ASSERT_NO_FATAL_FAILURE(tapWindowAway());
        }
        stepFrames(40);  // the editor slides in
    }

    hz::Scene* scene = nullptr;
    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialActsTest, ThePartyLessonPutsTheDrawnCardIntoTheMarkedSlot) {
    CharacterUserParameter* drawn = drawSeventhCard();
    ASSERT_NE(drawn, nullptr);
    const std::string partyFile = Global::getInstance()->localLoad("up");
    ASSERT_NO_FATAL_FAILURE(openTheEditor());
    hz::Handle<PartySelectScene> editor = tutorial->getOpenPartySelectScene();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getParent(), tutorial);
    EXPECT_TRUE(editor->hasTutorialCard());

    // Step 29: only the marked slot moves the lesson on.
    ASSERT_TRUE(tutorial->isSelectedTutorial(29));
    ASSERT_NE(tutorial->getInstructionWindow(), nullptr);
    tap(editor->getSlot(3)->getPosition().x, editor->getSlot(3)->getPosition().y);
    stepFrames(6);
    EXPECT_TRUE(tutorial->isSelectedTutorial(29)) << "a grey slot does nothing";
    hz::Node* slotArrow = tagged(kSlotArrowTag);
    ASSERT_NE(slotArrow, nullptr);
    tapNode(*slotArrow);
    ASSERT_TRUE(tutorial->isSelectedTutorial(30));

    // Step 30: the drawn card, marked in the list.
    stepFrames(6);
    hz::Node* cardArrow = tagged(kCardArrowTag);
    ASSERT_NE(cardArrow, nullptr);
    tapNode(*cardArrow);
    ASSERT_TRUE(tutorial->isSelectedTutorial(31));
    EXPECT_EQ(user().getUserParty()->getMember(0), drawn->getUserRecordID()) << "the drawn card leads the party";

    // Step 31: a tap on the strip leaves the editor, once, for the last window.
    stepFrames(6);
    tap(160, 400);
    stepFrames(6);
    EXPECT_TRUE(tutorial->isSelectedTutorial(32));
    EXPECT_EQ(tutorial->getOpenPartySelectScene(), nullptr);
    EXPECT_EQ(editor->getParent(), nullptr);
    EXPECT_EQ(tutorial->getInstructionWindow(), nullptr);
    tap(160, 400);
    stepFrames(6);
    EXPECT_TRUE(tutorial->isSelectedTutorial(33)) << "the window of step 32 was the one tapped";
    EXPECT_EQ(Global::getInstance()->localLoad("up"), partyFile) << "the party lasts from the account step";
}

TEST_F(TutorialActsTest, WithoutADrawnCardThatFitsTheLessonIsLeftOut) {
    // The draw brought a card already owned: the player still holds six.
    ASSERT_LT(user().getUserCharacters().size(), 7u);
    ASSERT_NO_FATAL_FAILURE(openTheEditor());
    EXPECT_TRUE(tutorial->isSelectedTutorial(32));
    EXPECT_EQ(tutorial->getOpenPartySelectScene(), nullptr);
    EXPECT_EQ(tutorial->getInstructionWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapWindowAway());
    EXPECT_TRUE(tutorial->isSelectedTutorial(33));
}

// The tutorial's gacha cannot be closed by the player. A draw that did not
// happen says so and offers itself again; one that cannot be paid says so
// and the list closes, so that the tutorial goes on.
TEST_F(TutorialActsTest, TheTutorialGachaTellsADrawThatDidNotHappenAndOffersItAgain) {
    tutorial->setIsMainTutorial(true);
    int closed = 0;
    GatshaScene* list = GatshaScene::create([&] { ++closed; });
    tutorial->addChild(list);
    stepFrames(40);
    ASSERT_FALSE(list->getBanners().empty());
    GatshaInfo* banner = list->getBanners().at(0);
    const auto price = banner->getBtn1Info();
    ASSERT_EQ(price.coin_type, 2) << "the tutorial draw is paid with the free gold coins";
    user().setGoldCoin(price.play_number);
    user().setChargeGoldCoin(0);
    const std::size_t cards = user().getUserCharacters().size();

    // The draw's set of saves cannot be written: nothing is drawn, nothing paid.
    const fs::path writable = hz::FileUtils::get().getWritablePath();
    const fs::path journal = writable / SaveFiles::kJournalName, ud = writable / "ud";
    fs::remove(ud);
    fs::remove(journal);
    fs::create_directories(journal / "in-the-way");
    list->btnAction_gatshaAction(banner, 0);
    stepFrames(20);
    tap(90, 263);  // yes
    stepFrames(10);
    ASSERT_NE(list->getNotice(), nullptr) << "the refused draw is told";
    EXPECT_EQ(user().getAllGoldCoin(), price.play_number);
    EXPECT_EQ(user().getUserCharacters().size(), cards);
    EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialStartFlag));
    EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialDrawFlag));
    tap(160, 240);  // the notice's OK
    ASSERT_TRUE(pumpUntil([&] { return list->getDialog() != nullptr; }, 60)) << "the draw is offered again";

    // It can be written again: the same draw goes through.
    fs::remove_all(journal);
    stepFrames(20);
    tap(90, 263);
    stepFrames(4);
    ASSERT_NE(list->getPlay(), nullptr);
    EXPECT_EQ(user().getAllGoldCoin(), 0);
    EXPECT_TRUE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialStartFlag));
    EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialDrawFlag));
    EXPECT_TRUE(fs::exists(ud)) << "the cards are saved before the flag";
    list->removeFromParent();

    // No coins for it: told, and then the list closes.
    hz::KeyValueStore::get().setBoolForKey(TutorialManager::kTutorialStartFlag, false);
    list = GatshaScene::create([&] { ++closed; });
    tutorial->addChild(list);
    stepFrames(40);
    list->btnAction_gatshaAction(list->getBanners().at(0), 0);
    stepFrames(20);
    tap(90, 263);
    stepFrames(10);
    ASSERT_NE(list->getNotice(), nullptr);
    tap(160, 240);
    ASSERT_TRUE(pumpUntil([&] { return list->getNotice() == nullptr; }, 60));
    EXPECT_EQ(list->getDialog(), nullptr);
    EXPECT_EQ(closed, 1);
    list->removeFromParent();
}

}  // namespace
