// The notice board over the real service: pictures in order, one that cannot
// be fetched skipped, pictures only from the service's host, and the
// no-notices window.
#include "LinkFixture.h"
#include "data/backend/GameNoticeManager.h"

namespace link_test {
namespace {

class NoticesTest : public LinkFixture {
protected:
    GameNoticeManager* openBoard() {
        board = GameNoticeManager::create([this] { ++closed; });
        scene->addChild(board, 1090000);
        board->connect();
        return board;
    }
    bool showsPicture() {
        return stepUntil([&] { return board->getChildByTag(GameNoticeManager::kPictureTag) != nullptr; });
    }
    void closePicture() {
        hz::Node* menu = board->getChildByTag(GameNoticeManager::kCloseMenuTag);
        ASSERT_TRUE(menu);
        hz::Node* picture = board->getChildByTag(GameNoticeManager::kPictureTag);
        stepFrames(2);
        pressButtonIn(*menu);
        EXPECT_NE(board->getChildByTag(GameNoticeManager::kPictureTag), picture);
    }
    bool showsNoNotices() {
        return stepUntil([&] {
            NoticeWindow* window = board->getNoNoticesWindow();
            return window && window->isTapAllowed();
        });
    }

    hz::Handle<GameNoticeManager> board;
    int closed = 0;
};

TEST_F(NoticesTest, PicturesShowInOrderAndOneThatFailsIsSkipped) {
    openBoard();
    ASSERT_TRUE(showsPicture());
    EXPECT_EQ(board->getUrls().size(), 3u);
    EXPECT_FALSE(client().getIsConnect());  // the overlay closed first
    // The next comes (the second failing, the third) while the first shows,
    // so that the close shows it at once.
    ASSERT_TRUE(stepUntil([&] { return board->hasNextAhead(); }));
    closePicture();
    EXPECT_NE(board->getChildByTag(GameNoticeManager::kPictureTag), nullptr);
    // The second picture cannot be shown: the third comes instead.
    ASSERT_TRUE(showsPicture());
    EXPECT_EQ(closed, 0);
    closePicture();
    stepFrames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(board->start());
}

TEST_F(NoticesTest, PicturesComeOnlyFromTheServicesHost) {
    NativeLauncher::setServiceOrigin("http://127.0.0.2:1");
    openBoard();
    ASSERT_TRUE(showsNoNotices());
    EXPECT_TRUE(board->getUrls().empty());
    pressButtonIn(*board->getNoNoticesWindow());
    EXPECT_TRUE(stepUntil([&] { return closed == 1; }, 60));
    EXPECT_FALSE(board->getNoNoticesWindow());
}

class NoNoticesTest : public NoticesTest {
protected:
    std::string seed() const override { return R"({"notices": []})"; }
};

TEST_F(NoNoticesTest, AnEmptyBoardSaysSo) {
    openBoard();
    ASSERT_TRUE(showsNoNotices());
    EXPECT_EQ(closed, 0);
}

}  // namespace
}  // namespace link_test
