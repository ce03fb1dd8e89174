// Serial codes through the real service: the screen looks the code up,
// grants its reward, saves and records the redemption; a second code of the
// same kind, and a code the service does not know, are refused with a word
// to the player and nothing granted.
#include "LinkFixture.h"
#include "data/player/UserParameter.h"
#include "scenes/options/SerialInputScene.h"

namespace link_test {
namespace {

class SerialCodesTest : public LinkFixture {
protected:
    // Types `code`, presses the decide button and waits for the message.
    std::string redeem(SerialInputScene& screen, const std::string& code) {
        stepUntil([&] { return !client().getIsConnect(); });  // the last request has let go
        screen.getCodeBox()->setText(code);
        tap(160, 284 - 100);
        return answerMessage([&] { return screen.getMessageWindow(); });
    }
};

TEST_F(SerialCodesTest, ACodeIsRedeemedOncePerKind) {
    registerAccount();
    SerialInputScene* screen = SerialInputScene::create(nullptr);
    scene->addChild(screen);
    stepFrames(30);
    UserParameter* user = Global::getInstance()->getUserParam();
    const int silver = user->getSilverCoin();

    EXPECT_EQ(redeem(*screen, "NOSUCHCODE"), SerialInputScene::kInvalidText);
    EXPECT_EQ(user->getSilverCoin(), silver);
    EXPECT_EQ(redeem(*screen, "HIBA2026"), SerialInputScene::kGrantedText);
    EXPECT_EQ(user->getSilverCoin(), silver + 500);
    EXPECT_TRUE(user->searchReceiptSerialTypes(1));
    // The service no longer offers it to this player; were it to, the kind is received already.
    const std::string again = redeem(*screen, "HIBA2026");
    EXPECT_TRUE(again == SerialInputScene::kUsedText || again == SerialInputScene::kReceivedText) << again;
    EXPECT_EQ(user->getSilverCoin(), silver + 500);
    // The grant was saved before the redemption was recorded.
    ASSERT_TRUE(Global::getInstance()->loadUserData());
    EXPECT_EQ(Global::getInstance()->getUserParam()->getSilverCoin(), silver + 500);
}

}  // namespace
}  // namespace link_test
