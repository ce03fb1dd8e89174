// The home screen's rules: nothing opens while a popup, a child screen or a
// status-bar screen is open or once a scene change is queued; the faces keep
// the party slots they show; the main tutorial switches the buttons off; the
// bubble's tips; and a missing party is told and fetched again. Child screens
// that the game cannot make yet are plain layers made by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "core/Clock.h"
#include "data/backend/PendingClaims.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/PresentInfo.h"
#include "data/player/PresentClaim.h"
#include "data/player/UserLoginBonusInfo.h"
#include "data/player/UserParameter.h"
#include "data/save/Claims.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "scene/Director.h"
#include "scenes/home/HomeScene.h"
#include "scenes/home/LoginBonusRewards.h"
#include "scenes/startup/DownloadScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "services/NendInterstitialModule.h"
#include "text/Label.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"

namespace {

using startup_test::StartupFixture;
using Child = HomeScene::ChildScreen;

// Buttons by the drop of their centre from the top of the screen (568).
constexpr hz::Vec2 kAlbums{80, 568 - 110};
constexpr hz::Vec2 kReactions{28, 568 - 110};
constexpr hz::Vec2 kOptions{236, 568 - 110};
constexpr hz::Vec2 kTournament{271, 568 - 162};
constexpr hz::Vec2 kGacha{271, 568 - 306};
constexpr hz::Vec2 kBubble{160, 28};
constexpr hz::Vec2 kNoticeOk{160, 240};

// A home screen whose child screens and destinations are plain nodes that
// the test can close, each opening recorded.
class TestHome : public HomeScene {
public:
    struct Opened {
        Child which;
        int userRecordId;
    };
    std::vector<Opened> opened;
    std::vector<Callback> closers;
    int destinations = 0;

protected:
    hz::Layer* createChildScreen(ChildScreen which, int userRecordId, Callback onClose) override {
        opened.push_back({which, userRecordId});
        closers.push_back(std::move(onClose));
        return hz::Layer::create();
    }
    hz::Scene* createDestination(Destination) override {
        ++destinations;
        return hz::Scene::create();
    }
};

class HomeSceneTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        Global::getInstance()->localLoad_all_user_data();
    }
    void TearDown() override {
        TutorialManager* tutorial = TutorialManager::getInstance();
        while (tutorial->nextMainScene()) {
        }
        tutorial->removeEverything();
        tutorial->modal_remove();
        tutorial->leaveScreen();
        StartupFixture::TearDown();
    }

    // A visit on which today's login bonus has been granted already; with
    // `pastLoginBonus` the frames up to its check have gone by, and the
    // buttons work.
    TestHome* openHome(bool withParty = true, bool pastLoginBonus = true) {
        if (withParty) Global::getInstance()->loadUserData();
        markLoginBonusGrantedToday();
        hz::Scene* scene = hz::Scene::create();
        home = hz::create<TestHome>();
        scene->addChild(home);
        runScene(scene);
        stepFrames(2);
        if (pastLoginBonus) stepFrames(HomeScene::kLoginBonusStartFrame);
        return home;
    }
    static void markLoginBonusGrantedToday() {
        UserParameter* user = Global::getInstance()->getUserParam();
        const std::string today = Global::convertTimeStampFromDateTime(int(hz::Clock::seconds()), true);
        for (const auto& [id, row] : login_bonus::campaignRows()) {
            UserLoginBonusInfo* progress = user->searchUserLoginBonusInfo(id);
            if (!progress) {
                progress = UserLoginBonusInfo::create();
                progress->setRecordID(id);
                user->addUserLoginBonusInfo(progress);
            }
            progress->setStartDate(row.at("start_date"));
            progress->setLastLoginDae(today);
            progress->setLoginCount(1);
        }
    }
    void press(hz::Vec2 at) { tap(at.x, at.y); }
    UserParty* party() { return Global::getInstance()->getUserParam()->getUserParty(); }
    static bool enabled(hz::Node* item) { return static_cast<hz::MenuItem*>(item)->isEnabled(); }

    TestHome* home = nullptr;
};

