// The party editor by touch: a card put in within the cost limit, refused
// beyond it, the party saved on closing, and a second close while the first
// one's save runs changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "TeamFixture.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParty.h"
#include "data/save/SaveFiles.h"
#include "team/party/PartySelectScene.h"
#include "ui/InfoTable.h"

namespace {

using team_test::TeamFixture;
using Z = ZUZAzuvaveManager;

constexpr float kSlotY = 284 + 124;
constexpr float kCloseX = 298, kCloseY = 284 + 196;
// The list's first row, entry c: the remove entry is entry 0.
constexpr float kListTop = 284 - 235 + 265;
float slotX(int slot) { return 27.5f + 53 * float(slot); }
hz::Vec2 entry(int index) {
    return {1 + 32.8f + PartySelectScene::kEntrySide * float(index % 5),
            kListTop - PartySelectScene::kEntrySide * float(index / 5 + 1) + 31.8f};
}

class PartyEditorTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        if (IsSkipped()) return;
        // One more card of a person the starter party lacks, owned seventh.
        const int person = 21;
        extra = CharacterUserParameter::create();
        extra->setUserRecordID(int(user().getUserCharacters().size()) + 1);
        extra->setChID(unsigned(person));
        hz::Handle<CharacterParameter> master = CharacterParameter::create();
        master->setNameIndex(person);
        master->setCost(30);
        master->setRare(1);
        master->setFaceImgName("face/icon_face_001.png");
        extra->setChParam(master);
        user().addUserCharacter(extra);
        scene = runScene();
        scene->addChild(backend());
        editor = PartySelectScene::create([this] { ++closed; });
        scene->addChild(editor);
        stepFrames(40);
    }
    int recordOf(int slot) { return user().getUserParty()->getMember(slot); }

    hz::Scene* scene = nullptr;
    PartySelectScene* editor = nullptr;
    hz::Handle<CharacterUserParameter> extra;
    int closed = 0;
};

TEST_F(PartyEditorTest, ACardGoesInWithinTheLimitAndIsRefusedBeyondIt) {
    const int slot = 5;
    CharacterUserParameter* leaving = editor->getMembers()[slot];
    ASSERT_NE(leaving, nullptr);
    const int room = editor->getCostLimit() - editor->getTotalCost() + leaving->getChParam()->getCost();
    // Beyond the limit by one: the slot is picked, the card stays grey and out.
    extra->getChParam()->setCost(room + 1);
    tap(slotX(slot), kSlotY);
    EXPECT_EQ(editor->getSelectedSlot(), slot);
    tap(entry(7).x, entry(7).y);
    EXPECT_EQ(editor->getMembers()[slot], leaving);
    // Exactly at the limit it goes in.
    extra->getChParam()->setCost(room);
    editor->getCharacterTable()->reloadTable(false);
    stepFrames(2);
    tap(entry(7).x, entry(7).y);
    EXPECT_EQ(editor->getMembers()[slot], extra.get());
    EXPECT_EQ(editor->getTotalCost(), editor->getCostLimit());
    EXPECT_TRUE(editor->isPartyChanged());
}

TEST_F(PartyEditorTest, ClosingSavesThePartyOnceWhateverIsTappedDuringTheSave) {
    tap(slotX(0), kSlotY);
    tap(slotX(1), kSlotY);  // swap the ace and the assist
    const int ace = editor->getMembers()[0]->getUserRecordID();
    tap(kCloseX, kCloseY);
    EXPECT_TRUE(editor->isClosing());
    ASSERT_TRUE(backend()->getIsConnect());
    const std::uint64_t call = backend()->getCall();
    tap(kCloseX, kCloseY);
    tap(slotX(2), kSlotY);
    EXPECT_EQ(backend()->getCall(), call) << "no second save";
    EXPECT_EQ(editor->getSelectedSlot(), -1);
    answer(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return closed == 1; }, 60));
    reloadFromFiles();
    EXPECT_EQ(recordOf(0), ace);
}

// The device cannot save the party: the saved party stands, the editor stays
// open with the change and says so, and nothing goes to the service.
TEST_F(PartyEditorTest, APartyTheDeviceCannotSaveIsToldAndKeptOpen) {
    const int ace = recordOf(0), assist = recordOf(1);
    tap(slotX(0), kSlotY);
    tap(slotX(1), kSlotY);  // swap the ace and the assist
    std::filesystem::remove(writable / SaveFiles::kJournalName);
    std::filesystem::create_directories(writable / SaveFiles::kJournalName / "x");  // no set lands
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(editor->isClosing());
    EXPECT_FALSE(backend()->getIsConnect());
    ASSERT_NE(editor->getNotice(), nullptr);
    EXPECT_EQ(recordOf(0), ace) << "the saved party stands in memory too";
    EXPECT_EQ(editor->getMembers()[0]->getUserRecordID(), assist) << "the change is still on screen";
    stepFrames(20);
    tap(160, 240);  // the notice's OK
    ASSERT_TRUE(pumpUntil([&] { return editor->getNotice() == nullptr; }, 30));
    std::filesystem::remove_all(writable / SaveFiles::kJournalName);
    tap(kCloseX, kCloseY);
    EXPECT_TRUE(editor->isClosing()) << "closed once it can be saved";
    reloadFromFiles();
    EXPECT_EQ(recordOf(0), assist);
}

TEST_F(PartyEditorTest, AnEmptySlotKeepsTheEditorOpen) {
    tap(slotX(3), kSlotY);
    tap(entry(0).x, entry(0).y);  // the remove entry
    EXPECT_EQ(editor->getMembers()[3], nullptr);
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(backend()->getIsConnect());
}

}  // namespace
