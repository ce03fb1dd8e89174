// A tournament course by touch: the map with its missions opened and closed,
// course 1, the entry with the party editor opened from a face and closed,
// a boost bought and a ticket spent, the race won, the result, and the map
// again, where course 2 is now open and leads to its entry.
#include "EventJourney.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "input/MenuItem.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "race/tournament/TounamentSelectScene.h"
#include "scenes/rewards/MissionScene.h"
#include "team/party/PartySelectScene.h"

namespace {

using namespace event_journey;

class TournamentJourney : public EventJourney {
protected:
    hz::MenuItemSprite* courseButton(TounamentSelectScene& map, int course) {
        for (const hz::Handle<hz::Node>& child : map.getStageMenu()->getChildren()) {
            auto* button = dynamic_cast<hz::MenuItemSprite*>(child.get());
            auto* progress = button ? dynamic_cast<UserStageInfo*>(button->getUserObject()) : nullptr;
            if (progress && progress->getStageIndex() == course) return button;
        }
        return nullptr;
    }
    TounamentSelectScene* openMap() {
        press(kTournamentButton);
        if (!stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 10)) return nullptr;
        passHints();
        return shown<TounamentSelectScene>();
    }
};

TEST_F(TournamentJourney, ACourseEnteredWithABoostAndTicketsRacedAndTheNextCourseOpened) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    UserParameter* user = Global::getInstance()->getUserParam();
    const int tickets = user->getUserTicket(), gold = user->getAllGoldCoin();
    ASSERT_GE(gold, 10);

    TounamentSelectScene* map = openMap();
    ASSERT_NE(map, nullptr) << "the map";
    shot("map");
    press({268, 568 - 133});  // missions
    ASSERT_TRUE(stepUntil([&] { return findIn<MissionScene>(map) != nullptr; }, 5)) << "the missions";
    passHints();  // the missions' own hint
    driver->frames(40);
    shot("map-missions");
    press({298, 284 + 206});
    ASSERT_TRUE(stepUntil([&] { return findIn<MissionScene>(map) == nullptr; }, 5)) << "the missions close";
    driver->frames(10);

    ASSERT_NO_FATAL_FAILURE(pressNode(courseButton(*map, 1)));
    driver->frames(30);
    ASSERT_NE(Global::getInstance()->getStageBringSthItem()->userStageInfo, nullptr);
    shot("map-course-1");
    press({230, 34});  // next
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentParticipationScene>() != nullptr; }, 10)) << "the entry";
    passHints();
    TounamentParticipationScene* entry = shown<TounamentParticipationScene>();
    shot("entry");

    // A face opens the party editor; closed, the entry takes its buttons back.
    press({27.5f, 130});
    ASSERT_TRUE(stepUntil([&] { return entry->getPartyEditor() != nullptr; }, 5)) << "the party editor";
    passHints();  // the editor's own hint
    driver->frames(40);
    shot("entry-party");
    press({298, 284 + 196});
    ASSERT_TRUE(stepUntil([&] { return entry->getPartyEditor() == nullptr; }, 10)) << "the editor closes";
    driver->frames(10);

    press({160, 284 + 113});  // the gold boost
    ASSERT_TRUE(entry->isGoldBoost());
    shot("entry-boost");
    press({160, 34});  // start
    ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 60, 10)) << "the race";
    EXPECT_EQ(user->getUserTicket(), tickets - 1);
    EXPECT_EQ(user->getAllGoldCoin(), gold - 10);
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(flag(race(), "goal"));
    const int rank = int(num(race(), "rank"));
    ASSERT_LE(rank, 3) << "a win in the top three opens the next course";
    ASSERT_NO_FATAL_FAILURE(leaveTheScore("result-score"));
    ASSERT_NO_FATAL_FAILURE(throughToHome([](GoalResult&) { return false; }));

    // The map again: course 2 is open now, and next leads to its entry.
    ASSERT_NO_FATAL_FAILURE(waitForIdleHome());
    map = openMap();
    ASSERT_NE(map, nullptr);
    hz::MenuItemSprite* second = courseButton(*map, 2);
    ASSERT_NE(second, nullptr) << "course 2 is on the map";
    ASSERT_NO_FATAL_FAILURE(pressNode(second));
    driver->frames(30);
    shot("map-course-2");
    UserStageInfo* handed = Global::getInstance()->getStageBringSthItem()->userStageInfo.get();
    ASSERT_NE(handed, nullptr) << "course 2 is open";
    EXPECT_EQ(handed->getStageIndex(), 2);
    press({230, 34});
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentParticipationScene>() != nullptr; }, 10)) << "its entry";
    driver->frames(30);
    shot("entry-course-2");
}

}  // namespace
