// The present box: each claim is kept on the device and sent under its own
// request id before anything is granted, the present that the service's
// answer names is granted in the set that ends the claim, the player's data
// is saved after the grants, and the window sums up what came. A refusal at
// any request grants nothing more, takes the overlay down and is told; a
// grant that cannot be saved is not made, and its claim is sent again.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "data/master/PresentInfo.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Claims.h"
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
constexpr float kOkX = 160, kOkY = 210;              // of the summary
constexpr float kNoticeOkX = 160, kNoticeOkY = 240;  // of a message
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

    PresentBoxScene* open(const std::string& answerList) {
        auto* box = PresentBoxScene::create([this] { ++closed; });
        scene->addChild(box);
        EXPECT_TRUE(stepUntilRequest(Z::load_present_datas, 2));
        answer(Z::load_present_datas, answerList);
        stepFrames(60);  // slid in, the busy window gone
        return box;
    }
    // Answers the next request, which must be `request`. No frame goes by
    // after it: the next request of a chain, without a JVM, would fail on it.
    void next(int request, const std::string& json) {
        ASSERT_TRUE(stepUntilRequest(request, 3)) << "request " << request;
        answer(request, json);
    }
    static std::string shownText(hz::Node& node) {
        std::string shown;
        node.walkInDrawingOrder([&](hz::Node& each, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&each))
                if (label->getString().find("受け取りました") != std::string::npos) shown = label->getString();
        });
        return shown;
    }
    // The service refuses the request in flight, which must be `request`.
    void refuse(int request, const char* code = "409") {
        ASSERT_TRUE(stepUntilRequest(request, 3)) << "request " << request;
        backend()->setErrorStatus(code, "refused", "");
    }
    // The text of the open message, once it stands open; then its OK.
    std::string takeNotice(PresentBoxScene& box) {
        if (!pumpUntil([&] { return box.getNotice() && box.getNotice()->isTapAllowed(); }, 60)) return "";
        std::string said;
        box.getNotice()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
        });
        tap(kNoticeOkX, kNoticeOkY);
        pumpUntil([&] { return !box.getNotice() || !box.getNotice()->isTapAllowed(); }, 30);
        stepFrames(10);
        return said;
    }
    // Closes the summary once it stands open.
    void takeSummary(PresentBoxScene& box) {
        ASSERT_TRUE(pumpUntil([&] { return box.getMessageWindow() != nullptr; }, 30));
        stepFrames(10);
        tap(kOkX, kOkY);
        stepFrames(20);
        ASSERT_EQ(box.getMessageWindow(), nullptr);
    }
    // The overlay is down and the box closes.
    void closes(PresentBoxScene& box) {
        stepFrames(30);  // slid in
        EXPECT_FALSE(backend()->getIsConnect());
        EXPECT_EQ(backend()->getChildByTag(Z::kDimLayerTag), nullptr);
        const int before = closed;
        tap(kCloseX, kCloseY);
        EXPECT_EQ(closed, before + 1);
        box.removeFromParent();
    }
    // Every save set fails from now on (a folder where the journal goes).
    void savesFail(bool fail) {
        std::filesystem::remove_all(writable / "ujournal");
        if (fail) std::filesystem::create_directories(writable / "ujournal" / "inside");
    }
    // A block whose file was not read: the player's data cannot go to the service.
    static void blockNotRead() {
        ASSERT_TRUE(SaveFiles::write("uba", "garbage"));
        Global::getInstance()->localLoad_user_bondAlbums();
        ASSERT_FALSE(Global::getInstance()->isBlockWritable(SaveBlock::uba));
    }
    static std::vector<bool> received(const PresentBoxScene& box) {
        std::vector<bool> flags;
        for (PresentInfo* each : box.getPresents()) flags.push_back(each->getIsReceived());
        return flags;
    }

    hz::Scene* scene = nullptr;
    int closed = 0;
};

