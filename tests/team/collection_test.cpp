// The collections: where an album's icon lies, how the album list pages,
// what the reaction book counts and creates, and a viewer whose sheet is
// missing shows nothing rather than dividing by zero.
#include <gtest/gtest.h>

#include "TeamFixture.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserCCParameter.h"
#include "data/player/UserReactionInfo.h"
#include "graphics/Sprite.h"
#include "team/collection/AlbumListScene.h"
#include "team/collection/ReactionPictureBookScene.h"
#include "team/collection/ReactionRules.h"
#include "team/collection/ReactionViewerScene.h"

namespace {

using team_test::TeamFixture;

// The expected places follow from id - 1, with 45 icons to a sheet and cells of 200 by 112. Id 45
// gives 44: column 44 % 5 = 4 and row 44 / 5 = 8, so (800, 896). Id 46 starts the second sheet.
TEST(AlbumIcons, SheetsHoldFortyFiveIconsInFiveColumns) {
    struct Case {
        int id;
        const char* sheet;
        hz::Rect cut;
    } cases[] = {{1, "album/icon_album_001.png", {0, 0, 200, 112}},
                 {45, "album/icon_album_001.png", {800, 896, 200, 112}},
                 {46, "album/icon_album_002.png", {0, 0, 200, 112}},
                 {7, "album/icon_album_001.png", {200, 112, 200, 112}}};
    for (const Case& c : cases) {
        EXPECT_EQ(AlbumListScene::getImgFilePath(c.id), c.sheet) << c.id;
        EXPECT_EQ(AlbumListScene::getImgSrc(c.id), c.cut) << c.id;
    }
}

// The offsets fit columns 97 wide with three to a page, so a full step is 291. Five columns can
// scroll by (5 - 3) * 97 = 194 at most, which is why -291 comes back to -194. Leftwards, -300
// lands on 0 rather than -9, and -100, less than a page, stays put.
TEST(AlbumPages, ThePageButtonsStopAtBothEnds) {
    EXPECT_EQ(AlbumListScene::pageRightOffset(0, 2), 0);
    EXPECT_EQ(AlbumListScene::pageRightOffset(0, 9), -291);
    EXPECT_EQ(AlbumListScene::pageRightOffset(-291, 5), -194) << "the last page ends at the last column";
    EXPECT_EQ(AlbumListScene::pageLeftOffset(-300), 0);
    EXPECT_EQ(AlbumListScene::pageLeftOffset(-582), -291);
    EXPECT_EQ(AlbumListScene::pageLeftOffset(-100), -100);
}

// The width is split in 4. The height is split in 2 at 256 but in 4 at 257, giving 64.25, so the
// two cases sit on either side of the change.
TEST(ReactionViewer, AMissingSheetHasNoFramesToScaleBy) {
    EXPECT_EQ(ReactionViewerScene::frameSize({0, 0}), hz::Size(0, 0));
    EXPECT_EQ(ReactionViewerScene::frameSize({200, 256}), hz::Size(50, 128));
    EXPECT_EQ(ReactionViewerScene::frameSize({200, 257}), hz::Size(50, 64.25f));
}

class ReactionBookTest : public TeamFixture {};

TEST_F(ReactionBookTest, OpeningTheBookGivesEachPersonTheirFirstReactionsOnce) {
    // With the records cleared, those found below were made by opening the book.
    user().clearUserCCParameters();
    // The second round opens the book over existing records, so reactions or persons added twice
    // would break the counts.
    for (int round = 0; round < 2; ++round) {
        hz::Handle<ReactionPictureBookScene> book = ReactionPictureBookScene::create(nullptr);
        ASSERT_NE(book, nullptr);
        ASSERT_FALSE(book->getPersonRows().empty());
        int total = 0;
        for (CharacterUserParameter* row : book->getPersonRows()) {
            UserCCParameter* person = row->getChParam()->getUCCParaemter();
            ASSERT_NE(person, nullptr);
            const CharacterCommonParameter& common = *person->getCCParam();
            const int expected = common.getSpReactionAnimFlag() ? 3 : 2;
            EXPECT_EQ(int(person->reactions().size()), expected) << "round " << round;
            total += reactions::openCount(*person, common);
        }
        // Equal in both rounds, so reopening must not add the same reactions to the total again.
        EXPECT_EQ(user().getMissionManager()->getTheReactionTotal(), total);
        EXPECT_EQ(user().getUserCCParameters().size(), book->getPersonRows().size());
    }
}

TEST_F(ReactionBookTest, APersonWithNoOpenReactionStillGetsAWayOut) {
    hz::Handle<ReactionPictureBookScene> book = ReactionPictureBookScene::create(nullptr);
    CharacterUserParameter* row = book->getPersonRows().at(0);
    UserCCParameter* person = row->getChParam()->getUCCParaemter();
    person->getCCParam()->setSpReactionConditionType(1);
    // Closing every reaction leaves the viewer with zero pages, the case in which it must still be
    // possible to leave.
    for (UserReactionInfo* reaction : person->reactions()) reaction->setIsOpenLimit(false);
    int closed = 0;
    hz::Handle<ReactionViewerScene> viewer = ReactionViewerScene::create([&] { ++closed; }, row, {});
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->pageCount(), 0);
    hz::Scene* scene = runScene();
    scene->addChild(viewer);
    stepFrames(2);
    // The view is 568 high, so 284 is its middle and the tap lands 133 from it, 42 short of the
    // right edge. The callback must run exactly once for the whole tap.
    tap(278, 284 + 133);
    EXPECT_EQ(closed, 1);
}

}  // namespace