// On the 61st frame of a visit the login bonus asks the service's time; its
// popups, and then the notices, hold every button back until they are closed.
TEST_F(HomeSceneTest, TheLoginBonusAndTheNoticesAfterItHoldTheButtons) {
    Global::getInstance()->loadUserData();
    hz::Scene* scene = hz::Scene::create();
    home = hz::create<TestHome>();
    scene->addChild(home);
    runScene(scene);
    ASSERT_NE(home->getLoginBonusManager(), nullptr);
    press(kAlbums);
    EXPECT_TRUE(home->opened.empty()) << "the login bonus is on its way";
    ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::load_app_state, HomeScene::kLoginBonusStartFrame + 2));
    answer(ZUZAzuvaveManager::load_app_state, appState("2026-01-05 09:00:00"));
    ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::save_user_data, 2));
    answer(ZUZAzuvaveManager::save_user_data, R"({"udsk_doid":"data-0001"})");
    // The busy window closes; the first popup comes once it is ready.
    stepFrames(20);
    for (int frame = 0; frame < 60 && !home->getLoginBonusManager()->getCurrentPopup(); ++frame) stepFrames(1);
    for (int popup = 0; popup < 2; ++popup) {
        ASSERT_NE(home->getLoginBonusManager()->getCurrentPopup(), nullptr) << popup;
        press(kAlbums);
        press({298, 284 + 206});
        stepFrames(2);
    }
    EXPECT_EQ(home->getLoginBonusManager(), nullptr);
    ASSERT_NE(home->getGameNoticeManager(), nullptr) << "the notices follow a grant";
    EXPECT_TRUE(home->opened.empty());
    EXPECT_FALSE(home->isIdle());
}

// The sheets the menus open with come once the screen is idle, and stay
// while it lives, however often the unused textures are dropped.
TEST_F(HomeSceneTest, TheMenusSheetsAreLoadedOnceIdleAndHeld) {
    openHome();
    hz::TextureCache& cache = hz::TextureCache::get();
    ASSERT_TRUE(pumpUntil(
        [&] { return cache.getTextureForKey(skin::kSystemPlates) && cache.getTextureForKey(skin::kRaceWindows); }, 60));
    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey(skin::kSystemPlates), nullptr);
    EXPECT_NE(cache.getTextureForKey(skin::kRaceWindows), nullptr);
}

// A picture still decoding keeps its sprite hidden until it is up (as the
// card page's faces and the notices' pictures are); one up already never
// hides it.
TEST_F(HomeSceneTest, ASpriteShowsOnceItsPictureIsDecoded) {
    runScene();
    hz::FileUtils& files = hz::FileUtils::get();
    std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(files.fullPathForFilename("hz_sys_14.png"));
    ASSERT_TRUE(bytes);
    hz::Texture* decoding = hz::Texture::createFromPNGBytes(*bytes, "a fresh decode");
    ASSERT_NE(decoding, nullptr);
    hz::Sprite* later = hz::Sprite::createWithTexture(decoding);
    hz::Director::get().getRunningScene()->addChild(later);
    showOnceDecoded(*later);
    EXPECT_FALSE(later->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return later->isVisible(); }, 120));
    EXPECT_TRUE(decoding->tryUpload());

    hz::Sprite* now = hz::Sprite::createWithTexture(decoding);
    hz::Director::get().getRunningScene()->addChild(now);
    showOnceDecoded(*now);
    EXPECT_TRUE(now->isVisible());
}

TEST_F(HomeSceneTest, NothingOpensWhileAScreenIsOpenOrAChangeIsQueued) {
    openHome();
    press(kAlbums);
    ASSERT_EQ(home->opened.size(), 1u);
    EXPECT_EQ(home->opened[0].which, Child::Albums);
    EXPECT_NE(home->getChildScreen(Child::Albums), nullptr);
    EXPECT_FALSE(home->getMainMenu()->isEnabled());
    EXPECT_FALSE(home->getFaceMenu()->isEnabled());

    // Even with the menus on, the screen refuses while one of its screens is open.
    home->getMainMenu()->setEnabled(true);
    home->getFaceMenu()->setEnabled(true);
    for (hz::Vec2 button : {kAlbums, kReactions, kOptions, kGacha, kTournament, kBubble}) press(button);
    EXPECT_EQ(home->opened.size(), 1u);
    EXPECT_EQ(home->destinations, 0);
    const std::string tip = home->getSerifLabel()->getString();

    home->closers[0]();
    EXPECT_EQ(home->getChildScreen(Child::Albums), nullptr);
    EXPECT_TRUE(home->getMainMenu()->isEnabled());

    // A status-bar screen holds the buttons too.
    home->getUserStatusWindow()->setIsAction(true);
    press(kOptions);
    EXPECT_EQ(home->opened.size(), 1u);
    home->getUserStatusWindow()->setIsAction(false);
    press(kOptions);
    ASSERT_EQ(home->opened.size(), 2u);
    EXPECT_EQ(home->opened[1].which, Child::Options);
    home->closers[1]();

    // The tournament queues its change once, however often it is tapped.
    press(kTournament);
    press(kTournament);
    press(kGacha);
    EXPECT_EQ(home->destinations, 1);
    EXPECT_TRUE(home->isLeaving());
    EXPECT_EQ(home->opened.size(), 2u);
}

