// The collections browsed by touch: the bond albums page by page to the last
// and back, an owned album opened large and closed; the reaction picture
// book, a person's reactions paged through in the viewer to the last and
// back, and closed; home again after each.
#include "TeamJourney.h"
#include "data/master/BondAlbum.h"
#include "data/master/JsonParse.h"
#include "team/Masters.h"
#include "team/collection/AlbumListScene.h"
#include "team/collection/ReactionPictureBookScene.h"
#include "team/collection/ReactionViewerScene.h"
#include "ui/InfoTable.h"

namespace {

using namespace team_journey;

// Points are in the same design space as the home buttons, with 284 as half of the 568 height.
// Both lists are paged with this one pair of arrows.
constexpr hz::Vec2 kLeft{16, 284}, kRight{304, 284};
// Works out to (61.5, 414), a spot in the first column, so it meets the first album only while the
// list stands at offset 0.
constexpr hz::Vec2 kFirstAlbum{13 + 48.5f, 284 - 167.5f + 297.5f};
constexpr hz::Vec2 kAlbumViewerClose{298, 284 + 200}, kAlbumsClose{298, 284 + 206};
constexpr hz::Vec2 kFirstPerson{2 + 50.8f, 284 - 217 + 340 - 68 + 35.6f};
constexpr hz::Vec2 kReactionViewerClose{278, 284 + 133}, kBookClose{298, 284 + 196};
// Every few listed albums are owned, the first among them.
constexpr std::size_t kOwnedEvery = 4;

float offsetOf(InfoTable* table) { return table->getTableViewContentOffset().x; }

class CollectionJourney : public TeamJourney {
protected:
    // Pages with `arrow` until the list stands still; the offsets it passed.
    std::vector<float> pageThrough(InfoTable* table, hz::Vec2 arrow, const std::string& name) {
        std::vector<float> offsets{offsetOf(table)};
        // The bound keeps a list that never settles from hanging the run; the caller's check of
        // the last offset then fails instead.
        for (int i = 0; i < 20; ++i) {
            press(arrow);
            driver->frames(4);
            // A press that moves nothing within four frames means the end. The comparison is
            // exact, and a page still sliding at this moment would be recorded as a page of its
            // own.
            if (offsetOf(table) == offsets.back()) break;
            offsets.push_back(offsetOf(table));
            shot(name + "-" + std::to_string(offsets.size()));
        }
        return offsets;
    }
};

TEST_F(CollectionJourney, AlbumsAndReactionsArePagedToTheirEndsAndBackAndOpenLarge) {
    std::size_t owned = 0;
    ASSERT_NO_FATAL_FAILURE(reachIdleHome([&](UserParameter& player) {
        const hz::HandleVector<BondAlbum> masters = team::masterList<BondAlbum>(
            JsonParse::bondAlbum_jsonParser(team::readMaster("json/datas/json_bond_album_datas.json")));
        std::size_t listed = 0;
        for (BondAlbum* album : masters) {
            if (album->getAlbumType() != 2 && album->getAlbumType() != 3) continue;
            // The counter advances for each listed album, even one already owned, so positions 0,
            // 4, 8 and so on are picked whatever the player started with.
            if (listed++ % kOwnedEvery || player.searchUserBondAlbum(album->getAlbumID())) continue;
            UserBondAlbum* mine = UserBondAlbum::create();
            mine->setUserRecordID(int(player.getUserBondAlbums().size()) + 1);
            mine->setAlbumID(album->getAlbumID());
            mine->setAlbumParam(album);
            player.addUserBandAlbum(mine);
        }
        // Counts over everything the player holds, since albums owned before this step show in the
        // list too.
        for (const UserBondAlbum* mine : player.getUserBondAlbums())
            if (BondAlbum* album = team::atPosition(masters, mine->getAlbumID()))
                owned += album->getAlbumType() == 2 || album->getAlbumType() == 3;
    }));

    AlbumListScene* albums = open<AlbumListScene>(kAlbumsButton, Child::Albums);
    ASSERT_NE(albums, nullptr);
    EXPECT_EQ(std::size_t(albums->getOwnedCount()), owned);
    shot("albums");
    const std::vector<float> forth = pageThrough(albums->getTable(), kRight, "albums-page");
    // Five albums to a column, rounded up: 21 albums give 25 / 5 = 5 columns.
    const int columns = int((albums->getAlbums().size() + 4) / 5);
    ASSERT_GT(columns, 3) << "more than one page";
    // Three columns of 97 points fit in view, and scrolling right makes the offset negative: 5
    // columns end at (3 - 5) * 97 = -194.
    EXPECT_EQ(forth.back(), float(3 - columns) * 97) << "the last page shows the last columns";
    const std::vector<float> back = pageThrough(albums->getTable(), kLeft, "albums-back");
    EXPECT_EQ(back.back(), 0) << "and back to the first";
    press(kFirstAlbum);
    ASSERT_TRUE(stepUntil([&] { return albums->getViewer() != nullptr; }, 2)) << "an owned album opens large";
    driver->frames(30);
    shot("album-viewer");
    press(kAlbumViewerClose);
    ASSERT_TRUE(stepUntil([&] { return albums->getViewer() == nullptr; }, 2));
    press(kAlbumsClose);
    // Must hold before going on, because the next screen is opened by a tap on the home screen.
    ASSERT_TRUE(stepUntil([&] { return homeIdle(); }, 2)) << "home again";

    ReactionPictureBookScene* book = open<ReactionPictureBookScene>(kReactionsButton, Child::Reactions);
    ASSERT_NE(book, nullptr);
    ASSERT_FALSE(book->getPersonRows().empty());
    shot("reactions");
    press(kFirstPerson);
    ASSERT_TRUE(stepUntil([&] { return book->getViewer() != nullptr; }, 2)) << "a person's reactions";
    driver->frames(30);
    shot("reaction-viewer-1");
    ReactionViewerScene* viewer = book->getViewer();
    ASSERT_GE(viewer->pageCount(), 2);
    const std::vector<float> pages = pageThrough(viewer->getTable(), kRight, "reaction-viewer-page");
    EXPECT_EQ(int(pages.size()), viewer->pageCount()) << "one page a reaction";
    // The first page stands at 0, so three pages end at minus two page widths.
    EXPECT_EQ(pages.back(), -ReactionViewerScene::kPage * float(viewer->pageCount() - 1));
    EXPECT_EQ(pageThrough(viewer->getTable(), kLeft, "reaction-viewer-back").back(), 0);
    press(kReactionViewerClose);
    ASSERT_TRUE(stepUntil([&] { return book->getViewer() == nullptr; }, 2));
    press(kBookClose);
    EXPECT_TRUE(stepUntil([&] { return homeIdle(); }, 2)) << "home again";
}

}  // namespace
