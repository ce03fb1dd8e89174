// The screens on the road into a race, on the built content without a
// service: the event screen within its window and outside it, with its
// reward list and reward window; the entry's start, whose save offline may
// go on to the race once the device holds what the race cost, while its
// question for the server's time only retries; a kill before the result,
// which loses what the race cost and nothing else; and the exchange after
// an event race.
#include <gtest/gtest.h>

#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/player/UserParty.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "race/course/StageManager.h"
#include "race/tournament/EventRewardExchange.h"
#include "race/tournament/EventScene.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "race/tournament/TounamentSelectScene.h"
#include "race/windows/GameOver.h"
#include "scenes/StartupFixture.h"
#include "scenes/home/HomeScene.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartySelectScene.h"
#include "ui/InfoTable.h"
#include "ui/MessageWindow.h"
#include "ui/NoticeWindow.h"
#include "ui/ServiceSave.h"
#include "widgets/TableView.h"

namespace {

using startup_test::StartupFixture;

constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr hz::Vec2 kStart{160, 34};
constexpr hz::Vec2 kBack{28, 568 - 80};
constexpr const char* kWithin = "2026-01-05 09:00:00";
constexpr const char* kAfter = "2038-01-01 00:00:00";

class RoadTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (!prepared) return;
        installScreenArchives();
        for (const char* pictures : {"event", "face", "item", "school"}) installArchive(pictures);
        // A player who has seen the hints of the map and the entry.
        for (const char* hint : {"udsk_tutorial_ssts", "udsk_tutorial_sstp", "udsk_tutorial_sssu"})
            hz::KeyValueStore::get().setBoolForKey(hint, true);
        ASSERT_TRUE(Global::getInstance()->loadUserData());
    }
    void TearDown() override {
        if (prepared) {
            if (hz::Scene* scene = hz::Director::get().getRunningScene()) scene->removeAllChildren();
            Global::getInstance()->getStageBringSthItem()->userStageInfo = nullptr;
            StageManager::releaseInstance();
        }
        StartupFixture::TearDown();
    }
    static void reloadFromFiles() { Global::getInstance()->loadUserData(); }

    // The event screen, its question for the server's time answered with `now`.
    EventScene* openEvent(const char* now) {
        // Made, it asks at once: answered before a frame goes by.
        hz::Scene* scene = EventScene::createScene();
        if (!backend()->getIsConnect()) return nullptr;
        answer(ZUZAzuvaveManager::load_app_state, appState(now));
        runScene(scene);
        stepFrames(30);
        return hz::test::shown<EventScene>();
    }
    // The entry screen for tournament course 1.
    TounamentParticipationScene* openEntry() {
        Global::getInstance()->getStageBringSthItem()->userStageInfo = user().searchUserStageInfo(1);
        runScene(TounamentParticipationScene::createScene());
        stepFrames(10);
        return hz::test::shown<TounamentParticipationScene>();
    }
};

TEST_F(RoadTest, TheEventShowsItsRewardsWithinItsWindowAndMakesItsRecordOnce) {
    const std::size_t records = user().getUserStagesInfo().size();
    EventScene* event = openEvent(kWithin);
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(event->isShown());
    UserStageInfo* progress = Global::getInstance()->getStageBringSthItem()->userStageInfo.get();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->getIsEventStage());
    EXPECT_EQ(progress->getUserRecordID(), int(records) + 10001);
    EXPECT_EQ(user().getUserStagesInfo().size(), records + 1);
    ASSERT_NE(event->getRewardTable(), nullptr);
    hz::TableView* table = event->getRewardTable()->getTableView();
    EXPECT_EQ(table->getNumberOfCells(), 6) << "the shipped event's six rewards";

    // A reward's button opens its picture; nothing else takes a tap meanwhile.
    const float top = 568;
    tap(256, top - 179);
    stepFrames(20);
    MessageWindow* window = event->getRewardWindow();
    ASSERT_NE(window, nullptr);
    tap(28, top - 80);  // back, under the window
    stepFrames(20);
    EXPECT_EQ(hz::test::shown<EventScene>(), event);
    EXPECT_FALSE(event->getRewardTable()->isTouchable());
    tap(160 + 120, 284 + 120);  // its close button
    stepFrames(20);
    EXPECT_EQ(event->getRewardWindow(), nullptr);
    EXPECT_TRUE(event->getRewardTable()->isTouchable());

    // A second opening finds the same record.
    ASSERT_NE(openEvent(kWithin), nullptr);
    EXPECT_EQ(user().getUserStagesInfo().size(), records + 1);
    EXPECT_EQ(Global::getInstance()->getStageBringSthItem()->userStageInfo.get(), progress);
}