TEST_F(HomeSceneTest, FacesOpenTheSlotTheyShowWhenThePartyHasAGap) {
    Global::getInstance()->loadUserData();
    const int third = party()->getMember(3);
    party()->setMember(2, 0);
    openHome(false);
    EXPECT_EQ(home->getFaceSlots(), (std::vector<int>{1, 3, 4, 5}));

    // The second face, at x 130, shows slot 3.
    press({130, 80});
    ASSERT_EQ(home->opened.size(), 1u);
    EXPECT_EQ(home->opened[0].which, Child::Character);
    EXPECT_EQ(home->opened[0].userRecordId, third);
    EXPECT_TRUE(home->getUserStatusWindow()->getChildByTag(UserStatusWindow::kTicketTag) == nullptr ||
                !home->getUserStatusWindow()->getChildByTag(UserStatusWindow::kTicketTag)->isVisible())
        << "the ticket bar hides behind the character screen";
    home->closers[0]();
    EXPECT_TRUE(home->getMainMenu()->isEnabled());
}

TEST_F(HomeSceneTest, LeaderPortraitAnswersOnlyBelowItsTopRows) {
    openHome();
    press({60, 568 - 140});  // the upper 150 points: nothing
    EXPECT_TRUE(home->opened.empty());
    press({60, 568 - 200});
    ASSERT_EQ(home->opened.size(), 1u);
    EXPECT_EQ(home->opened[0].userRecordId, party()->getMember(0));
}

TEST_F(HomeSceneTest, MainTutorialSwitchesTheButtonsOffAndAdoptsTheTutorial) {
    TutorialManager* tutorial = TutorialManager::getInstance();
    tutorial->startMainTutorial();
    openHome();
    EXPECT_EQ(tutorial->getParent(), home);
    EXPECT_NE(ZUZAzuvaveManager::getInstance()->getParent(), home) << "the backend stays out of the tutorial";
    for (const hz::Handle<hz::Node>& item : home->getMainMenu()->getChildren()) EXPECT_FALSE(enabled(item));
    const auto& faces = home->getFaceMenu()->getChildren();
    ASSERT_EQ(faces.size(), 6u);  // the bubble and five faces
    EXPECT_TRUE(enabled(faces.front()));
    for (std::size_t i = 1; i < faces.size(); ++i) EXPECT_FALSE(enabled(faces[i]));

    // The bubble's line stays while the tutorial runs, however long it waits.
    const std::string first = home->getSerifLabel()->getString();
    stepFrames(400);
    EXPECT_EQ(home->getSerifLabel()->getString(), first);
}

TEST_F(HomeSceneTest, BubbleChangesItsTipEvery180FramesOutsideTheTutorial) {
    openHome(true, false);
    ASSERT_GT(home->getSerifLines().size(), 1u);
    EXPECT_EQ(home->getSerifLabel()->getString(), home->getSerifLines().front());
    EXPECT_NE(ZUZAzuvaveManager::getInstance()->getParent(), nullptr);
    EXPECT_EQ(ZUZAzuvaveManager::getInstance()->getParent(), home);

    // The tip drawn is (lrand48() mod 1000) mod the number of tips.
    srand48(20260105);
    std::vector<std::string> drawn;
    for (int i = 0; i < 2; ++i)
        drawn.push_back(home->getSerifLines()[std::size_t(lrand48() % 1000) % home->getSerifLines().size()]);
    srand48(20260105);
    const std::string before = home->getSerifLabel()->getString();
    stepFrames(180 - 4);  // three updates have run: the one that enters the scene, then two
    EXPECT_EQ(home->getSerifLabel()->getString(), before);
    stepFrames(1);
    EXPECT_EQ(home->getSerifLabel()->getString(), drawn[0]);
    // A tap changes it at once and starts the count again.
    stepFrames(100);
    press(kBubble);
    EXPECT_EQ(home->getSerifLabel()->getString(), drawn[1]);
}

