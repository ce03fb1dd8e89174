// The daily login bonus against the shipped campaigns (a seven-day beginners'
// one and an everyday one): it asks the service's time, grants each due
// campaign once per UTC day, saves, and shows one popup per campaign in
// order, giving the day's coins back to the shown balance as it opens.
#include <gtest/gtest.h>

#include <vector>

#include "StartupFixture.h"
#include "data/master/LoginBonusInfo.h"
#include "data/player/UserLoginBonusInfo.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "scenes/home/LoginBonus.h"
#include "scenes/home/LoginBonusManager.h"
#include "text/Label.h"

namespace {

using startup_test::StartupFixture;

class LoginBonusTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        Global::getInstance()->loadUserData();
        scene = runScene();
        scene->addChild(backend());
    }
    UserParameter& user() { return *Global::getInstance()->getUserParam(); }

    // A manager on the screen whose finish is recorded.
    LoginBonusManager* addManager() {
        manager = LoginBonusManager::create([this](bool granted) { finished.push_back(granted); });
        scene->addChild(manager);
        return manager;
    }
    // Answers the app state with the service's time, then the save.
    void answerGrant(const std::string& serverTime) {
        answer(ZUZAzuvaveManager::load_app_state, appState(serverTime));
        if (backend()->getIsConnect() && backend()->getRequest() == ZUZAzuvaveManager::save_user_data)
            answer(ZUZAzuvaveManager::save_user_data, R"({"udsk_doid":"data-0001"})");
        stepFrames(20);  // the busy window closes before the popups come
    }
    void closePopup() {
        tap(298, 284 + 206);
        stepFrames(3);
    }

    hz::Scene* scene = nullptr;
    hz::Handle<LoginBonusManager> manager;
    std::vector<bool> finished;
};

TEST_F(LoginBonusTest, BothCampaignsAreGrantedOnceADayAndShownInOrder) {
    const int silver = user().getSilverCoin();
    ASSERT_TRUE(addManager()->startLoginBonusAction());
    answerGrant("2026-01-05 09:00:00");
    // Day 1 of each: 500 silver coins from the daily list; the shown balance
    // gets each day's coins back as its popup opens.
    ASSERT_NE(manager->getCurrentPopup(), nullptr);
    EXPECT_EQ(manager->getCurrentPopup()->getLoginBonusInfo()->getRecordID(), 1);
    EXPECT_FALSE(manager->getCurrentPopup()->getRewardLabel()->getString().empty());
    closePopup();
    ASSERT_NE(manager->getCurrentPopup(), nullptr);
    EXPECT_EQ(manager->getCurrentPopup()->getLoginBonusInfo()->getRecordID(), 2);
    EXPECT_EQ(manager->getCurrentPopup()->getRewardLabel()->getString(), "シルバーコイン☓500枚プレゼント!");
    EXPECT_GE(user().getSilverCoin(), silver + 500);
    EXPECT_TRUE(finished.empty());
    closePopup();
    EXPECT_EQ(finished, (std::vector<bool>{true}));
    EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLoginCount(), 1);
    EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLastLoginDae(), "2026-01-05 09:00:00");

    // The same UTC day, after a restart: nothing is due.
    Global::getInstance()->loadUserData();
    EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLoginCount(), 1) << "the grant was saved";
    EXPECT_FALSE(addManager()->startLoginBonusAction());
}

TEST_F(LoginBonusTest, TheServicesTimeDecides) {
    struct Case {
        const char* serverTime;
        bool granted;
    };
    // The device clock (2026-01-05) asks; a service time outside the campaigns grants nothing.
    for (const Case& c : {Case{"2040-01-01 00:00:00", false}, Case{"2026-01-06 00:30:00", true}}) {
        SCOPED_TRACE(c.serverTime);
        finished.clear();
        ASSERT_TRUE(addManager()->startLoginBonusAction());
        answerGrant(c.serverTime);
        while (manager->getCurrentPopup()) closePopup();
        EXPECT_EQ(finished, (std::vector<bool>{c.granted}));
        manager->removeFromParent();
    }
}

TEST_F(LoginBonusTest, TheWeekShowsItsDaysAndStampsUpToToday) {
    // The daily campaign on its ninth day: the second week, days 0 and 1 stamped.
    UserLoginBonusInfo* progress = UserLoginBonusInfo::create();
    progress->setRecordID(2);
    progress->setLoginCount(9);
    hz::Handle<LoginBonusInfo> campaign = LoginBonusInfo::create();
    campaign->setRecordID(2);
    campaign->setLoginBonusType(1);
    campaign->setRewardListJson("login_bonus_daily.json");
    campaign->setRewardMax(7000);
    const int gold = user().getGoldCoin(), silver = user().getSilverCoin();
    LoginBonus* popup = LoginBonus::create(progress, campaign, nullptr);
    ASSERT_NE(popup, nullptr);
    int stamps = 0;
    popup->walkInDrawingOrder([&](hz::Node& node, int) {
        if (auto* sprite = dynamic_cast<hz::Sprite*>(&node);
            sprite && sprite->getTextureRect() == hz::Rect(472, 512, 104, 112))
            ++stamps;
    });
    EXPECT_EQ(stamps, 2);
    // Day 2 of the list again: tickets, which change no balance here.
    EXPECT_EQ(popup->getRewardLabel()->getString(), "チケット☓2枚プレゼント!");
    EXPECT_EQ(user().getGoldCoin(), gold);
    EXPECT_EQ(user().getSilverCoin(), silver);
}

}  // namespace