TEST_F(PresentBoxTest, ReceiveAllClaimsEachInOrderThenSavesOnce) {
    const int gold = user().getGoldCoin(), silver = user().getSilverCoin();
    // The last two cannot be granted: an item the master data lacks, a kind
    // the box does not know.
    PresentBoxScene* box = open("[" + present(1, 1, 0, 100) + "," + present(2, 2, 0, 500) + "," + present(3, 4, 1, 2) +
                                "," + present(4, 4, 99999, 1) + "," + present(5, 7, 0, 1) + "]");
    ASSERT_EQ(box->getPresents().size(), 5u);
    tapToRequest(kReceiveAllX, kReceiveAllY);
    // The service's answer decides what is granted: the second present holds
    // 600 silver coins by now.
    const char* answers[] = {R"({"object_id":"p1"})", R"({"object_id":"p2","item_type":2,"item_id":0,"number":600})",
                             R"({"object_id":"p3","item_type":4,"item_id":1,"number":2})"};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(user().getGoldCoin(), gold + (n > 0 ? 100 : 0)) << "granted only once answered";
        ASSERT_TRUE(stepUntilRequest(Z::save_present_data, 3));
        // Sent under the claim kept for it.
        const std::vector<Claim> kept = Claims::pending(PresentClaim::kKind);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].args.at("object_id").get<std::string>(), fmt::format("p{}", n + 1));
        EXPECT_EQ(backend()->getRequestId(), kept[0].id);
        next(Z::save_present_data, answers[n]);
    }
    EXPECT_TRUE(Claims::pending().empty()) << "each claim ended with its grant";
    EXPECT_EQ(received(*box), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(user().getGoldCoin(), gold + 100);
    EXPECT_EQ(user().getSilverCoin(), silver + 600);
    ASSERT_NE(user().searchUserItem(1), nullptr);
    EXPECT_EQ(user().searchUserItem(1)->getNumber(), 2);
    EXPECT_EQ(shownText(*box), "") << "no window before the data is saved";

    next(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return box->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*box), "ゴールドコイン100枚\nシルバーコイン600枚\nアイテム2個\nを受け取りました！");
    EXPECT_FALSE(box->getReceiveAllButton()->isEnabled());
    // Saved on the device with the ends of their claims.
    Global::getInstance()->loadUserData();
    EXPECT_EQ(user().getGoldCoin(), gold + 100);

    tap(kCloseX, kCloseY);
    stepFrames(10);
    EXPECT_EQ(closed, 0) << "the box stays while its window is open";
    tap(kOkX, kOkY);
    stepFrames(30);
    EXPECT_EQ(box->getMessageWindow(), nullptr);
    EXPECT_EQ(box->getNotice(), nullptr) << "nothing else to tell";
    closes(*box);
}

TEST_F(PresentBoxTest, OneClaimRaisesAnOwnedItemAndLeavesReceiveAllWithNothing) {
    UserItem* owned = UserItem::create();
    owned->setItemID(1);
    owned->setNumber(5);
    user().addUserItem(owned);
    // The answer may list a present already received: it counts as pending.
    PresentBoxScene* box = open("[" + present(1, 4, 1, 3) + "," + present(2, 1, 0, 10, true) + "]");
    tapToRequest(kFirstReceiveX, kFirstReceiveY);
    next(Z::save_present_data, R"({"object_id":"p1"})");
    next(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return box->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*box), "アイテム3個\nを受け取りました！");
    EXPECT_EQ(owned->getNumber(), 8);
    takeSummary(*box);

    ASSERT_TRUE(box->getReceiveAllButton()->isEnabled());
    tap(kReceiveAllX, kReceiveAllY);
    stepFrames(3);
    EXPECT_FALSE(backend()->getIsConnect()) << "nothing to report";
    EXPECT_EQ(box->getMessageWindow(), nullptr);
    EXPECT_FALSE(box->getReceiveAllButton()->isEnabled());
}

TEST_F(PresentBoxTest, NoPresentsSaysSoAndTheBoxStays) {
    PresentBoxScene* box = open("[]");
    EXPECT_FALSE(box->getReceiveAllButton()->isEnabled());
    tap(kCloseX, kCloseY);
    EXPECT_EQ(closed, 0) << "the box stays while its notice is open";
    EXPECT_EQ(takeNotice(*box), PresentBoxScene::kNothingText);
    closes(*box);
}

