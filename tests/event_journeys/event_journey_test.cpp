// The event course by touch: home, イベント within the event's window, a
// reward's picture opened and closed, the entry, the race to the goal, and
// after the gains the exchange of the collected articles, each reward in its
// window; then the save and home, with the exchange on the device.
#include "EventJourney.h"
#include "data/master/StageInfo.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "race/course/StageManager.h"
#include "race/tournament/EventRewardExchange.h"
#include "race/tournament/EventScene.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "ui/InfoTable.h"
#include "ui/MessageWindow.h"

namespace {

using namespace event_journey;

TEST_F(EventJourney, TheEventCourseRacedWithinItsWindowAndItsRewardsExchanged) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    UserParameter* user = Global::getInstance()->getUserParam();
    // All but one of the articles that the first reward asks for, collected on earlier event races.
    event_rewards::Masters masters = event_rewards::Masters::read();
    ASSERT_TRUE(masters.complete());
    const EventRewardInfo& first = *masters.rewards.at(0);
    UserItem* article = UserItem::create();
    article->setItemID(first.getTargetItemIndex());
    article->setNumber(first.getRequiredNumber() - 1);
    article->setRecordID(int(user->getUserItems().size()) + 1);
    article->setItemInfo(masters.searchItemInfo(first.getTargetItemIndex()));
    user->addUserItem(article);
    ASSERT_TRUE(Global::getInstance()->localSave_blocks({SaveBlock::ui}));
    const int ticketsBefore = user->getUserTicket();

    press(kEventButton);
    ASSERT_TRUE(stepUntil([&] { return shown<EventScene>() && shown<EventScene>()->isShown(); }, 20))
        << "the event, within its window";
    EventScene* event = shown<EventScene>();
    driver->frames(30);
    shot("event");
    ASSERT_NE(event->getRewardTable(), nullptr);
    press({256, 568 - 179});  // the first reward's button
    driver->frames(30);
    ASSERT_NE(event->getRewardWindow(), nullptr) << "its picture";
    shot("event-reward");
    press({160 + 120, 284 + 120});
    driver->frames(30);
    ASSERT_EQ(event->getRewardWindow(), nullptr);

    press({160, 34});  // start
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentParticipationScene>() != nullptr; }, 10)) << "the entry";
    passHints();
    shot("event-entry");
    press({160, 34});  // start
    ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 60, 10)) << "the race";
    EXPECT_EQ(user->getUserTicket(), ticketsBefore - 1);
    // The last article it asks for lies on this course: picked up on the way.
    StageManager::getInstance()->addGainItem_item(first.getTargetItemIndex());
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(flag(race(), "goal")) << "the event course is run to its goal";
    ASSERT_NO_FATAL_FAILURE(leaveTheScore("event-score"));

    std::vector<int> received;
    int windows = 0, held = -1;
    ASSERT_NO_FATAL_FAILURE(throughToHome([&](GoalResult& r) {
        auto* exchange = findIn<EventRewardExchange>(&r);
        if (!exchange) return false;
        if (received.empty()) {
            for (const auto& reward : exchange->getReceived()) received.push_back(reward->getRecordID());
            driver->frames(30);
            shot("exchange");
        }
        if (exchange->getRewardWindow()) {
            if (windows++ == 0) {
                driver->frames(20);
                shot("exchange-reward");
            }
            press({160, 568 - 152 - 100});  // its OK
            return true;
        }
        held = event_rewards::held(*user, first.getTargetItemIndex());
        return false;
    }));
    ASSERT_FALSE(received.empty()) << "the collected articles bought a reward";
    EXPECT_EQ(received.front(), first.getRecordID());
    EXPECT_EQ(windows, int(received.size())) << "each reward in its window";

    // The device holds the exchange with the race.
    ASSERT_TRUE(Global::getInstance()->localLoad_user_items());
    ASSERT_TRUE(Global::getInstance()->localLoad_user_stagesInfo());
    EXPECT_EQ(event_rewards::held(*user, first.getTargetItemIndex()), held);
    UserStageInfo* course = nullptr;
    for (const auto& progress : user->getUserStagesInfo())
        if (progress->getIsEventStage()) course = progress.get();
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->getIsCleard());
}

}  // namespace
