// The gacha by touch: a ten-draw confirmed, its save not answered by the
// service, the reveal skipped to the grid and the list usable again, with
// the price paid once and the cards granted; the list hidden under the
// reveal and shown again after it.
#include <gtest/gtest.h>

#include "TeamFixture.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/CharacterUserParameter.h"
#include "team/gacha/GatshaActionManager.h"
#include "team/gacha/GatshaScene.h"
#include "ui/InfoTable.h"

namespace {

using team_test::TeamFixture;

constexpr float kYesX = 90, kAnswerY = 263;
constexpr float kGoOnX = 160, kGoOnY = 284 - 150;
constexpr float kSkipX = 276, kSkipY = 568 - 16;
constexpr float kResultCloseX = 79.5f, kResultCloseY = 46;

class GachaScreenTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        if (IsSkipped()) return;
        scene = runScene();
        scene->addChild(backend());
        list = GatshaScene::create([this] { ++closed; });
        scene->addChild(list);
        stepFrames(40);
    }
    // The first banner with a ten-draw for `coin`, and the index of that button.
    std::pair<GatshaInfo*, int> tenDraw(int coin) {
        for (GatshaInfo* banner : list->getBanners())
            for (int b = 0; b < 2; ++b) {
                const auto button = b == 0 ? banner->getBtn1Info() : banner->getBtn2Info();
                if ((button.coin_type == 2) == (coin == 2) && button.coin_type != 0 && button.drop_cnt == 10)
                    return {banner, b};
            }
        return {nullptr, 0};
    }
    hz::Scene* scene = nullptr;
    GatshaScene* list = nullptr;
    int closed = 0;
};

TEST_F(GachaScreenTest, ATenDrawIsPaidOnceRevealedAndLeavesTheListUsable) {
    for (int coin : {1, 2}) {
        SCOPED_TRACE(coin);
        auto [banner, index] = tenDraw(coin);
        ASSERT_NE(banner, nullptr);
        const auto button = index == 0 ? banner->getBtn1Info() : banner->getBtn2Info();
        user().setSilverCoin(button.play_number);
        user().setGoldCoin(button.play_number);
        user().setChargeGoldCoin(0);
        const std::size_t cards = user().getUserCharacters().size();
        list->btnAction_gatshaAction(banner, index);
        stepFrames(20);
        tap(kYesX, kAnswerY);
        ASSERT_NE(list->getPlay(), nullptr);
        int converted = 0;
        for (CharacterUserParameter* card : list->getPlay()->getGranted().converted)
            converted += CharacterUserParameter::getChangeSilverCoinValue(card->getChParam());
        EXPECT_EQ(coin == 2 ? user().getAllGoldCoin() : user().getSilverCoin() - converted, 0) << "paid once";
        EXPECT_EQ(list->getPlay()->getResults().size(), 10u);
        EXPECT_GT(user().getUserCharacters().size(), cards);
        // The service cannot be reached: the player goes on without it.
        ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 60));
        stepFrames(10);
        tap(kGoOnX, kGoOnY);
        ASSERT_TRUE(pumpUntil([&] { return list->getPlay()->getRevealIndex() > 0; }, 600)) << "the reveal began";
        // The reveal covers the screen: the list is not drawn below it, the
        // service's node (whose window stands over everything) still is.
        EXPECT_FALSE(list->getTable()->isVisibleInTree());
        EXPECT_TRUE(backend()->isVisibleInTree());
        stepFrames(80);
        tap(kSkipX, kSkipY);
        // Notices of limit breaks, if any, each closed by its OK.
        for (int i = 0; i < 20 && list->getPlay() && !list->getPlay()->getButtonMenu(); ++i) {
            stepFrames(40);
            tap(160, 284 - 150);
        }
        stepFrames(30);
        tap(kResultCloseX, kResultCloseY);
        ASSERT_TRUE(pumpUntil([&] { return list->getPlay() == nullptr; }, 60));
        EXPECT_TRUE(list->isIdle());
        EXPECT_TRUE(list->getTable()->isVisibleInTree()) << "shown again once the play is over";
    }
    reloadFromFiles();
    EXPECT_EQ(user().getAllGoldCoin(), 0);
}

}  // namespace
