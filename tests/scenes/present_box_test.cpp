// The present box: a claim is reported to the service before it is granted,
// the player's data is saved after the grants, and the window sums up what
// came. Presents the device cannot grant stay in the box.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "data/master/PresentInfo.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "input/Menu.h"
#include "scenes/rewards/PresentBoxScene.h"
#include "text/Label.h"

namespace {

using startup_test::StartupFixture;
using Z = ZUZAzuvaveManager;

// Where the buttons stand on a 568 point high screen.
constexpr float kReceiveAllX = 160, kReceiveAllY = 284 - 170;
constexpr float kFirstReceiveX = 232, kFirstReceiveY = 284 - 104 + 256 - 64 + 18;
constexpr float kOkX = 160, kOkY = 210;
constexpr float kCloseX = 298, kCloseY = 284 + 206;

std::string present(int n, int type, int itemId, int number, bool received = false) {
    return fmt::format(R"({{"object_id":"p{}","user_data_id":"data-0001","item_type":{},"item_id":{},"number":{},)"
                       R"("isReceived":{},"message":"プレゼント{}"}})",
                       n, type, itemId, number, received ? "true" : "false", n);
}

class PresentBoxTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        hz::KeyValueStore::get().setStringForKey(Z::kDataObjectIdKey, "data-0001");
        Global::getInstance()->loadUserData();
        scene = runScene();
        scene->addChild(backend());
        user().getUserItems().clear();
    }
    static UserParameter& user() { return *Global::getInstance()->getUserParam(); }

    PresentBoxScene* open(const std::string& answerList) {
        auto* box = PresentBoxScene::create([this] { ++closed; });
        scene->addChild(box);
        EXPECT_TRUE(stepUntilRequest(Z::load_present_datas, 2));
        answer(Z::load_present_datas, answerList);
        stepFrames(60);  // slid in, the busy window gone
        return box;
    }
    // Answers the next request, which must be `request`.
    void next(int request, const std::string& json) {
        ASSERT_TRUE(stepUntilRequest(request, 3)) << "request " << request;
        answer(request, json);
        stepFrames(1);
    }
    static std::string shownText(hz::Node& node) {
        std::string shown;
        node.walkInDrawingOrder([&](hz::Node& each, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&each))
                if (label->getString().find("受け取りました") != std::string::npos) shown = label->getString();
        });
        return shown;
    }
    static std::vector<bool> received(const PresentBoxScene& box) {
        std::vector<bool> flags;
        for (PresentInfo* each : box.getPresents()) flags.push_back(each->getIsReceived());
        return flags;
    }

    hz::Scene* scene = nullptr;
    int closed = 0;
};

TEST_F(PresentBoxTest, ReceiveAllReportsEachInOrderThenSavesOnce) {
    const int gold = user().getGoldCoin(), silver = user().getSilverCoin();
    // The last two cannot be granted: an item the master data lacks, a kind
    // the box does not know.
    PresentBoxScene* box = open("[" + present(1, 1, 0, 100) + "," + present(2, 2, 0, 500) + "," + present(3, 4, 1, 2) +
                                "," + present(4, 4, 99999, 1) + "," + present(5, 7, 0, 1) + "]");
    ASSERT_EQ(box->getPresents().size(), 5u);
    tap(kReceiveAllX, kReceiveAllY);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(user().getGoldCoin(), gold + (n > 0 ? 100 : 0)) << "granted only once reported";
        next(Z::save_present_data, fmt::format(R"({{"object_id":"p{}"}})", n + 1));
    }
    EXPECT_EQ(received(*box), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(user().getGoldCoin(), gold + 100);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    ASSERT_NE(user().searchUserItem(1), nullptr);
    EXPECT_EQ(user().searchUserItem(1)->getNumber(), 2);
    EXPECT_EQ(shownText(*box), "") << "no window before the data is saved";

    next(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return box->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*box), "ゴールドコイン100枚\nシルバーコイン500枚\nアイテム2個\nを受け取りました！");
    EXPECT_FALSE(box->getReceiveAllButton()->isEnabled());

    tap(kCloseX, kCloseY);
    stepFrames(10);
    EXPECT_EQ(closed, 0) << "the box stays while its window is open";
    tap(kOkX, kOkY);
    stepFrames(30);
    EXPECT_EQ(box->getMessageWindow(), nullptr);
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 1);
}

TEST_F(PresentBoxTest, OneClaimRaisesAnOwnedItemAndLeavesReceiveAllWithNothing) {
    UserItem* owned = UserItem::create();
    owned->setItemID(1);
    owned->setNumber(5);
    user().addUserItem(owned);
    // The answer may list a present already received: it counts as pending.
    PresentBoxScene* box = open("[" + present(1, 4, 1, 3) + "," + present(2, 1, 0, 10, true) + "]");
    tap(kFirstReceiveX, kFirstReceiveY);
    next(Z::save_present_data, R"({"object_id":"p1"})");
    next(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return box->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*box), "アイテム3個\nを受け取りました！");
    EXPECT_EQ(owned->getNumber(), 8);
    stepFrames(10);  // opened
    tap(kOkX, kOkY);
    stepFrames(30);

    ASSERT_TRUE(box->getReceiveAllButton()->isEnabled());
    tap(kReceiveAllX, kReceiveAllY);
    stepFrames(3);
    EXPECT_FALSE(backend()->getIsConnect()) << "nothing to report";
    EXPECT_EQ(box->getMessageWindow(), nullptr);
    EXPECT_FALSE(box->getReceiveAllButton()->isEnabled());
}

TEST_F(PresentBoxTest, NoPresentsSaysSoAndTheBoxStays) {
    PresentBoxScene* box = open("[]");
    bool said = false;
    box->walkInDrawingOrder([&](hz::Node& node, int) {
        if (auto* label = dynamic_cast<hz::Label*>(&node))
            said |= label->getString() == "受け取れるプレゼントは\n届いていません。";
    });
    EXPECT_TRUE(said);
    EXPECT_FALSE(box->getReceiveAllButton()->isEnabled());
    tap(kOkX, 284 - 120 + 30);  // the notice's OK
    stepFrames(10);
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 1);
}

}  // namespace