TEST_F(RoadTest, OutsideItsWindowTheEventSaysSoAndGoesHomeEmptyHanded) {
    EventScene* event = openEvent(kAfter);
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(event->isShown());
    ASSERT_NE(event->getCancelWindow(), nullptr);
    tap(kNoticeOk.x, kNoticeOk.y);
    ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }, 120));
    EXPECT_EQ(Global::getInstance()->getStageBringSthItem()->userStageInfo, nullptr);
}

TEST_F(RoadTest, TheEntryOpensThePartyEditorAndTheGachaAndComesBackToItsButtons) {
    user().setGoldCoin(25);
    TounamentParticipationScene* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    tap(27.5f, 130);  // the ace's face
    stepFrames(40);
    ASSERT_NE(entry->getPartyEditor(), nullptr);
    tap(160, 284 + 113);  // a boost under the editor
    EXPECT_FALSE(entry->isGoldBoost());
    auto* editor = dynamic_cast<PartySelectScene*>(entry->getPartyEditor());
    ASSERT_NE(editor, nullptr);
    editor->finishAction();
    ASSERT_TRUE(pumpUntil([&] { return entry->getPartyEditor() == nullptr; }, 240));
    stepFrames(5);
    tap(160, 284 + 113);
    EXPECT_TRUE(entry->isGoldBoost()) << "the buttons are back";

    tap(160, 284 - 24);  // the gacha
    stepFrames(40);
    auto* gacha = dynamic_cast<GatshaScene*>(entry->getGacha());
    ASSERT_NE(gacha, nullptr);
    tap(160, 284 + 113);
    EXPECT_TRUE(entry->isGoldBoost()) << "nothing under the gacha";
}

TEST_F(RoadTest, OfflineTheQuestionForTheTimeOnlyRetriesAndTheSaveOfWhatWasSpentMayGoOn) {
    user().setUserTicket(5);
    user().setUserTmpTicket(5);
    user().setGoldCoin(25);
    user().setChargeGoldCoin(0);
    ASSERT_TRUE(Global::getInstance()->localSave_blocks({SaveBlock::ud}));
    const int plays = user().getMissionManager()->getStagePlayTotal();
    const std::size_t cards = user().getUserCharacters().size();
    TounamentParticipationScene* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    tap(160, 284 + 113);  // the gold boost
    ASSERT_TRUE(entry->isGoldBoost());

    // The question for the time fails: nothing is spent, so the window only retries.
    tapToRequest(kStart.x, kStart.y);
    ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 60));
    EXPECT_FALSE(backend()->hasErrorWayOn());
    EXPECT_EQ(user().getUserTicket(), 5);
    EXPECT_EQ(user().getAllGoldCoin(), 25);

    // Retried and answered: the race's costs are spent and saved, then the
    // service's save fails and the window also offers to go on.
    stepFrames(20);
    backend()->getErrorWindow()->windowClose();
    ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::load_app_state, 60));
    answer(ZUZAzuvaveManager::load_app_state, appState(kWithin));
    ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 60));
    EXPECT_TRUE(backend()->hasErrorWayOn());
    EXPECT_EQ(user().getUserTicket(), 4);
    EXPECT_EQ(user().getAllGoldCoin(), 15);

    // A kill now, before the race has a result: what the race cost stays
    // spent, and nothing else changes.
    hz::Handle<UserStageInfo> before = user().searchUserStageInfo(1);
    const bool cleared = before->getIsCleard();
    reloadFromFiles();
    EXPECT_EQ(user().getUserTicket(), 4);
    EXPECT_EQ(user().getAllGoldCoin(), 15);
    EXPECT_EQ(user().getMissionManager()->getStagePlayTotal(), plays + 1);
    EXPECT_EQ(user().getUserCharacters().size(), cards);
    EXPECT_EQ(user().searchUserStageInfo(1)->getIsCleard(), cleared);
}

TEST_F(RoadTest, AnAnswerWithoutTheServersTimeSpendsNothingAndGivesTheButtonsBack) {
    user().setUserTicket(5);
    user().setUserTmpTicket(5);
    TounamentParticipationScene* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    tapToRequest(kStart.x, kStart.y);
    ASSERT_TRUE(entry->isStarted());
    answer(ZUZAzuvaveManager::load_app_state, appState(""));
    stepFrames(20);
    EXPECT_FALSE(entry->isStarted());
    EXPECT_NE(entry->getNotice(), nullptr) << "the communication failure, in words";
    EXPECT_EQ(user().getUserTicket(), 5);
    EXPECT_FALSE(backend()->getIsConnect()) << "no save was sent";
}

