// The account transfer through the real service: the new device types the
// old one's user id and transfer code, gets its save data and a renewed
// code, and starts again at the title. Until the data is on the new device it
// stays its own account: a refusal of the search or of the load, or a kill
// while the player reads the found notice, moves nothing and leaves nothing
// that a later save could send as the other account's. The publish screen
// shows the id in lines of 19, 18 and the rest.
#include "ClaimFixture.h"
#include "data/player/UserParameter.h"
#include "scenes/options/TransferCordInputScene.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/startup/TitleScene.h"
#include "text/Label.h"

namespace link_test {
namespace {

class TransferTest : public ClaimFixture {
protected:
    // The moving account on device "a", saved on the service as "ひっこし".
    void movingAccount() {
        registerAccount();
        user().setUserName("ひっこし");
        ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
        ASSERT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
        movingId = CredentialStore::get(CredentialStore::kUserId);
        movingCode = CredentialStore::get(CredentialStore::kPassword);
    }
    TransferCordInputScene* openScreen() {
        TransferCordInputScene* screen = TransferCordInputScene::create(nullptr);
        scene->addChild(screen);
        stepFrames(30);
        return screen;
    }
    // Types the two texts and presses decide.
    void decide(TransferCordInputScene& screen, const std::string& id, const std::string& code) {
        screen.getUserIdBox()->setText(id);
        screen.getCodeBox()->setText(code);
        tap(160, 284 - 100);
    }
    // The notice's text once it is up; its OK is pressed unless `press` is false.
    std::string notice(TransferCordInputScene& screen, bool press = true) {
        if (!stepUntil([&] { return screen.getNoticeWindow() != nullptr; })) return "";
        std::string said;
        screen.getNoticeWindow()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
        });
        stepFrames(10);
        if (press) {
            tap(160, 240);
            stepUntil([&] { return screen.getNoticeWindow() == nullptr; });
        }
        return said;
    }
    bool sceneChanged() {
        return stepUntil([&] {
            hz::Scene* running = hz::Director::get().getRunningScene();
            return running && !hz::Director::get().isInTransition() && running != scene;
        });
    }
    // What the service holds as the moving account's name.
    std::string movingNameOnService() {
        restart();
        useDevice("a");
        EXPECT_TRUE(CredentialStore::set(CredentialStore::kUserId, movingId));
        EXPECT_TRUE(CredentialStore::set(CredentialStore::kPassword, movingCode));
        EXPECT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
        EXPECT_TRUE(runs(4, [&] { return client().connect_load_user_data(); }));
        return user().getUserName();
    }

    std::string movingId, movingCode;
};

TEST_F(TransferTest, TheNewDeviceTakesTheAccountOverAndStartsAgain) {
    movingAccount();
    useDevice("b");
    TransferCordInputScene* screen = openScreen();
    decide(*screen, movingId, "wrong-code");
    EXPECT_EQ(notice(*screen), TransferCordInputScene::kFailedText);
    EXPECT_TRUE(CredentialStore::get(CredentialStore::kUserId).empty()) << "nothing stored";

    decide(*screen, movingId, movingCode);
    EXPECT_EQ(notice(*screen), TransferCordInputScene::kFoundText);
    ASSERT_TRUE(sceneChanged()) << "the game starts again";
    EXPECT_EQ(user().getUserName(), "ひっこし");
    EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), movingId);
    EXPECT_NE(CredentialStore::get(CredentialStore::kPassword), movingCode) << "the code was renewed";
    EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey("udsk_tutorial_start"));
}

