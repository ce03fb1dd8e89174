// The invite campaign through the screen and the real service: a friend's id
// is redeemed by the service in one request, which gives this player 30 gold
// coins and the id's owner a present, once; one's own id, an unknown id, a
// used-up id and every refusal at the screen's requests are told in the
// player's words and grant nothing.
#include "ClaimFixture.h"
#include "data/player/UserParameter.h"
#include "scenes/home/CampaignScene.h"

namespace link_test {
namespace {

// An id serves one friend, so that a test can use it up.
constexpr const char* kInviteSeed = R"({
  "app_state": {"status_code": "0", "message": "", "is_open_campaign": true, "maintenance": false},
  "invite_campaign": {"max_uses": 1}
})";

class InviteCampaignTest : public ClaimFixture {
protected:
    std::string seed() const override { return kInviteSeed; }

    // The friend's account on device "a", with its invite id; this player's on "b".
    void twoAccounts() {
        registerAccount();
        friendId = key(Manager::kInviteIdKey);
        ASSERT_FALSE(friendId.empty());
        useDevice("b");
        registerAccount();
    }
    CampaignScene* openScreen() {
        CampaignScene* screen = CampaignScene::create(nullptr);
        scene->addChild(screen);
        stepFrames(30);
        return screen;
    }
    // Types `id` and presses decide.
    void decide(CampaignScene& screen, const std::string& id) {
        stepUntil([&] { return !client().getIsConnect() && !screen.getMessageWindow(); });
        screen.getInputBox()->setEnabled(true);
        screen.getInputBox()->setText(id);
        tap(160, 284 - 5);
    }
    // ... and answers what the screen said.
    std::string enter(CampaignScene& screen, const std::string& id) {
        decide(screen, id);
        return answerMessage([&] { return screen.getMessageWindow(); });
    }
    long redemptions() { return serviceCount("SELECT COUNT(*) FROM redemptions WHERE use_number IS NOT NULL"); }

    std::string friendId;
};

TEST_F(InviteCampaignTest, AFriendsIdRewardsBothSidesOnce) {
    twoAccounts();
    const std::string ownId = key(Manager::kInviteIdKey);
    CampaignScene* screen = openScreen();
    EXPECT_EQ(screen->getOwnId(), ownId);
    const int gold = user().getGoldCoin();

    EXPECT_EQ(enter(*screen, ownId), CampaignScene::kOwnIdText);
    EXPECT_EQ(enter(*screen, friendId), CampaignScene::kGrantedText);
    EXPECT_EQ(user().getGoldCoin(), gold + CampaignScene::kInviteeGold);
    EXPECT_EQ(user().getInviteCnt(), 1);
    EXPECT_TRUE(Claims::pending().empty());
    EXPECT_EQ(screen->getInputBox()->getText(), CampaignScene::kEnteredText);
    // The decide button has gone: nothing more is sent.
    EXPECT_EQ(enter(*screen, friendId), "");
    EXPECT_EQ(user().getGoldCoin(), gold + CampaignScene::kInviteeGold);
    screen->removeFromParent();
    // Saved on the device and on the service; reopened, the screen is done.
    kill();
    EXPECT_EQ(user().getInviteCnt(), 1);
    ASSERT_TRUE(runs(4, [&] { return client().connect_load_user_data(); }));
    EXPECT_EQ(user().getGoldCoin(), gold + CampaignScene::kInviteeGold);
    screen = openScreen();
    EXPECT_EQ(screen->getMenu()->getChildByTag(3), nullptr);
    screen->removeFromParent();

    // The friend finds the service's present in their box.
    restart();
    useDevice("a");
    ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    ASSERT_TRUE(runs(12, [&] { return client().connect_load_presentDatas(); }));
    EXPECT_NE(answers.back().find("招待キャンペーン1人目報酬"), std::string::npos) << answers.back();
    EXPECT_EQ(redemptions(), 1);
}

TEST_F(InviteCampaignTest, ARefusalAtEachRequestIsToldAndGrantsNothing) {
    struct Case {
        const char* name;
        bool unknownId;                   // else the friend's
        std::function<void()> before;     // before the decide button
        const char* downAt;               // a request the service is down for once
        std::function<void()> whileDown;  // while its window is up
        const char* said;
        bool granted;
        long redemptions;  // of the friend's id, this player's and others'
    };
    auto lose = [] { forgetSession(); };
    const Case cases[] = {
        {"an unknown id (10)", true, nullptr, nullptr, nullptr, CampaignScene::kInvalidText, false, 0},
        {"too many tries (10)", false,
         [&] { service().injectFault("search_compaignID", {backend::Fault::Kind::TooMany}, 1); }, nullptr, nullptr,
         Manager::kTooManyTriesText, false, 0},
        {"no session (10)", false, lose, nullptr, nullptr, Manager::kSignedOutText, false, 0},
        {"used up before (11)", false, [&] { EXPECT_TRUE(OtherPlayer(service().port()).redeemInvite(friendId)); },
         nullptr, nullptr, CampaignScene::kUsedUpText, false, 1},
        {"the last use taken meanwhile (11)", false, nullptr, "save_campaignID",
         [&] { EXPECT_TRUE(OtherPlayer(service().port()).redeemInvite(friendId)); }, CampaignScene::kUsedUpText, false,
         1},
        {"no session (11)", false, nullptr, "save_campaignID", lose, Manager::kSignedOutText, false, 0},
        // Granted and saved on the device: the service gets it at the next save.
        {"no session (3)", false, nullptr, "save_userData", lose, CampaignScene::kGrantedText, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartEverything();
        twoAccounts();
        CampaignScene* screen = openScreen();
        const int gold = user().getGoldCoin();
        if (c.before) c.before();
        if (c.downAt) downOnce(c.downAt);
        decide(*screen, c.unknownId ? "99999999" : friendId);
        if (c.downAt) retryAfter(c.whileDown);
        EXPECT_EQ(answerMessage([&] { return screen->getMessageWindow(); }), c.said);
        expectIdle();
        EXPECT_EQ(user().getGoldCoin(), gold + (c.granted ? CampaignScene::kInviteeGold : 0));
        EXPECT_EQ(user().getInviteCnt(), c.granted ? 1 : 0);
        EXPECT_TRUE(Claims::pending().empty()) << "a refused claim is dropped";
        EXPECT_EQ(redemptions(), c.redemptions);
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        EXPECT_EQ(user().getGoldCoin(), gold + (c.granted ? CampaignScene::kInviteeGold : 0)) << "as saved";
        // Refused, the decide button stays for another try.
        EXPECT_EQ(screen->getMenu()->getChildByTag(3)->isVisible(), !c.granted);
        screen->removeFromParent();
    }
}

}  // namespace
}  // namespace link_test