TEST_F(HomeSceneTest, CampaignButtonShowsOnlyWhileTheCampaignIsOpen) {
    for (bool open : {false, true}) {
        ZUZAzuvaveManager::getInstance()->setIsOpenSerial(open);
        openHome();
        const auto& items = home->getMainMenu()->getChildren();
        int hidden = 0;
        for (const hz::Handle<hz::Node>& item : items) hidden += item->isVisible() ? 0 : 1;
        EXPECT_EQ(hidden, open ? 0 : 1) << open;
        press({184, 568 - 110});
        EXPECT_EQ(home->opened.size(), open ? 1u : 0u) << open;
    }
}

TEST_F(HomeSceneTest, NameTagStandsFurtherLeftForLongerNames) {
    EXPECT_EQ(HomeScene::nameTagX(""), 233);
    EXPECT_EQ(HomeScene::nameTagX("あかり"), 233);
    EXPECT_EQ(HomeScene::nameTagX("ひなた"), 233);
    EXPECT_EQ(HomeScene::nameTagX("日向あか"), 218);
    EXPECT_EQ(HomeScene::nameTagX("日向あかりん"), 198);
}

TEST_F(HomeSceneTest, MissingPartyIsToldThenTheDataIsFetchedAgain) {
    hz::NendInterstitialModule::clearRecord();
    openHome(false);
    ASSERT_NE(home->getFailureNotice(), nullptr);
    EXPECT_EQ(ZUZAzuvaveManager::getInstance()->getParent(), home) << "the backend is adopted in any case";
    ASSERT_EQ(hz::NendInterstitialModule::recordedCalls().size(), 1u);
    EXPECT_EQ(hz::NendInterstitialModule::recordedCalls()[0].kind, "create");
    press(kAlbums);
    EXPECT_TRUE(home->opened.empty()) << "the notice holds the buttons";
    stepFrames(4);
    press(kNoticeOk);
    ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<DownloadScene>() != nullptr; }));
}

// What the start-up mended is told in one notice, naming each part once as
// the player knows it; the login bonus waits until the notice is closed, so
// that its windows do not cover it.
TEST_F(HomeSceneTest, MendedDataIsToldInOneNoticeBeforeTheLoginBonus) {
    using Mended = Global::Mended;
    struct Case {
        Mended mended;
        bool serviceDataReset;
        const char* text;
    };
    const Case cases[] = {
        {{}, false, ""},
        {{{}, {SaveBlock::up}}, false, "パーティのデータが\n読み込めなかったため、\nはじめの編成に戻しました。"},
        {{{SaveBlock::uc}, {}},
         false,
         "キャラクターのデータが\n読み込めなかったため、\nサーバーのデータから\n復元しました。"},
        {{{}, {SaveBlock::um, SaveBlock::umm, SaveBlock::ui, SaveBlock::ul}},
         false,
         "ミッション・アイテム・\nログインボーナスのデータが\n"
         "読み込めなかったため、\n初期状態に戻しました。"},
        {{}, true, "サーバーのデータが\n読み込めなかったため、\n新しく作り直しました。"},
        {{{SaveBlock::ud}, {SaveBlock::uc, SaveBlock::up}},
         true,
         "データの一部が\n読み込めなかったため、\n"
         "サーバーのデータは\n新しく作り直し、\n"
         "プレイヤー情報は\nサーバーから復元し、\n"
         "キャラクター・パーティは\n初期状態に戻しました。"},
    };
    for (const Case& c : cases) EXPECT_EQ(HomeScene::mendedDataText(c.mended, c.serviceDataReset), c.text);

    Global* global = Global::getInstance();
    global->loadUserData();
    ASSERT_TRUE(global->takeMended().empty());
    std::ofstream(writable / "ui", std::ios::binary) << "\x01\x02\x03 not items";
    global->loadUserData();
    hz::Scene* scene = hz::Scene::create();
    home = hz::create<TestHome>();
    scene->addChild(home);
    runScene(scene);
    ASSERT_NE(home->getFailureNotice(), nullptr);
    std::string told;
    home->getFailureNotice()->walkInDrawingOrder([&](hz::Node& node, int) {
        if (auto* label = dynamic_cast<hz::Label*>(&node)) told += label->getString();
    });
    EXPECT_EQ(told, "アイテムのデータが\n読み込めなかったため、\n初期状態に戻しました。");
    stepFrames(HomeScene::kLoginBonusStartFrame + 10);
    EXPECT_FALSE(backend()->getIsConnect()) << "the login bonus waits for the notice";
    press(kNoticeOk);
    ASSERT_TRUE(pumpUntil([&] { return home->getFailureNotice() == nullptr; }, 30));
    EXPECT_TRUE(stepUntilRequest(ZUZAzuvaveManager::load_app_state, HomeScene::kLoginBonusStartFrame + 2));
    EXPECT_TRUE(global->takeMended().empty()) << "told once";
}

