// Serial codes through the screen and the real service: a code the player may
// redeem is granted once, after the service marked it used, and saved on the
// device and then on the service; a refusal at any of the screen's requests
// is told in the player's words and grants nothing (or, once the grant is
// saved, takes nothing back).
#include "ClaimFixture.h"
#include "data/player/UserParameter.h"
#include "scenes/options/SerialInputScene.h"

namespace link_test {
namespace {

constexpr const char* kSerialSeed = R"({
  "app_state": {"status_code": "0", "message": "", "is_open_campaign": true, "maintenance": false},
  "serial_codes": [{"key": "HIBA2026", "serial_type": 1, "reward_type": 2, "reward_item_id": 0,
                    "reward_number": 500, "max_uses": 0},
                   {"key": "HIBAKIND", "serial_type": 1, "reward_type": 2, "reward_item_id": 0,
                    "reward_number": 700, "max_uses": 0},
                   {"key": "LASTONE1", "serial_type": 0, "reward_type": 2, "reward_item_id": 0,
                    "reward_number": 300, "max_uses": 1}]
})";

class SerialCodesTest : public ClaimFixture {
protected:
    std::string seed() const override { return kSerialSeed; }

    SerialInputScene* openScreen() {
        SerialInputScene* screen = SerialInputScene::create(nullptr);
        scene->addChild(screen);
        stepFrames(30);
        return screen;
    }
    // Types `code` and presses the decide button.
    void decide(SerialInputScene& screen, const std::string& code) {
        stepUntil([&] { return !client().getIsConnect(); });  // the last request has let go
        screen.getCodeBox()->setText(code);
        tap(160, 284 - 100);
    }
    // ... and answers what the screen said.
    std::string redeem(SerialInputScene& screen, const std::string& code) {
        decide(screen, code);
        return answerMessage([&] { return screen.getMessageWindow(); });
    }
};

TEST_F(SerialCodesTest, ACodeIsRedeemedOncePerKind) {
    registerAccount();
    SerialInputScene* screen = openScreen();
    const int silver = user().getSilverCoin();

    EXPECT_EQ(redeem(*screen, "HIBA2026"), SerialInputScene::kGrantedText);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_TRUE(user().searchReceiptSerialTypes(1));
    EXPECT_TRUE(Claims::pending().empty());
    // The service no longer offers it to this player, and another code of its
    // kind is received already.
    EXPECT_EQ(redeem(*screen, "HIBA2026"), SerialInputScene::kUsedText);
    EXPECT_EQ(redeem(*screen, "HIBAKIND"), SerialInputScene::kUsedText);
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM serial_redemptions"), 1);

    // The grant was saved on the device, and the service's copy has it too.
    screen->removeFromParent();
    kill();
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    ASSERT_TRUE(runs(4, [&] { return client().connect_load_user_data(); }));
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
}

// The device checks the kinds it has received on its own: a code of a kind
// already received is refused before it is claimed.
TEST_F(SerialCodesTest, AKindReceivedIsRefusedOnTheDevice) {
    registerAccount();
    user().addReceiptSerialType(1);
    SerialInputScene* screen = openScreen();
    const int silver = user().getSilverCoin();
    EXPECT_EQ(redeem(*screen, "HIBAKIND"), SerialInputScene::kReceivedText);
    EXPECT_EQ(user().getSilverCoin(), silver);
    EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM serial_redemptions"), 0);
    EXPECT_TRUE(Claims::pending().empty());
}

TEST_F(SerialCodesTest, ARefusalAtEachRequestIsToldAndGrantsNothing) {
    struct Case {
        const char* name;
        const char* code;
        std::function<void()> before;     // before the decide button
        const char* downAt;               // a request the service is down for once
        std::function<void()> whileDown;  // while its window is up
        const char* said;
        int granted;  // silver coins
    };
    auto lose = [] { forgetSession(); };
    const Case cases[] = {
        {"an unknown code (8)", "NOSUCHCODE", nullptr, nullptr, nullptr, SerialInputScene::kInvalidText, 0},
        {"too many tries (8)", "HIBA2026",
         [&] { service().injectFault("search_serialCode", {backend::Fault::Kind::TooMany}, 1); }, nullptr, nullptr,
         Manager::kTooManyTriesText, 0},
        {"no session (8)", "HIBA2026", lose, nullptr, nullptr, Manager::kSignedOutText, 0},
        {"the last use taken meanwhile (9)", "LASTONE1", nullptr, "save_serialCode",
         [&] { EXPECT_TRUE(OtherPlayer(service().port()).redeemCode("LASTONE1")); }, SerialInputScene::kUsedText, 0},
        {"no session (9)", "HIBA2026", nullptr, "save_serialCode", lose, Manager::kSignedOutText, 0},
        // Granted and saved on the device: the service gets it at the next save.
        {"no session (3)", "HIBA2026", nullptr, "save_userData", lose, SerialInputScene::kGrantedText, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartEverything();
        registerAccount();
        SerialInputScene* screen = openScreen();
        const int silver = user().getSilverCoin();
        if (c.before) c.before();
        if (c.downAt) downOnce(c.downAt);
        decide(*screen, c.code);
        if (c.downAt) retryAfter(c.whileDown);
        EXPECT_EQ(answerMessage([&] { return screen->getMessageWindow(); }), c.said);
        expectIdle();
        EXPECT_EQ(user().getSilverCoin(), silver + c.granted);
        EXPECT_TRUE(Claims::pending().empty()) << "a refused claim is dropped";
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        EXPECT_EQ(user().getSilverCoin(), silver + c.granted) << "as saved";
        EXPECT_TRUE(screen->getCodeBox()->isEnabled()) << "the player may type another code";
        screen->removeFromParent();
    }
}

}  // namespace
}  // namespace link_test