// The service refused a claim (the present is gone, or another device that
// listed it took it): nothing is granted for it, it leaves the box, and the
// others go on.
TEST_F(PresentBoxTest, ARefusedPresentIsGrantedNothingAndLeavesTheBox) {
    const int gold = user().getGoldCoin(), silver = user().getSilverCoin();
    PresentBoxScene* box = open("[" + present(1, 1, 0, 100) + "," + present(2, 2, 0, 500) + "]");
    tapToRequest(kReceiveAllX, kReceiveAllY);
    refuse(Z::save_present_data);
    EXPECT_EQ(user().getGoldCoin(), gold) << "a refused present is granted nothing";
    EXPECT_EQ(box->getPresents().size(), 1u);
    next(Z::save_present_data, R"({"object_id":"p2"})");
    next(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    ASSERT_TRUE(pumpUntil([&] { return box->getMessageWindow() != nullptr; }, 30));
    EXPECT_EQ(shownText(*box), "シルバーコイン500枚\nを受け取りました！");
    takeSummary(*box);
    EXPECT_EQ(takeNotice(*box), PresentBoxScene::kRefusedText);
    EXPECT_EQ(user().getGoldCoin(), gold);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_TRUE(Claims::pending().empty());
    closes(*box);
}

// Refused at each of its requests, or unable to send the player's data, the
// box takes the overlay down, says so, and can be closed.
TEST_F(PresentBoxTest, EveryRefusalIsToldAndLetsGo) {
    struct Case {
        int request;
        bool cannotStart;
        int goldAfter;  // of the present of 100
        const char* told;
    };
    const Case cases[] = {
        {Z::load_present_datas, false, 0, PresentBoxScene::kNotLoadedText},
        {Z::save_present_data, false, 0, PresentBoxScene::kRefusedText},
        {Z::save_user_data, false, 100, kServiceSaveLaterText},
        {Z::save_user_data, true, 100, kServiceSaveLaterText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request << (c.cannotStart ? " not started" : ""));
        Global::getInstance()->loadUserData();
        if (c.cannotStart) blockNotRead();
        const int gold = user().getGoldCoin();
        auto* box = PresentBoxScene::create([this] { ++closed; });
        scene->addChild(box);
        if (c.request == Z::load_present_datas) {
            refuse(Z::load_present_datas, "401");
            stepFrames(30);  // slid in
        } else {
            next(Z::load_present_datas, "[" + present(1, 1, 0, 100) + "]");
            stepFrames(60);
            tapToRequest(kFirstReceiveX, kFirstReceiveY);
            if (c.request == Z::save_present_data) {
                refuse(Z::save_present_data);
            } else {
                next(Z::save_present_data, R"({"object_id":"p1"})");
                if (!c.cannotStart) refuse(Z::save_user_data, "401");
                takeSummary(*box);
            }
        }
        EXPECT_EQ(takeNotice(*box), c.told);
        EXPECT_EQ(user().getGoldCoin(), gold + c.goldAfter);
        EXPECT_TRUE(Claims::pending().empty());
        closes(*box);
    }
}

// The grant could not be saved: nothing is granted, the player is told, and
// the claim, still kept, goes again under its own id.
TEST_F(PresentBoxTest, AGrantThatCannotBeSavedIsNotMadeAndItsClaimGoesAgain) {
    const int gold = user().getGoldCoin();
    PresentBoxScene* box = open("[" + present(1, 1, 0, 100) + "]");
    tapToRequest(kFirstReceiveX, kFirstReceiveY);
    ASSERT_TRUE(stepUntilRequest(Z::save_present_data, 3));
    const std::string id = backend()->getRequestId();
    savesFail(true);
    next(Z::save_present_data, R"({"object_id":"p1"})");
    EXPECT_FALSE(backend()->getIsConnect()) << "nothing granted, nothing to save on the service";
    EXPECT_EQ(takeNotice(*box), kRewardNotSavedText);
    EXPECT_EQ(user().getGoldCoin(), gold);
    EXPECT_EQ(received(*box), (std::vector<bool>{false}));

    savesFail(false);
    ASSERT_EQ(Claims::pending().size(), 1u);
    tapToRequest(kFirstReceiveX, kFirstReceiveY);
    ASSERT_TRUE(stepUntilRequest(Z::save_present_data, 3));
    EXPECT_EQ(backend()->getRequestId(), id) << "the same claim";
    next(Z::save_present_data, R"({"object_id":"p1"})");
    next(Z::save_user_data, R"({"udsk_doid":"data-0001"})");
    takeSummary(*box);
    EXPECT_EQ(user().getGoldCoin(), gold + 100);
    EXPECT_TRUE(Claims::pending().empty());
    closes(*box);
}

}  // namespace
