// The main tutorial's account step through the real service: registration,
// login, save, invite id and status in that order make one account holding
// the player's save, and the transfer code follows. Cut off and started again
// it makes no second account; a refusal, a request that cannot be sent or an
// outage never leaves the busy window up: each offers the request again.
#include "ClaimFixture.h"
#include "Faults.h"
#include "data/player/UserParameter.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"

namespace link_test {
namespace {

class TutorialAccountTest : public ClaimFixture {
protected:
    void SetUp() override {
        ClaimFixture::SetUp();
        tutorial = TutorialManager::getInstance();
    }
    void TearDown() override {
        tutorial->abandonMainTutorial();
        ClaimFixture::TearDown();
    }

    // A first run at its account step, the window of step 33 tapped away.
    void startTheAccountStep() {
        tutorial->abandonMainTutorial();
        tutorial->adoptBy(*scene);
        tutorial->recallMainTutorial();
        while (tutorial->getMainTutorialStep() < 33) tutorial->nextMainScene();
        stepFrames(6);
        ASSERT_NE(tutorial->getTutorialWindow(), nullptr);
        tap(160, 284);
        EXPECT_EQ(client().getParent(), tutorial) << "the busy window shows over the tutorial";
    }
    bool showsTheTransferCode() {
        return stepUntil([&] { return tutorial->getOpenPublishScene() != nullptr; }, 1200);
    }
    // The tutorial's own window that offers the request again: up, with no
    // busy window under it; its OK pressed.
    bool offersItAgain() {
        if (!stepUntil([&] { return tutorial->getAccountRetryWindow() != nullptr; })) return false;
        EXPECT_FALSE(client().getChildByTag(Manager::kDimLayerTag)) << "the busy window went";
        EXPECT_FALSE(client().getIsConnect());
        return answerMessage([&] { return tutorial->getAccountRetryWindow(); }) ==
               "通信に失敗しました。\nもう一度通信します。";
    }
    // The account is made and lasts: one on the service with the player's
    // save, the keys on the device, every block saved and the flag cleared.
    void expectOneAccountWithTheSave() {
        EXPECT_EQ(accountCount(), 1);
        EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM saves WHERE ud LIKE '%はじめて%'"), 1);
        EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM invites"), 1);
        EXPECT_FALSE(CredentialStore::get(CredentialStore::kUserId).empty());
        EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialStartFlag));
        for (const char* block : {"ud", "up", "uc", "umm"})
            EXPECT_TRUE(fs::exists(folder / "device-a" / block)) << block;
        EXPECT_FALSE(tutorial->getIsMainTutorial());
        expectIdle();
    }
    void newPlayer() {
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        user().setUserName("はじめて");
        hz::KeyValueStore::get().setBoolForKey(TutorialManager::kTutorialStartFlag, true);
    }

    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialAccountTest, TheChainMakesOneAccountWithTheSaveAndThenShowsTheTransferCode) {
    newPlayer();
    ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
    // The status update is the last request; three seconds after it, the code.
    ASSERT_TRUE(
        stepUntil([&] { return serviceCount("SELECT COUNT(*) FROM invites") == 1 && !client().getIsConnect(); }));
    EXPECT_TRUE(tutorial->isSelectedTutorial(33));
    stepFrames(150);
    EXPECT_EQ(tutorial->getOpenPublishScene(), nullptr) << "not before three seconds";
    ASSERT_TRUE(showsTheTransferCode());
    expectOneAccountWithTheSave();
    TransferCordPublishScene* code = tutorial->getOpenPublishScene();
    EXPECT_EQ(code->getUserIdLabel()->getString(),
              TransferCordPublishScene::brokenUserId(CredentialStore::get(CredentialStore::kUserId)));
    EXPECT_EQ(code->getCodeLabel()->getString(), CredentialStore::get(CredentialStore::kPassword));
}

// A run cut off after the registration resumes with the keys it holds, or
// finds the account its lost answer made: never a second one.
TEST_F(TutorialAccountTest, AChainStartedAgainMakesNoSecondAccount) {
    struct Case {
        const char* what;
        std::function<void()> cutOff;
    };
    const Case cases[] = {
        {"after the status update", [this] { ASSERT_NO_FATAL_FAILURE(registerAccount()); }},
        {"after the login",
         [this] {
             service().injectFault("login", {backend::Fault::Kind::Unavailable}, 1);
             ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
             ASSERT_TRUE(showsError(Manager::kMaintenanceText));
         }},
        {"with the registration's answer lost",
         [this] {
             service().injectFault("userRegistration", {backend::Fault::Kind::LostAnswer}, 1);
             ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
             ASSERT_TRUE(showsError(Manager::kCommunicationFailureText));
             EXPECT_EQ(accountCount(), 1) << "the service made it";
             EXPECT_TRUE(CredentialStore::get(CredentialStore::kUserId).empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(restartEverything());
        newPlayer();
        ASSERT_NO_FATAL_FAILURE(c.cutOff());
        restart();
        user().setUserName("はじめて");
        ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
        ASSERT_TRUE(showsTheTransferCode());
        expectOneAccountWithTheSave();
    }
}

TEST_F(TutorialAccountTest, ARefusalOrARequestThatCannotBeSentOffersItselfAgain) {
    // The service does not know the keys the device holds: told, then made anew.
    newPlayer();
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kUserId, "nobody-here"));
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, "not-a-code"));
    ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
    ASSERT_TRUE(offersItAgain());
    ASSERT_TRUE(showsTheTransferCode());
    expectOneAccountWithTheSave();

    // A block that was not read cannot be sent: the save waits until it can.
    ASSERT_NO_FATAL_FAILURE(restartEverything());
    newPlayer();
    Global* global = Global::getInstance();
    ASSERT_TRUE(SaveFiles::write("uba", "[{\"broken\""));
    global->localLoad_user_bondAlbums();
    ASSERT_EQ(global->blockState(SaveBlock::uba), Global::BlockState::Damaged);
    ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
    ASSERT_TRUE(offersItAgain());
    ASSERT_TRUE(offersItAgain()) << "still not sendable";
    EXPECT_EQ(serviceCount("SELECT COUNT(*) FROM saves"), 0);
    ASSERT_TRUE(global->loadUserData());  // the start-up mends the block
    user().setUserName("はじめて");
    ASSERT_TRUE(stepUntil([&] { return tutorial->getAccountRetryWindow() != nullptr; }));
    answerMessage([&] { return tutorial->getAccountRetryWindow(); });
    ASSERT_TRUE(showsTheTransferCode());
    expectOneAccountWithTheSave();

    // An outage keeps the client's window and its retry.
    ASSERT_NO_FATAL_FAILURE(restartEverything());
    newPlayer();
    downOnce("save_userData");
    ASSERT_NO_FATAL_FAILURE(startTheAccountStep());
    ASSERT_NO_FATAL_FAILURE(retryAfter(nullptr));
    ASSERT_TRUE(showsTheTransferCode());
    expectOneAccountWithTheSave();
}

}  // namespace
}  // namespace link_test