// A claim that a kill left kept goes again as the visit opens, under its own
// id, before the login bonus: granted with its answer, or dropped when the
// service refuses it; either way the player is told and the buttons wait.
TEST_F(HomeSceneTest, KeptClaimsGoAgainBeforeTheLoginBonus) {
    struct Case {
        bool refused;
        int goldAfter;
        const char* told;
    };
    for (const Case& c : {Case{false, 100, PendingClaims::kGrantedText}, Case{true, 0, PendingClaims::kRefusedText}}) {
        SCOPED_TRACE(c.refused);
        Global::getInstance()->loadUserData();
        markLoginBonusGrantedToday();
        UserParameter* user = Global::getInstance()->getUserParam();
        const int gold = user->getGoldCoin();
        hz::Handle<PresentInfo> present = PresentInfo::create();
        present->setObjectId("p1");
        present->setUserDataId("data-0001");
        present->setItemType(PresentClaim::kGold);
        present->setNumber(100);
        const std::optional<Claim> kept = PresentClaim::claim(*present);
        ASSERT_TRUE(kept);

        // Sent as the screen is made; answered before a frame goes by, as
        // there is no JVM here.
        hz::Scene* scene = hz::Scene::create();
        home = hz::create<TestHome>();
        scene->addChild(home);
        ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
        ASSERT_NE(home->getPendingClaims(), nullptr);
        ASSERT_TRUE(backend->getIsConnect());
        ASSERT_EQ(backend->getRequest(), ZUZAzuvaveManager::save_present_data);
        EXPECT_EQ(backend->getRequestId(), kept->id);
        if (c.refused) {
            backend->setErrorStatus("409", "refused", "");
        } else {
            answer(ZUZAzuvaveManager::save_present_data,
                   R"({"object_id":"p1","item_type":1,"item_id":0,"number":100})");
            answer(ZUZAzuvaveManager::save_user_data, R"({"udsk_doid":"data-0001"})");
        }
        EXPECT_EQ(user->getGoldCoin(), gold + c.goldAfter);
        EXPECT_TRUE(Claims::pending().empty());
        runScene(scene);

        // Told first; the login bonus counts its frames only after.
        ASSERT_TRUE(pumpUntil([&] { return home->getPendingClaims()->getNotice() != nullptr; }, 30));
        EXPECT_FALSE(home->isIdle());
        stepFrames(HomeScene::kLoginBonusStartFrame + 2);
        ASSERT_NE(home->getLoginBonusManager(), nullptr) << "not asked while the notice is open";
        std::string said;
        home->getPendingClaims()->getNotice()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
        });
        EXPECT_EQ(said, c.told);
        press(kNoticeOk);
        ASSERT_TRUE(pumpUntil([&] { return home->getPendingClaims() == nullptr; }, 30));
        stepFrames(HomeScene::kLoginBonusStartFrame + 2);
        EXPECT_EQ(home->getLoginBonusManager(), nullptr) << "nothing due today";
        EXPECT_TRUE(home->isIdle());
    }
}

}  // namespace
