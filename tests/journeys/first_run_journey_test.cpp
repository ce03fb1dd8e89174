// A new player's first run through the real game, its Java activity and the
// game service: splash, title, download, the name, the terms and the privacy
// policy, and the home screen with the main tutorial's welcome. Declining the
// terms on the way starts the game again from the splash, which asks for the
// name again. The journey taps what a player taps and steps until the screen
// it waits for is there.
#include <gtest/gtest.h>

#include <string>

#include "JourneyFixture.h"
#include "data/backend/CredentialStore.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "race/TestRun.h"
#include "scene/Director.h"
#include "scenes/tutorial/TutorialManager.h"

namespace {

using namespace journey_test;
using FirstRunJourney = JourneyFixture;

TEST_F(FirstRunJourney, NewPlayerGivesANameAcceptsBothTextsAndIsWelcomedHome) {
    ASSERT_NO_FATAL_FAILURE(reachNamePage());

    // Declining the terms: back to the splash, and the name is asked again.
    ASSERT_NO_FATAL_FAILURE(typeName("はじめて"));
    ASSERT_TRUE(shows(kTerms) && pageOpened());
    press(kDecline);
    ASSERT_TRUE(stepUntil([&] { return driver->treeJson().find("ipl.png") != std::string::npos; }, 5)) << "the splash";
    ASSERT_NO_FATAL_FAILURE(reachNamePage());

    // A name in Japanese with a character beyond the basic plane.
    ASSERT_NO_FATAL_FAILURE(typeName("ひばり🏃さか"));
    ASSERT_TRUE(shows(kTerms) && pageOpened());
    press(kAccept);
    ASSERT_TRUE(shows(kPrivacy) && pageOpened());
    press(kAccept);

    ASSERT_TRUE(stepUntil([&] { return shows(kWelcome); }, 5)) << "the home screen with the tutorial's welcome";
    TutorialManager* tutorial = TutorialManager::getInstance();
    EXPECT_TRUE(tutorial->isSelectedTutorial(0));
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserName(), "ひばり🏃さか");
    // No account and no tutorial progress are kept before the tutorial's gacha.
    EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialStartFlag));

    // The welcome and the second window lead into the tutorial's race.
    press(kWindow);
    EXPECT_TRUE(shows("全国制覇"));
    press(kWindow);
    EXPECT_FALSE(driver->showsText("全国制覇"));
    ASSERT_TRUE(stepUntil([&] { return shows("レースの流れ"); }, 30)) << "the tutorial race's first window";
    EXPECT_NE(TestRun::running(), nullptr);
    EXPECT_TRUE(tutorial->isSelectedTutorial(2));
}

// What the tutorial's account step keeps, written here: the save and an
// account. The next run logs in between its two app-state requests and goes
// home; one whose credentials the service refuses goes home all the same.
TEST_F(FirstRunJourney, AReturningPlayerLogsInAndGoesStraightHome) {
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    bool registered = false;
    backend->setConnectFinishCallback([&](int) { registered = true; });
    ASSERT_TRUE(backend->connect_user_registration());
    ASSERT_TRUE(stepUntil([&] { return registered; }, 10)) << "the registration";
    backend->setConnectFinishCallback(nullptr);
    ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
    const std::string password = CredentialStore::get(CredentialStore::kPassword);
    ASSERT_FALSE(password.empty());

    struct Case {
        const char* what;
        std::string password;
        long newSessions;
    };
    for (const Case& c : {Case{"the account's own code", password, 1}, Case{"a refused code", "not-the-code", 0}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, c.password));
        ASSERT_NO_FATAL_FAILURE(launch());
        const long before = sessions();
        ASSERT_TRUE(stepUntil([&] { return shows("Tap Start"); }, 10)) << "the title";
        press(kAnywhere);
        ASSERT_TRUE(stepUntil([&] { return shows("Lv.1"); }, 120)) << "the home screen";
        EXPECT_FALSE(driver->showsText(kNamePrompt));
        EXPECT_EQ(Global::getInstance()->getUserParam()->getUserName(), "かえってきた");
        EXPECT_EQ(sessions() - before, c.newSessions);
    }
}

}  // namespace
