// The road a player takes most, by touch: home, 大会, course 1 on the map,
// the entry with a boost bought and a ticket spent, the race to the goal, the
// result's phases, and home again; the result is on the device after it.
#include "RaceJourney.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "input/MenuItem.h"
#include "race/result/GoalResult.h"
#include "race/tournament/TounamentInformation.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "race/tournament/TounamentSelectScene.h"

namespace {
using race_journey::RaceJourney;
using namespace race_journey;

template <class Screen>
Screen* shown() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}

class ResultJourney : public RaceJourney {
protected:
    // The home screen of a player past the main tutorial, with its popups closed.
    void reachIdleHome() {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->setIsMainTutorial(false);
        tutorial->removeEverything();
        tutorial->modal_remove();
        tutorial->leaveScreen();
        hz::Director::get().replaceScene(HomeScene::createScene());
        driver->frames(120);
        ASSERT_TRUE(stepUntil(
            [&] {
                HomeScene* home = shown<HomeScene>();
                if (home && home->isIdle()) return true;
                // A tap that met the standing picture opened its card's page: back.
                if (home && home->getChildScreen(HomeScene::ChildScreen::Character)) {
                    press({28, 500});
                    driver->frames(30);
                    return false;
                }
                // The login bonus, the notices and the service's word each close at one of these.
                for (hz::Vec2 at : {hz::Vec2{300, 490}, hz::Vec2{290, 475}, hz::Vec2{160, 240}}) press(at);
                driver->frames(30);
                return false;
            },
            120, 10))
            << "the home screen, idle";
    }
    // Sub-tutorial hints: a tap on each page.
    void passHints() {
        TutorialManager* tutorial = TutorialManager::getInstance();
        for (int i = 0; i < 20 && tutorial->getIsSubTutorial(); ++i) {
            driver->frames(20);
            press(kWindow);
        }
        driver->frames(20);
    }
};

TEST_F(ResultJourney, HomeToACourseToTheGoalAndItsResultAndHomeAgainWithTheResultSaved) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    UserParameter* user = Global::getInstance()->getUserParam();
    const int ticketsBefore = user->getUserTicket();
    const int goldBefore = user->getAllGoldCoin();
    const int expBefore = user->getUserExp();
    ASSERT_GE(goldBefore, 10) << "a new player's gold pays the gold boost";

    press({271, 568 - 162});  // 大会
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) << "the map";
    passHints();
    TounamentSelectScene* map = shown<TounamentSelectScene>();
    ASSERT_NE(map, nullptr);
    hz::MenuItemSprite* first = nullptr;
    for (const hz::Handle<hz::Node>& child : map->getStageMenu()->getChildren()) {
        auto* button = dynamic_cast<hz::MenuItemSprite*>(child.get());
        auto* progress = button ? dynamic_cast<UserStageInfo*>(button->getUserObject()) : nullptr;
        if (progress && progress->getStageIndex() == 1) first = button;
    }
    ASSERT_NE(first, nullptr) << "course 1 is on the map";
    const hz::Rect box = first->getBoundingBox();
    press(first->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    driver->frames(30);
    ASSERT_NE(Global::getInstance()->getStageBringSthItem()->userStageInfo, nullptr) << "course 1 handed over";
    EXPECT_FALSE(shows("consume")) << "no stray text";
    // Who races there, and closed again.
    press({90, 34});
    driver->frames(40);
    TounamentInformation* rivals = nullptr;
    for (const hz::Handle<hz::Node>& child : map->getChildren())
        if (auto* popup = dynamic_cast<TounamentInformation*>(child.get())) rivals = popup;
    ASSERT_NE(rivals, nullptr) << "the rivals of course 1";
    EXPECT_FALSE(rivals->getRivals().empty());
    press({160, 284 - 160});
    driver->frames(20);
    press({230, 34});  // next
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentParticipationScene>() != nullptr; }, 5)) << "the entry";
    passHints();
    TounamentParticipationScene* entry = shown<TounamentParticipationScene>();
    press({160, 284 + 113});  // the gold boost
    EXPECT_TRUE(entry->isGoldBoost());
    press({160, 34});  // start
    ASSERT_TRUE(stepUntil([&] { return flag(race(), "setUp"); }, 60, 10)) << "the race";
    EXPECT_EQ(num(race(), "course"), 1);
    EXPECT_EQ(user->getUserTicket(), ticketsBefore - 1);
    EXPECT_EQ(user->getAllGoldCoin(), goldBefore - 10);

    int cooldown = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            picojson::object r = race();
            if (flag(r, "goal") || flag(r, "gameOver")) return true;
            playAPass(cooldown);
            cooldown -= 10;
            return false;
        },
        240, 10));
    ASSERT_TRUE(flag(race(), "goal"));
    const int rank = int(num(race(), "rank"));
    GoalResult* result = nullptr;
    ASSERT_TRUE(stepUntil(
        [&] {
            result = TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
            return result && result->getPhase() == 1 && result->getChildren().size() > 3;
        },
        20, 5))
        << "the score";
    driver->frames(60);
    const int score = result->getScore();
    EXPECT_GT(score, 0);
    // A level-up notice first, then next.
    press({160, 224});
    driver->frames(30);
    press({220, 284 - 150});
    ASSERT_TRUE(stepUntil(
        [&] {
            if (!TestRun::running()) return true;
            if (TutorialManager::getInstance()->getIsSubTutorial()) {
                press(kWindow);  // the album hint
            } else if (result->getPhase() == 2) {
                // The next button under a panel of one row or of more.
                press({160, 284 - 118 + 50}), press({160, 284 - 188 + 50});
            } else if (result->getPhase() == 4) {
                press({160, 224});  // the service of a player without an account refuses: the device holds it
            }
            driver->frames(20);
            return false;
        },
        60, 10))
        << "home after the save";
    ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 10));
    EXPECT_GT(user->getUserExp(), expBefore);

    // What the device holds now: the course cleared with its rank and score.
    ASSERT_TRUE(Global::getInstance()->localLoad_user_stagesInfo());
    ASSERT_TRUE(Global::getInstance()->localLoad_user_datas());
    UserStageInfo* course = user->searchUserStageInfo(1);
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->getIsCleard());
    EXPECT_EQ(course->getBestRank(), rank);
    EXPECT_EQ(course->getBestScore(), score);
    EXPECT_GT(user->getUserExp(), expBefore);
    RecordProperty("goalRank", rank);
    RecordProperty("score", score);
}

}  // namespace
