// The shop: a confirmed purchase is paid, granted, counted and saved before
// the service is told; too few coins or a cancel change nothing.
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "data/master/StoreInfo.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "scenes/rewards/ItemPurchaseScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/PurchaseConfirmationScene.h"

namespace {

using startup_test::StartupFixture;
using Z = ZUZAzuvaveManager;

// Where things stand on a 568 point high screen.
constexpr float kFirstRowX = 180, kFirstRowY = 284 - 121.5f + 240 - 24;
constexpr float kYesX = 90, kCancelX = 230, kAnswerY = 263;
constexpr float kTicketTabX = 218, kTabY = 284 + 139.5f;
constexpr float kCloseX = 288, kCloseY = 284 + 206;

class ShopTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        Global::getInstance()->loadUserData();
        scene = runScene();
        scene->addChild(backend());
        shop = ItemPurchaseScene::create([this] { ++closed; }, 0);
        scene->addChild(shop);
        stepFrames(30);  // slid in
    }
    static UserParameter& user() { return *Global::getInstance()->getUserParam(); }
    // The first offer of the selected tab, confirmed or cancelled.
    StoreInfo* answerFirstOffer(float answerX) {
        StoreInfo* offer = shop->loadStoreLsit().at(0);
        tap(kFirstRowX, kFirstRowY);
        stepFrames(20);
        EXPECT_NE(shop->getDialog(), nullptr);
        if (PurchaseConfirmationScene* dialog = shop->getDialog()) {
            // The dialog covers the list, and says the price again.
            bool priced = false;
            const std::string price = "ゴールドコイン" + std::to_string(offer->getPrice()) + "枚";
            dialog->walkInDrawingOrder([&](hz::Node& node, int) {
                if (auto* label = dynamic_cast<hz::Label*>(&node))
                    priced = priced || label->getString().find(price) != std::string::npos;
            });
            EXPECT_TRUE(priced) << price;
        }
        tap(answerX, kAnswerY);
        stepFrames(2);
        EXPECT_EQ(shop->getDialog(), nullptr);
        return offer;
    }

    hz::Scene* scene = nullptr;
    ItemPurchaseScene* shop = nullptr;
    int closed = 0;
};

TEST_F(ShopTest, ExactlyThePriceBuysTheOfferAndSavesIt) {
    tap(kTicketTabX, kTabY);
    ASSERT_EQ(shop->getSelectedTab(), ItemPurchaseScene::kTickets);
    const hz::Handle<StoreInfo> offer = shop->loadStoreLsit().at(0);
    user().setChargeGoldCoin(0);
    user().setGoldCoin(offer->getPrice());
    user().setUserTicket(12);
    MissionManager* missions = user().getMissionManager();
    ASSERT_NE(missions, nullptr);
    const int spent = missions->getGoldCoinUseTotal();

    answerFirstOffer(kYesX);
    EXPECT_EQ(user().getAllGoldCoin(), 0);
    EXPECT_EQ(user().getUserTicket(), 12 + offer->getValue()) << "tickets bought are not capped";
    EXPECT_EQ(missions->getGoldCoinUseTotal(), spent + offer->getPrice());
    ASSERT_TRUE(stepUntilRequest(Z::save_user_data, 3));
    EXPECT_EQ(shop->getNotice(), nullptr) << "the notice waits for the service";
    answer(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return shop->getNotice() != nullptr; }, 30));
    tap(kCloseX, kCloseY);
    stepFrames(2);
    EXPECT_EQ(closed, 0) << "the shop stays while its notice is open";
}

TEST_F(ShopTest, TooFewCoinsOrACancelChangeNothing) {
    const int price = shop->loadStoreLsit().at(0)->getPrice();
    user().setChargeGoldCoin(0);
    user().setGoldCoin(price - 1);
    const int silver = user().getSilverCoin();
    answerFirstOffer(kYesX);
    EXPECT_EQ(user().getGoldCoin(), price - 1);
    EXPECT_EQ(user().getSilverCoin(), silver);
    EXPECT_FALSE(backend()->getIsConnect());
    EXPECT_NE(shop->getNotice(), nullptr);
    stepFrames(10);
    tap(160, 240);  // the notice's OK
    stepFrames(20);
    ASSERT_EQ(shop->getNotice(), nullptr);

    user().setGoldCoin(price);
    tap(kFirstRowX, kFirstRowY);
    stepFrames(20);
    tap(kTicketTabX, kTabY);
    EXPECT_EQ(shop->getSelectedTab(), ItemPurchaseScene::kSilverCoins) << "no tab change under the dialog";
    tap(kCancelX, kAnswerY);
    stepFrames(2);
    EXPECT_EQ(shop->getDialog(), nullptr);
    EXPECT_TRUE(shop->getList()->isTouchable());
    EXPECT_EQ(user().getGoldCoin(), price);
    EXPECT_EQ(user().getSilverCoin(), silver);
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 1);
}

}  // namespace