// Whatever cannot be built, the way back can: a party without members.
TEST_F(RoadTest, WithAnEmptyPartyEachScreenStillGoesBack) {
    using Make = hz::Scene* (*)();
    for (Make make : {Make(&TounamentSelectScene::createScene), Make(&TounamentParticipationScene::createScene),
                      Make(&EventScene::createScene)}) {
        UserParty* party = user().getUserParty();
        for (int slot = 0; slot < 6; ++slot) party->setMember(slot, 0);
        ASSERT_TRUE(user().getPartyUserCharacters().empty());
        runScene(make());
        stepFrames(10);
        tap(kBack.x, kBack.y);
        ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }, 120));
        hz::Director::get().getRunningScene()->removeAllChildren();
        ASSERT_TRUE(Global::getInstance()->loadUserData());
    }
}

TEST_F(RoadTest, TheWayOnLeavesForTheRace) {
    TounamentParticipationScene* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    tapToRequest(kStart.x, kStart.y);
    answer(ZUZAzuvaveManager::load_app_state, appState(kWithin));
    ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 60));
    ASSERT_TRUE(backend()->takeErrorWayOn());
    EXPECT_FALSE(backend()->getIsConnect());
    EXPECT_NE(backend()->getParent(), entry) << "the entry lets the service client go, on its way to the race";
}

// A continue paid in the race is saved at once: a kill after it keeps the
// payment, and the race's gains, which are saved only with its result, are gone.
TEST_F(RoadTest, AKillInTheRaceLosesWhatTheRaceCostAndItsGainsOnly) {
    user().setGoldCoin(10);
    user().setChargeGoldCoin(0);
    ASSERT_TRUE(Global::getInstance()->localSave_blocks({SaveBlock::ud}));
    const int silver = user().getSilverCoin();
    const int continues = user().getMissionManager()->getContinueTotal();
    hz::Scene* scene = runScene();
    StageManager::getInstance()->setGainItem_silverCoin(500);
    backend()->removeFromParentAndCleanup(false);
    scene->addChild(backend(), 1100000);
    int continued = 0;
    GameOver* gameOver = GameOver::create([&] { ++continued; });
    scene->addChild(gameOver, GameOver::kDrawOrder);
    gameOver->openContinueWindow();
    stepFrames(20);
    tap(160 - 70, 568 - 152 - 100);  // continue
    ASSERT_TRUE(gameOver->isContinuePaid());
    reloadFromFiles();
    EXPECT_EQ(user().getAllGoldCoin(), 9);
    EXPECT_EQ(user().getMissionManager()->getContinueTotal(), continues + 1);
    EXPECT_EQ(user().getSilverCoin(), silver) << "the silver picked up goes with the race";
}

TEST_F(RoadTest, TheExchangeShowsWhatWasCollectedAndEachRewardThenFinishesOnce) {
    hz::Scene* scene = runScene();
    event_rewards::Masters masters = event_rewards::Masters::read();
    ASSERT_TRUE(masters.complete());
    const EventRewardInfo& first = *masters.rewards.at(0);
    UserItem* article = UserItem::create();
    article->setItemID(first.getTargetItemIndex());
    article->setNumber(first.getRequiredNumber() + 2);
    article->setRecordID(int(user().getUserItems().size()) + 1);
    user().addUserItem(article);
    UserStageInfo* course = UserStageInfo::create();
    course->setIsEventStage(true);
    int finished = 0;
    EventRewardExchange* exchange = EventRewardExchange::create(course, [&] { ++finished; });
    scene->addChild(exchange);
    stepFrames(5);
    ASSERT_NE(exchange->getTable(), nullptr);
    EXPECT_EQ(exchange->getTable()->getTableView()->getNumberOfCells(), long(masters.rewards.size()));
    ASSERT_FALSE(exchange->getReceived().empty());
    EXPECT_EQ(exchange->getReceived().at(0)->getRecordID(), first.getRecordID());
    EXPECT_EQ(article->getNumber(), 2) << "used up in memory as the phase opens";

    const hz::Vec2 next{234, 31};
    std::size_t shown = 0;
    while (!exchange->isFinished() && shown < 10) {
        tap(next.x, next.y);
        stepFrames(20);
        if (exchange->getRewardWindow()) {
            ++shown;
            tap(next.x, next.y);  // next again, under the window: ignored
            stepFrames(5);
            tap(160, 568 - 152 - 100);  // the window's OK
            stepFrames(20);
        }
    }
    EXPECT_EQ(shown, exchange->getReceived().size());
    EXPECT_TRUE(exchange->isFinished());
    EXPECT_EQ(finished, 1);
    tap(next.x, next.y);
    stepFrames(20);
    EXPECT_EQ(finished, 1) << "the save is started once";
}

}  // namespace
