// The daily login bonus against the shipped campaigns (a seven-day beginners'
// one and an everyday one): it asks the service's time, grants each due
// campaign once per UTC day (the whole date counts) and never past its
// maximum, saves as one set, and shows one popup per campaign in order,
// giving the day's coins back to the shown balance as it opens. A refusal at
// either request, a save that cannot start and one that fails are told, and
// the finish always comes.
#include <gtest/gtest.h>

#include <utility>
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
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"

namespace {

using startup_test::StartupFixture;

class LoginBonusTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        loadPlayer();
        scene = runScene();
        scene->addChild(backend());
    }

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
        settle();
    }
    // The busy window closes; the first popup comes once it is ready (a few
    // frames of preparation), or the notice, or the finish.
    void settle() {
        stepFrames(20);
        for (int frame = 0;
             frame < 60 && manager && !manager->getCurrentPopup() && !manager->getNotice() && finished.empty(); ++frame)
            stepFrames(1);
    }
    void closePopup() {
        tap(298, 284 + 206);
        stepFrames(3);
    }
    // The progress of campaign `id`, granted last on `lastGrant` after `count` days.
    UserLoginBonusInfo* progress(int id, int count, const std::string& lastGrant) {
        UserLoginBonusInfo* record = user().searchUserLoginBonusInfo(id);
        if (!record) {
            record = UserLoginBonusInfo::create();
            record->setRecordID(id);
            user().addUserLoginBonusInfo(record);
        }
        record->setStartDate("2020-01-01 00:00:00");  // the shipped campaigns' start
        record->setLoginCount(count);
        record->setLastLoginDae(lastGrant);
        return record;
    }
    // The text of the manager's notice once it stands open, then its OK.
    std::string takeNotice() {
        for (int frame = 0; frame < 60 && !(manager->getNotice() && manager->getNotice()->isTapAllowed()); ++frame)
            stepFrames(1);
        if (!manager->getNotice()) return "";
        std::string said;
        manager->getNotice()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
        });
        tap(160, 240);
        stepFrames(20);
        return said;
    }

    hz::Scene* scene = nullptr;
    hz::Handle<LoginBonusManager> manager;
    std::vector<bool> finished;
};

TEST_F(LoginBonusTest, BothCampaignsAreGrantedOnceADayAndShownInOrder) {
    const int silver = user().getSilverCoin(), gold = user().getGoldCoin();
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
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_EQ(user().getGoldCoin(), gold + 10) << "the beginners' first day";
    EXPECT_TRUE(finished.empty());
    closePopup();
    EXPECT_EQ(finished, (std::vector<bool>{true}));
    EXPECT_EQ(user().getSilverCoin(), silver + 500);
    EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLoginCount(), 1);
    EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLastLoginDae(), "2026-01-05 09:00:00");

    // The same UTC day, after a restart: nothing is due.
    Global::getInstance()->loadUserData();
    EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLoginCount(), 1) << "the grant was saved";
    EXPECT_FALSE(addManager()->startLoginBonusAction());
}

// While the service saves, each popup is made ready a piece a frame (its
// week read a master a step, its words' glyphs a few characters at a time),
// and it then shows what a popup read at once shows.
TEST_F(LoginBonusTest, APopupMadeReadyAPieceAFrameShowsWhatOneReadAtOnceShows) {
    ASSERT_TRUE(addManager()->startLoginBonusAction());
    answer(ZUZAzuvaveManager::load_app_state, appState("2026-01-05 09:00:00"));
    EXPECT_TRUE(manager->isPreparing()) << "from the grant on";
    answer(ZUZAzuvaveManager::save_user_data, R"({"udsk_doid":"data-0001"})");
    settle();
    LoginBonus* prepared = manager->getCurrentPopup();
    ASSERT_NE(prepared, nullptr);
    hz::Handle<LoginBonus> atOnce =
        LoginBonus::create(user().searchUserLoginBonusInfo(1), prepared->getLoginBonusInfo(), nullptr);
    ASSERT_NE(atOnce, nullptr);
    auto pictures = [](LoginBonus& popup) {
        std::vector<std::pair<hz::Rect, hz::Vec2>> shown;
        popup.walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* sprite = dynamic_cast<hz::Sprite*>(&node))
                shown.emplace_back(sprite->getTextureRect(), sprite->getPosition());
        });
        return shown;
    };
    EXPECT_EQ(pictures(*prepared), pictures(*atOnce));
    EXPECT_EQ(prepared->getRewardLabel()->getString(), atOnce->getRewardLabel()->getString());

    // Eight characters a call, never a character cut.
    const std::string text = "はじめての7日間、毎日プレゼント！";
    std::vector<std::size_t> stops;
    for (std::size_t at = 0; at < text.size() && stops.size() < 10;)
        stops.push_back(at = LoginBonus::drawWords(text, at));
    EXPECT_EQ(stops, (std::vector<std::size_t>{22, 46, text.size()}));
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

