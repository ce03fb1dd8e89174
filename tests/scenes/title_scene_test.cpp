// The title's first tap: the start-up requests it sends (the login only when
// an account is stored), the fade to the download once they are answered, and
// the options button that keeps its taps to itself and refuses once tapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StartupFixture.h"
#include "audio/AudioDevice.h"
#include "audio/SimpleAudioEngine.h"
#include "data/backend/CredentialStore.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "scenes/startup/DownloadScene.h"
#include "scenes/startup/TitleScene.h"
#include "ui/NoticeWindow.h"

namespace {

using startup_test::StartupFixture;
using Phase = hz::TouchDispatcher::Phase;

constexpr hz::Vec2 kAnywhere{160, 300};
constexpr hz::Vec2 kOptionsButton{268, 41};
constexpr const char* kLoginAnswer = R"({"id":"player-0001","objectId":"obj-0001","data_object_id":"data-0001"})";

class TitleSceneTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(hz::AudioDevice::openLoopback());
        openTitle();
    }
    void TearDown() override {
        hz::Director::get().reset();
        hz::SimpleAudioEngine::end();
        hz::AudioDevice::close();
        StartupFixture::TearDown();
    }

    // A tap whose end is not followed by a frame, so that the request it
    // sends can be answered before it fails for want of a JVM.
    void tapWithoutStepping(hz::Vec2 at) {
        touchDown(at.x, at.y);
        hz::Director::get().getTouchDispatcher().dispatch(Phase::Ended, at);
    }

    void openTitle() {
        hz::Director::get().reset();
        ZUZAzuvaveManager::purgeInstance();
        runScene(TitleScene::createScene());
        stepFrames(2);
        title = hz::test::shown<TitleScene>();
        ASSERT_NE(title, nullptr);
    }

    std::string music() { return hz::SimpleAudioEngine::getInstance()->getCurrentMusicPath(); }

    TitleScene* title = nullptr;
};

TEST_F(TitleSceneTest, FirstTapSendsTheStartUpRequestsThenFadesToTheDownload) {
    struct Case {
        const char* name;
        bool account;
    };
    for (const Case c : {Case{"no account: the app state only", false}, Case{"an account: then the login", true}}) {
        SCOPED_TRACE(c.name);
        if (c.account) {
            ASSERT_TRUE(CredentialStore::set(CredentialStore::kUserId, "player-0001"));
            ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, "secret-pass"));
            openTitle();
        }
        EXPECT_NE(music().find("BGM01"), std::string::npos);

        tapWithoutStepping(kAnywhere);
        EXPECT_TRUE(title->isTapped());
        answer(ZUZAzuvaveManager::load_app_state, appState("2026-01-05 09:00:00"));
        if (c.account) answer(ZUZAzuvaveManager::user_login, kLoginAnswer);
        EXPECT_FALSE(backend()->getIsConnect()) << "the chain ends with the overlay closing";

        ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<DownloadScene>() != nullptr; }));
        EXPECT_EQ(backend()->getParent(), hz::test::shown<DownloadScene>()) << "the download holds the backend now";
        EXPECT_NE(music().find("HZ_Menu_M1"), std::string::npos) << "leaving the title changes the music";
        EXPECT_EQ(hz::TextureCache::get().getTextureForKey(TitleScene::kTitlePicture), nullptr);
    }
}

// Before the first download no archive is there: the error window's retry
// button comes from the sheet the application carries, and it retries.
TEST_F(TitleSceneTest, WithoutTheServiceTheErrorWindowOffersItsRetryBeforeAnyDownload) {
    ASSERT_FALSE(startup_test::fs::exists(writable / "data" / "system"));
    tap(kAnywhere.x, kAnywhere.y);
    ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }));
    stepFrames(10);
    hz::MenuItemSprite* retry = nullptr;
    backend()->getErrorWindow()->walkInDrawingOrder([&](hz::Node& node, int) {
        if (auto* item = dynamic_cast<hz::MenuItemSprite*>(&node)) retry = item;
    });
    ASSERT_NE(retry, nullptr);
    auto* face = dynamic_cast<hz::Sprite*>(retry->getNormalImage());
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->getTexture(), nullptr) << "the button is drawn";
    const hz::Vec2 at =
        retry->convertToWorldSpace(hz::Vec2(retry->getContentSize().width / 2, retry->getContentSize().height / 2));
    tap(at.x, at.y);
    EXPECT_TRUE(pumpUntil([&] { return backend()->getIsConnect() && !backend()->getErrorWindow(); }, 30))
        << "the request is sent again";
}

TEST_F(TitleSceneTest, OptionsButtonKeepsItsTapAndGreysOnceTapped) {
    hz::Menu* menu = title->getOptionMenu();
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* button = dynamic_cast<hz::MenuItemSprite*>(menu->getChildren().front());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->hitTest(kOptionsButton));

    tap(kOptionsButton.x, kOptionsButton.y);
    EXPECT_FALSE(title->isTapped()) << "the button's menu takes the tap";
    EXPECT_FALSE(backend()->getIsConnect());
    EXPECT_EQ(button->getNormalImage()->getColor(), hz::Color3B::kWhite);
    // The options menu opens; behind it the title takes no tap; its x closes it.
    ASSERT_TRUE(title->isOptionsOpen());
    stepFrames(30);
    tap(kAnywhere.x, kAnywhere.y);
    EXPECT_FALSE(title->isTapped());
    tap(298, 284 + 206);
    EXPECT_FALSE(title->isOptionsOpen());

    tapWithoutStepping(kAnywhere);
    answer(ZUZAzuvaveManager::load_app_state, appState("2026-01-05 09:00:00"));
    EXPECT_EQ(button->getNormalImage()->getColor(), hz::Color3B::kGray);
    EXPECT_FALSE(title->isOptionsOpen());

    // Neither another tap nor the button starts anything again.
    for (hz::Vec2 at : {kAnywhere, kOptionsButton}) {
        tapWithoutStepping(at);
        EXPECT_FALSE(backend()->getIsConnect());
        EXPECT_FALSE(title->isOptionsOpen());
        stepFrames(1);
    }
}

}  // namespace
