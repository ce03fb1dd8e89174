// The invite campaign through the real service: a friend's id gives this
// player 30 gold coins and the id's owner a present, once; one's own id and an
// unknown id are refused before anything is granted.
#include "LinkFixture.h"
#include "data/player/UserParameter.h"
#include "scenes/home/CampaignScene.h"

namespace link_test {
namespace {

class InviteCampaignTest : public LinkFixture {
protected:
    // Types `id`, presses decide and answers what the screen said.
    std::string enter(CampaignScene& screen, const std::string& id) {
        stepUntil([&] { return !client().getIsConnect() && !screen.getMessageWindow(); });
        screen.getInputBox()->setEnabled(true);
        screen.getInputBox()->setText(id);
        tap(160, 284 - 5);
        return answerMessage([&] { return screen.getMessageWindow(); });
    }
};

TEST_F(InviteCampaignTest, AFriendsIdRewardsBothSidesOnce) {
    registerAccount();
    const std::string friendId = key(Manager::kInviteIdKey);
    ASSERT_FALSE(friendId.empty());
    useDevice("b");
    registerAccount();
    const std::string ownId = key(Manager::kInviteIdKey);
    CampaignScene* screen = CampaignScene::create(nullptr);
    scene->addChild(screen);
    stepFrames(30);
    EXPECT_EQ(screen->getOwnId(), ownId);
    UserParameter* user = Global::getInstance()->getUserParam();
    const int gold = user->getGoldCoin();

    EXPECT_EQ(enter(*screen, ownId), CampaignScene::kOwnIdText);
    EXPECT_EQ(enter(*screen, "99999999"), CampaignScene::kInvalidText);
    EXPECT_EQ(user->getGoldCoin(), gold);
    EXPECT_EQ(enter(*screen, friendId), CampaignScene::kGrantedText);
    EXPECT_EQ(user->getGoldCoin(), gold + CampaignScene::kInviteeGold);
    EXPECT_EQ(user->getInviteCnt(), 1);
    EXPECT_EQ(screen->getInputBox()->getText(), CampaignScene::kEnteredText);
    // The decide button has gone: nothing more is sent.
    EXPECT_EQ(enter(*screen, friendId), "");
    EXPECT_EQ(user->getGoldCoin(), gold + CampaignScene::kInviteeGold);
    screen->removeFromParent();

    // The friend finds the present in their box.
    restart();  // the screen had the client's finish callback
    useDevice("a");
    ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    ASSERT_TRUE(runs(12, [&] { return client().connect_load_presentDatas(); }));
    EXPECT_NE(answers.back().find("招待キャンペーン1人目報酬"), std::string::npos) << answers.back();
}

}  // namespace
}  // namespace link_test