// A refusal before the data came: the device is its own account again (its
// own login, or none), with its own data, and says so.
TEST_F(TransferTest, ARefusalBeforeTheDataCameMovesNothing) {
    struct Case {
        const char* name;
        bool ownAccount;                  // the new device has an account of its own
        std::function<void()> before;     // before the decide button
        const char* code;                 // typed; null: the moving account's
        const char* downAt;               // a request the service is down for once
        std::function<void()> whileDown;  // while its window is up
        const char* said;
    };
    auto lose = [] { forgetSession(); };
    const Case cases[] = {
        {"a wrong code (6)", true, nullptr, "wrong-code", nullptr, nullptr, TransferCordInputScene::kFailedText},
        {"too many tries (6)", true,
         [&] { service().injectFault("search_userStatus", {backend::Fault::Kind::TooMany}, 1); }, nullptr, nullptr,
         nullptr, Manager::kTooManyTriesText},
        {"the load refused (4)", true, nullptr, nullptr, "load_userData", lose,
         TransferCordInputScene::kLoadRefusedText},
        {"the load refused on a fresh device (4)", false, nullptr, nullptr, "load_userData", lose,
         TransferCordInputScene::kLoadRefusedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartEverything();
        movingAccount();
        useDevice("b");
        if (c.ownAccount) registerAccount();
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        user().setUserName("こちら");
        ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
        const std::string ownId = CredentialStore::get(CredentialStore::kUserId);
        const std::string ownData = key(Manager::kDataObjectIdKey);

        TransferCordInputScene* screen = openScreen();
        if (c.before) c.before();
        if (c.downAt) downOnce(c.downAt);
        decide(*screen, movingId, c.code ? c.code : movingCode);
        if (c.downAt) {
            EXPECT_EQ(notice(*screen), TransferCordInputScene::kFoundText);
            retryAfter(c.whileDown);
        }
        EXPECT_EQ(notice(*screen), c.said);
        expectIdle();
        EXPECT_EQ(hz::Director::get().getRunningScene(), scene) << "no new start";
        EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), ownId);
        EXPECT_EQ(key(Manager::kDataObjectIdKey), ownData);
        EXPECT_EQ(user().getUserName(), "こちら");
        EXPECT_TRUE(screen->getUserIdBox()->isEnabled());
        // The next save goes as this device's own account, or not at all.
        screen->removeFromParent();
        listenAgain();
        if (c.ownAccount) {
            EXPECT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
        } else {
            EXPECT_TRUE(isRefused(3, [&] { return client().connect_save_user_data(); }));
        }
        EXPECT_EQ(movingNameOnService(), "ひっこし") << "the moving account's data is untouched";
    }
}

// Killed while the player reads the found notice: the next start is the
// device's own account.
TEST_F(TransferTest, AKillBeforeTheLoadLeavesTheDeviceItsOwnAccount) {
    movingAccount();
    useDevice("b");
    registerAccount();
    const std::string ownId = CredentialStore::get(CredentialStore::kUserId);
    const std::string ownData = key(Manager::kDataObjectIdKey);
    TransferCordInputScene* screen = openScreen();
    decide(*screen, movingId, movingCode);
    EXPECT_EQ(notice(*screen, false), TransferCordInputScene::kFoundText);
    screen->removeFromParent();
    kill();
    EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), ownId);
    EXPECT_EQ(key(Manager::kDataObjectIdKey), ownData);
    EXPECT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
    EXPECT_EQ(movingNameOnService(), "ひっこし");
}

// The renewal refused after the data came: the data is the moved account's,
// its code still opens it, and the game starts again.
TEST_F(TransferTest, ARefusedRenewalSaysSoAndStartsAgain) {
    movingAccount();
    useDevice("b");
    TransferCordInputScene* screen = openScreen();
    downOnce("update_userStatus");
    decide(*screen, movingId, movingCode);
    EXPECT_EQ(notice(*screen), TransferCordInputScene::kFoundText);
    retryAfter([] { forgetSession(); });
    EXPECT_EQ(notice(*screen), TransferCordInputScene::kRenewRefusedText);
    ASSERT_TRUE(sceneChanged());
    EXPECT_EQ(user().getUserName(), "ひっこし");
    EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), movingId);
    EXPECT_EQ(CredentialStore::get(CredentialStore::kPassword), movingCode);
}

TEST_F(TransferTest, ThePublishScreenShowsTheIdInLinesAndTheCode) {
    struct Case {
        std::string id, shown;
    };
    const std::string a19(19, 'a'), b18(18, 'b');
    for (const Case& c : {Case{"short", "short"}, Case{a19, a19}, Case{a19 + "b", a19 + "\nb"},
                          Case{a19 + b18 + "cc", a19 + "\n" + b18 + "\ncc"}})
        EXPECT_EQ(TransferCordPublishScene::brokenUserId(c.id), c.shown);
    registerAccount();
    TransferCordPublishScene* screen = TransferCordPublishScene::create(nullptr);
    scene->addChild(screen);
    EXPECT_EQ(screen->getUserIdLabel()->getString(),
              TransferCordPublishScene::brokenUserId(CredentialStore::get(CredentialStore::kUserId)));
    EXPECT_EQ(screen->getCodeLabel()->getString(), CredentialStore::get(CredentialStore::kPassword));
}

}  // namespace
}  // namespace link_test
