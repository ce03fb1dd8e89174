// The toolkit pieces the race drops onto its layer: the warning line and
// mark, and the cut-in that first shows a racer's bond-album bonus. The bonus
// counts only the albums the player owns that pair the lead with a racer
// behind it, and the cut-in runs, and ends once, after it.
#include <gtest/gtest.h>

#include <vector>

#include "data/master/CharacterParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "race/racers/Character.h"
#include "support/EngineFixture.h"
#include "ui/BondAlbumBonus.h"
#include "ui/SpecialSkilCutIn.h"
#include "ui/WarningNotice.h"

namespace {

// Builds lines of racers by hand, gives the global user chosen albums, and checks what the warning
// notice, the album bonus and the special cut-in make of them. The racers are linked front to back
// and owned by "team", while notices, bonuses and cut-ins are given only what they need to read or
// change. The user outlives a test, so its albums are cleared before and after. Tests that depend
// on real album values are skipped when the built content is not there.
class RacePresentationsTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        user = Global::getInstance()->getUserParam();
        user->clearUserBandAlbum();
    }
    void TearDown() override {
        // The scene's children go first, while the racers that a cut-in was given are still held
        // by the team.
        scene->removeAllChildren();
        team.clear();
        user->clearUserBandAlbum();
        EngineFixture::TearDown();
    }

    // A line of racers of these people, front first; 0 is a racer without a card record.
    Character* line(const std::vector<int>& people, float stamina = 100, float most = 1000) {
        // The list must not be empty, and the team must be cleared before a second call: otherwise
        // the new racers join the back of the old line and the old lead is returned.
        for (int person : people) {
            CharacterParameter* master = nullptr;
            // Person 0 leaves the parameter null, which gives a racer with no record and no card.
            if (person) {
                master = CharacterParameter::create();
                master->setNameIndex(unsigned(person));
                master->setFaceImgName("face/icon_face_001.png");
                CharacterUserParameter* card = CharacterUserParameter::create();
                card->setDrawStamina(stamina);
                card->setDrawStaminaMax(most);
                master->setUserChParameter(card);
            }
            Character* racer = Character::createWithParameter(master);
            // The link is made in both directions, and before the racer joins the team, because
            // back() must still be the one in front of it.
            if (!team.empty()) {
                team.back()->setBackCharacter(racer);
                racer->setFrontCharacter(team.back());
            }
            team.pushBack(racer);
        }
        return team.at(0);
    }
    void own(const std::vector<int>& albums) {
        for (int id : albums) {
            UserBondAlbum* album = UserBondAlbum::create();
            album->setAlbumID(id);
            user->addUserBandAlbum(album);
        }
    }

    hz::Scene* scene = nullptr;
    UserParameter* user = nullptr;
    hz::HandleVector<Character> team;
};

TEST_F(RacePresentationsTest, WarningDrawsTheLineTheMarkAtItsEdgeOrNothing) {
    WarningNotice* lineNotice = WarningNotice::createWithParam(30, DISPLAY_DIRECTION::TOP, WarningNotice::kLine);
    ASSERT_EQ(lineNotice->getChildrenCount(), 1u);
    EXPECT_EQ(lineNotice->getLocalZOrder(), WarningNotice::kDrawOrder);
    hz::Node* grey = lineNotice->getChildren().front();
    EXPECT_EQ(grey->getRotation(), 30);
    EXPECT_EQ(grey->getOpacity(), 128);
    // The line stands at the centre of the 320 x 568 screen even though the top edge was asked
    // for; only the mark is placed by its edge.
    EXPECT_EQ(grey->getPosition(), hz::Vec2(160, 284));

    struct Case {
        DISPLAY_DIRECTION edge;
        hz::Vec2 at;
    };
    const float in = WarningNotice::kMarkInset;
    // The mark is centred along its edge and set in from it by the inset, so the top one stands at
    // x 160, y 568 - in.
    for (const Case& c : {Case{DISPLAY_DIRECTION::TOP, {160, 568 - in}}, Case{DISPLAY_DIRECTION::BOTTOM, {160, in}},
                          Case{DISPLAY_DIRECTION::LEFT, {in, 284}}, Case{DISPLAY_DIRECTION::RIGHT, {320 - in, 284}}}) {
        WarningNotice* mark = WarningNotice::createWithParam(0, c.edge, WarningNotice::kMark);
        ASSERT_EQ(mark->getChildrenCount(), 1u);
        EXPECT_EQ(mark->getChildren().front()->getPosition(), c.at);
    }
    // A kind of 2 still gives a notice, but one without children.
    EXPECT_EQ(WarningNotice::createWithParam(0, DISPLAY_DIRECTION::TOP, 2)->getChildrenCount(), 0u);
}

