// The shop: a confirmed purchase is paid, granted, counted and saved as one
// set before the service is told; too few coins, a cancel or a set that
// cannot be saved change nothing. A refused save, or one that cannot start,
// is told after the purchase.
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
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"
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
        loadPlayer();
        scene = runScene();
        scene->addChild(backend());
        shop = ItemPurchaseScene::create([this] { ++closed; }, 0);
        scene->addChild(shop);
        stepFrames(30);  // slid in
    }
    // The first offer of the selected tab, confirmed or cancelled; no frame
    // goes by after the answer, which may start a request.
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
        tapToRequest(answerX, kAnswerY);
        EXPECT_EQ(shop->getDialog(), nullptr);
        return offer;
    }
    // The texts of the notices told one after another, each closed with its OK.
    std::vector<std::string> takeNotices() {
        std::vector<std::string> told;
        auto open = [&] { return shop->getNotice() && shop->getNotice()->isTapAllowed(); };
        for (int frame = 0; frame < 30 && !open(); ++frame) stepFrames(1);
        while (open()) {
            std::string said;
            shop->getNotice()->walkInDrawingOrder([&](hz::Node& node, int) {
                if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
            });
            told.push_back(said);
            NoticeWindow* closing = shop->getNotice();
            tap(160, 240);  // its OK
            for (int frame = 0; frame < 30 && shop->getNotice() == closing; ++frame) stepFrames(1);
            for (int frame = 0; frame < 30 && !open(); ++frame) stepFrames(1);
        }
        return told;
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
    ASSERT_TRUE(stepUntilRequest(Z::save_user_data, 1));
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
    EXPECT_EQ(takeNotices(), std::vector<std::string>{ItemPurchaseScene::kTooFewCoinsText});

    user().setGoldCoin(price);
    tap(kFirstRowX, kFirstRowY);
    stepFrames(20);
    tap(kTicketTabX, kTabY);
    EXPECT_EQ(shop->getSelectedTab(), ItemPurchaseScene::kSilverCoins) << "no tab change under the dialog";
    tapToRequest(kCancelX, kAnswerY);
    stepFrames(2);
    EXPECT_EQ(shop->getDialog(), nullptr);
    EXPECT_TRUE(shop->getList()->isTouchable());
    EXPECT_EQ(user().getGoldCoin(), price);
    EXPECT_EQ(user().getSilverCoin(), silver);
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 1);
}

// Refused by the service or not sent, a purchase stands, saved on the device,
// and the player hears that the service was not told; saved nowhere, nothing
// is paid or granted.
TEST_F(ShopTest, EveryFailureOfItsSavesIsTold) {
    struct Case {
        const char* what;
        bool bought;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"refused", true, {ItemPurchaseScene::kBoughtText, kServiceSaveLaterText}},
        {"not sent", true, {ItemPurchaseScene::kBoughtText, kServiceSaveLaterText}},
        {"not saved", false, {ItemPurchaseScene::kNotSavedText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        Global::getInstance()->loadUserData();
        const int price = shop->loadStoreLsit().at(0)->getPrice(), value = shop->loadStoreLsit().at(0)->getValue();
        user().setChargeGoldCoin(0);
        user().setGoldCoin(price);
        ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
        const int silver = user().getSilverCoin();
        const int spent = user().getMissionManager()->getGoldCoinUseTotal();
        if (what == "not sent") {
            ASSERT_TRUE(SaveFiles::write("uba", "garbage"));  // a block whose file was not read
            Global::getInstance()->localLoad_user_bondAlbums();
        }
        if (what == "not saved") {
            std::filesystem::remove(writable / "ujournal");
            std::filesystem::create_directories(writable / "ujournal" / "x");
        }
        answerFirstOffer(kYesX);
        if (what == "refused") {
            ASSERT_TRUE(stepUntilRequest(Z::save_user_data, 1));
            backend()->setErrorStatus("401", "refused", "");
        }
        EXPECT_EQ(takeNotices(), c.told);
        EXPECT_EQ(user().getGoldCoin(), c.bought ? 0 : price);
        EXPECT_EQ(user().getSilverCoin(), silver + (c.bought ? value : 0));
        EXPECT_EQ(user().getMissionManager()->getGoldCoinUseTotal(), spent + (c.bought ? price : 0));
        EXPECT_FALSE(backend()->getIsConnect());
        std::filesystem::remove_all(writable / "ujournal");
        ASSERT_TRUE(SaveFiles::write("uba", ""));
    }
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 1);
}

}  // namespace