// A campaign is granted once per UTC day, the whole date counting, and
// never past its number of days.
TEST_F(LoginBonusTest, TheDayIsTheWholeDateAndTheMaximumIsKept) {
    struct Case {
        const char* what;
        double daysOn;  // the device's and the service's clock, from 2026-01-05 09:00
        int beginners;  // its days granted so far (at most 7)
        const char* lastGrant;
        bool granted;  // the daily campaign's next day
    };
    const Case cases[] = {
        {"the same day", 0, 7, "2026-01-05 00:10:00", false},
        {"the same day of the next month", 31, 7, "2026-01-05 09:00:00", true},
        {"the same day of the next year", 365, 7, "2026-01-05 09:00:00", true},
        {"the next day", 1, 7, "2026-01-05 23:59:59", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global::getInstance()->loadUserData();
        clock->advance(c.daysOn * 86400);
        finished.clear();
        // The beginners' campaign has given its seven days: never an eighth.
        progress(1, c.beginners, "2025-12-01 09:00:00");
        progress(2, 3, c.lastGrant);
        ASSERT_TRUE(Global::getInstance()->localSave_user_loginBonusInfo());
        const std::string now = Global::convertTimeStampFromDateTime(int(hz::Clock::seconds()), true);
        EXPECT_EQ(addManager()->startLoginBonusAction(), c.granted) << "by the device's clock";
        if (c.granted) {
            answerGrant(now);
            while (manager->getCurrentPopup()) closePopup();
            EXPECT_EQ(finished, (std::vector<bool>{true}));
        }
        EXPECT_EQ(user().searchUserLoginBonusInfo(1)->getLoginCount(), c.beginners);
        EXPECT_EQ(user().searchUserLoginBonusInfo(2)->getLoginCount(), c.granted ? 4 : 3);
        manager->removeFromParent();
        clock->advance(-c.daysOn * 86400);
    }
}

// A refused app state, a save the service refuses, one that cannot be sent
// and one that cannot be made on the device: the overlay comes down, the
// player is told, and the finish comes; only a grant saved on the device stands.
TEST_F(LoginBonusTest, EveryRefusalIsToldAndTheFinishComes) {
    struct Case {
        const char* what;
        bool granted;
        const char* told;
    };
    const Case cases[] = {
        {"time refused", false, LoginBonusManager::kNotCheckedText},
        {"save refused", true, kServiceSaveLaterText},
        {"save not sent", true, kServiceSaveLaterText},
        {"not saved", false, LoginBonusManager::kNotSavedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        ASSERT_TRUE(SaveFiles::write("ul", ""));  // no day granted yet
        Global::getInstance()->loadUserData();
        const int silver = user().getSilverCoin(), gold = user().getGoldCoin();
        finished.clear();
        if (what == "save not sent") {
            ASSERT_TRUE(SaveFiles::write("uba", "garbage"));  // a block whose file was not read
            Global::getInstance()->localLoad_user_bondAlbums();
        }
        ASSERT_TRUE(addManager()->startLoginBonusAction());
        if (what == "not saved") {
            std::filesystem::remove(writable / "ujournal");
            std::filesystem::create_directories(writable / "ujournal" / "x");  // no set lands
        }
        if (what == "time refused") {
            backend()->setErrorStatus("400", "refused", "");
        } else {
            answer(ZUZAzuvaveManager::load_app_state, appState("2026-01-05 09:00:00"));
            if (what == "save refused") backend()->setErrorStatus("401", "refused", "");
        }
        settle();
        while (manager->getCurrentPopup()) closePopup();
        EXPECT_EQ(takeNotice(), c.told);
        EXPECT_EQ(finished, (std::vector<bool>{c.granted}));
        EXPECT_FALSE(backend()->getIsConnect());
        EXPECT_EQ(user().getSilverCoin(), silver + (c.granted ? 500 : 0));
        EXPECT_EQ(user().getGoldCoin(), gold + (c.granted ? 10 : 0));
        std::filesystem::remove_all(writable / "ujournal");
        ASSERT_TRUE(SaveFiles::write("uba", ""));
        Global::getInstance()->loadUserData();
        EXPECT_EQ(user().getSilverCoin(), silver + (c.granted ? 500 : 0)) << "as saved";
        manager->removeFromParent();
    }
}

}  // namespace