// Person 1's albums in the shipped data: 1 (with 9, 60), 22 (with 2, 80),
// 43 (with 9, 120); album 9 is person 9's with 1 and never the lead's.
TEST_F(RacePresentationsTest, BonusTakesOwnedAlbumsPairingTheLeadWithThoseBehindUntilTheLineBreaks) {
    hz::test::BuiltContent content;
    if (!content.available()) GTEST_SKIP() << "the content is not built";
    own({1, 9, 22, 43});
    struct Case {
        std::vector<int> people;
        int total;
        std::size_t albums;
    };
    // With 1 leading 2 and 9, albums 1, 22 and 43 give 60 + 80 + 120 = 260. A racer without a
    // record in third place ends the search before 9 is reached, leaving 80. With 9 in front, only
    // album 9 counts.
    for (const Case& c :
         {Case{{1, 2, 9}, 260, 3}, Case{{1, 2, 0, 9}, 80, 1}, Case{{1, 16}, 0, 0}, Case{{9, 1}, 60, 1}}) {
        team.clear();
        BondAlbumBonus* bonus = BondAlbumBonus::create(160, 240, false);
        EXPECT_EQ(bonus->entryRacerAlbums(*line(c.people)), c.total) << c.people.size();
        // The count is read after entryRacerAlbums, which does the search it reports on.
        EXPECT_EQ(bonus->getAlbumCount(), c.albums);
    }
}

TEST_F(RacePresentationsTest, SpecialCutInRestoresStaminaAfterTheBonusThenRunsAndEndsOnce) {
    hz::test::BuiltContent content;
    if (!content.available()) GTEST_SKIP() << "the content is not built";
    own({1, 22, 43});
    struct Case {
        std::vector<int> people;
        float stamina, after;
    };
    // 260 restored, no higher than the maximum; with no album the cut-in runs at once.
    for (const Case& c : {Case{{1, 2, 9}, 100, 360}, Case{{1, 2, 9}, 900, 1000}, Case{{1, 16}, 100, 100}}) {
        team.clear();
        // The maximum stays at the default of 1000, so 900 + 260 = 1160 is held to 1000, while 100
        // + 260 gives 360.
        Character* lead = line(c.people, c.stamina);
        int ends = 0;
        // The Handle keeps the cut-in readable after it has left the scene.
        hz::Handle<SpecialSkilCutIn> cutIn = SpecialSkilCutIn::create(
            160, 284, "ktin_01", "ktin_01_b", lead, true, [&ends] { ++ends; }, 1);
        scene->addChild(cutIn);
        const bool bonus = cutIn->getBonusTotal() > 0;
        // The player waits exactly when there is a bonus to show first.
        EXPECT_EQ(cutIn->getPlayer()->isPaused(), bonus);
        stepSeconds(0.5f);
        EXPECT_EQ(lead->card()->getDrawStamina(), c.stamina) << "nothing restored while the albums show";
        // Stops on the frame that reports the end, or after 20 s, so a cut-in that never ends
        // fails the next check instead of hanging the test.
        for (int i = 0; i < 60 * 20 && ends == 0; ++i) stepFrames(1);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(lead->card()->getDrawStamina(), c.after);
        // No frame is stepped in between, so the cut-in must be out of the scene by the frame in
        // which its end is reported.
        EXPECT_EQ(cutIn->getParent(), nullptr);
        stepSeconds(1);
        EXPECT_EQ(ends, 1);
    }
}

}  // namespace
