// The result's journeys, by touch through the real game, each on a data
// folder of its own: a race won, scored, granted and saved on both sides,
// after which the map opens the next course; a race lost and a game over
// given up; and a kill at each save of the result and an outage of its
// request, which lose nothing granted and grant nothing twice.
#include <filesystem>

#include "BackendLink.h"
#include "ResultJourney.h"
#include "Service.h"
#include "data/master/StageInfo.h"
#include "data/player/MissionManager.h"
#include "data/player/UserItem.h"
#include "data/player/UserStageInfo.h"
#include "data/save/SaveFiles.h"
#include "race/course/StageManager.h"
#include "race/racers/RivalCharacter.h"
#include "race/result/PrideContributionWindow.h"
#include "race/result/StageRecordWindow.h"
#include "race/tournament/TounamentInformation.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/gacha/LimitBreakManager.h"
#include "ui/NoticeWindow.h"
#include "ui/NumberSprite.h"
#include "ui/ServiceSave.h"

// The road a player takes most, by touch: home, 大会, course 1 on the map, the
// entry with a boost bought and a ticket spent, the race won, and the result:
// the score counted up with the level-up notice, the course record and the
// share windows, the cards and albums gained with their pages and the
// limit-break notices, the save on the device and on the service, and home;
// the map then opens course 2.
namespace {
using namespace result_journey;

// The close button on the bar at the foot of a card's page.
constexpr hz::Vec2 kPageClose{160, 46};

class WonRaceJourney : public ResultJourney {
protected:
    float cy() const { return hz::Director::get().getWinSize().height / 2; }
    // The OK of the level-up window that shows now.
    void closeNotice(LevelUpWindow* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->getConfirmButton(), nullptr);
        driver->frames(30);
        press(centreOf(window->getConfirmButton()));
        driver->frames(20);
    }
};

TEST_F(WonRaceJourney, ACourseWonIsScoredGrantedSavedOnBothSidesAndOpensTheNext) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    ASSERT_NO_FATAL_FAILURE(keepAccount());
    const int ticketsBefore = user().getUserTicket();
    const int goldBefore = user().getAllGoldCoin();
    const int levelBefore = user().getUserLevel();
    ASSERT_GE(goldBefore, 10) << "a new player's gold pays the gold boost";

    press({271, 568 - 162});  // 大会
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) << "the map";
    passHints();
    TounamentSelectScene* map = shown<TounamentSelectScene>();
    ASSERT_NE(map, nullptr);
    hz::MenuItemSprite* second = courseButton(*map, 2);
    ASSERT_TRUE(second == nullptr || second->getTag() == 1) << "course 2 waits for course 1";
    hz::MenuItemSprite* first = courseButton(*map, 1);
    ASSERT_NE(first, nullptr) << "course 1 is on the map";
    press(centreOf(first));
    driver->frames(30);
    // Who races there; a face opens its card's page, and the page closes again.
    press({90, 34});
    driver->frames(40);
    TounamentInformation* rivals = childOf<TounamentInformation>(map);
    ASSERT_NE(rivals, nullptr) << "the rivals of course 1";
    ASSERT_FALSE(rivals->getRivals().empty());
    press({67, 284 + 118});
    driver->frames(40);
    ASSERT_NE(rivals->getInformationPage(), nullptr) << "the first face opens the card's page";
    EXPECT_FALSE(rivals->getCloseMenu()->isVisible());
    shot("01-rival-card-page");
    press(kPageClose);
    driver->frames(30);
    EXPECT_EQ(rivals->getInformationPage(), nullptr);
    EXPECT_TRUE(rivals->getCloseMenu()->isVisible());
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
    EXPECT_EQ(user().getUserTicket(), ticketsBefore - 1);
    EXPECT_EQ(user().getAllGoldCoin(), goldBefore - 10);

    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_TRUE(flag(race(), "goal"));
    const int rank = int(num(race(), "rank"));
    ASSERT_EQ(rank, 1) << "the race journeys' player wins course 1";
    driver->frames(40);
    shot("02-goal");
    stepUntil([&] { return result() && result()->getChildren().size() > 5; }, 5);
    driver->frames(6);
    shot("02-rank");

    // The score, counted up from 0 while the level-up notice shows.
    GoalResult* goal = scorePhase();
    ASSERT_NE(goal, nullptr) << "the score";
    driver->frames(4);
    shot("03-score-counting");
    NumberSprite* digits = childOf<NumberSprite>(goal);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getTarget(), goal->getScore());
    EXPECT_LT(digits->getValue(), goal->getScore()) << "still counting";
    driver->frames(60);
    EXPECT_EQ(digits->getValue(), goal->getScore());
    EXPECT_GT(user().getUserLevel(), levelBefore) << "course 1 raises a new player's level";
    auto* levelUp = dynamic_cast<LevelUpWindow*>(goal->getWindow());
    ASSERT_NE(levelUp, nullptr) << "the level-up notice";
    shot("04-level-up");
    press({220, cy() - 150});  // next, under the notice: nothing happens
    EXPECT_EQ(goal->getPhase(), 1);
    ASSERT_NO_FATAL_FAILURE(closeNotice(levelUp));
    EXPECT_EQ(goal->getWindow(), nullptr);
    EXPECT_GE(user().getUserTicket(), 5) << "a level-up fills the tickets";
    shot("05-score");

    // The course record: this race's score is the course's best.
    press({100, cy() - 90});
    driver->frames(40);
    ASSERT_NE(dynamic_cast<StageRecordWindow*>(goal->getWindow()), nullptr) << "the record window";
    EXPECT_TRUE(shows(Global::numberFormat(goal->getScore()).c_str()));
    shot("06-record");
    press({298, cy() + 160});
    driver->frames(20);
    EXPECT_EQ(goal->getWindow(), nullptr);

    // The share: each tap on Twitter, Facebook or a plate counts one share.
    const int sharesBefore = user().getMissionManager()->getPrideContribution();
    press({100, cy() - 150});
    driver->frames(40);
    auto* share = dynamic_cast<PrideContributionWindow*>(goal->getWindow());
    ASSERT_NE(share, nullptr) << "the share window";
    shot("07-share");
    press({245, cy() - 15});  // Twitter
    press({245, cy() + 45});  // Facebook
    press({100, cy() + 30});  // the Facebook plate
    EXPECT_EQ(user().getMissionManager()->getPrideContribution(), sharesBefore + 3);
    press({298, cy() + 160});
    driver->frames(20);
    EXPECT_EQ(goal->getWindow(), nullptr);

    // What was gained: a card for the win at least; its page opens from its icon.
    press({220, cy() - 150});
    ASSERT_TRUE(stepUntil([&] { return goal->getPhase() >= 2 && goal->getIconMenu(); }, 10)) << "the gains";
    driver->frames(40);
    shot("08-gains");  // under the race's last toast
    driver->frames(150);
    shot("08-gains-after");
    ASSERT_FALSE(goal->getDrawnCards().empty()) << "a win draws a rival's card";
    for (int id : goal->getDrawnCards()) EXPECT_NE(user().searchUserCharacter_chID(id), nullptr) << "card " << id;
    hz::Node* cardIcon = goal->getIconMenu()->getChildByTag(2);
    ASSERT_NE(cardIcon, nullptr);
    passHints();
    press(centreOf(cardIcon));
    driver->frames(40);
    auto* page = dynamic_cast<CharacterSelectScene*>(goal->getViewer());
    ASSERT_NE(page, nullptr) << "the card's page";
    EXPECT_FALSE(goal->getPhaseMenu()->isVisible());
    shot("09-gained-card");
    press(kPageClose);
    driver->frames(30);
    EXPECT_EQ(goal->getViewer(), nullptr);
    EXPECT_TRUE(goal->getPhaseMenu()->isVisible());

    // Next: the limit-break notices (a card drawn twice, an album found again), then the save.
    press(centreOf(goal->getPhaseMenu()->getChildren().front()));
    driver->frames(10);
    for (int shownNotices = 0; goal->getLimitBreakManager() && shownNotices < 10; ++shownNotices) {
        LimitBreakManager* notices = goal->getLimitBreakManager();
        if (shownNotices == 0) shot("10-limit-break");
        ASSERT_NO_FATAL_FAILURE(closeNotice(notices->getWindow()));
    }
    ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 30)) << "home after the save";
    shot("11-home");

    // The device and the service hold the same result.
    Global* global = Global::getInstance();
    EXPECT_EQ(serviceCount("SELECT length(uc) FROM saves"), long(global->blockText(SaveBlock::uc).size()));
    EXPECT_EQ(serviceCount("SELECT length(usi) FROM saves"), long(global->blockText(SaveBlock::usi).size()));
    ASSERT_TRUE(global->localLoad_user_stagesInfo());
    ASSERT_TRUE(global->localLoad_user_datas());
    UserStageInfo* course = user().searchUserStageInfo(1);
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->getIsCleard());
    EXPECT_EQ(course->getBestRank(), 1);
    EXPECT_GT(course->getBestScore(), 0);
    EXPECT_GT(user().getUserLevel(), levelBefore);

    // The map opens course 2 now.
    ASSERT_NO_FATAL_FAILURE(idleHome());
    press({271, 568 - 162});
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) << "the map";
    passHints();
    second = courseButton(*shown<TounamentSelectScene>(), 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getTag(), 1) << "course 2 is open";
    shot("12-map-after");
}

// A card drawn twice in one race, when only one rival can drop its card: the
// first is new and says so, the second breaks its limit and says nothing new.
TEST_F(WonRaceJourney, ACardDrawnTwiceInOneRaceIsNewOnce) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    ASSERT_NO_FATAL_FAILURE(keepAccount());
    ASSERT_NO_FATAL_FAILURE(startCourse(1));
    StageInfo* course = StageManager::getInstance()->getStageInfo();
    int dropped = 0;
    for (long i = 0; i < course->getStageRivalCharacterLength(); ++i) {
        auto* rival = course->getStageRivalCharacters<RivalCharacter>(i);
        if (!rival || !rival->getChParam()) continue;
        const int id = int(rival->getChParam()->getCh_ID());
        const bool drops = !dropped && !user().searchUserCharacter_chID(id);
        rival->setDrop(drops ? 1.0f : 0.0f);
        if (drops) dropped = id;
    }
    ASSERT_GT(dropped, 0) << "a rival whose card the player lacks";
    ASSERT_NO_FATAL_FAILURE(playToTheEnd());
    ASSERT_EQ(num(race(), "rank"), 1);
    ASSERT_EQ(StageManager::getInstance()->getMiddleResultRank(), 1) << "two cards are owed";
    GoalResult* goal = scorePhase();
    ASSERT_NE(goal, nullptr);
    driver->frames(60);
    if (auto* levelUp = dynamic_cast<LevelUpWindow*>(goal->getWindow())) {
        ASSERT_NO_FATAL_FAILURE(closeNotice(levelUp));
    }
    press({220, cy() - 150});
    ASSERT_TRUE(stepUntil([&] { return goal->getPhase() >= 2 && goal->getIconMenu(); }, 10)) << "the gains";
    EXPECT_EQ(goal->getDrawnCards(), std::vector<int>({dropped, dropped}));
    int badges = 0;
    goal->walkInDrawingOrder([&](hz::Node& node, int) {
        hz::Node::Description d;
        node.describe(d);
        if (d.hasCut && d.cut == hz::Rect{280, 368, 80, 32}) ++badges;
    });
    EXPECT_EQ(badges, 1) << "one NEW badge";
    driver->frames(40);
    shot("13-drawn-twice");
}

}  // namespace

// The races that do not go well, by touch from the map: a race lost behind
// the rivals is scored and saved, owes no card and leaves the next course
// shut; a game over given up keeps the tickets spent on the entry and
// nothing of the race.
namespace {
using namespace result_journey;

class LostRaceJourney : public ResultJourney {
protected:
    float cy() const { return hz::Director::get().getWinSize().height / 2; }
    // A lead who is relieved only when tired out: no skills, no steering.
    void playIdly() {
        int cooldown = 0;
        ASSERT_TRUE(stepUntil(
            [&] {
                picojson::object r = race();
                if (flag(r, "goal") || flag(r, "gameOver")) return true;
                if (flag(r, "goalArea")) {
                    if (num(r, "gameSpeed") < 3) press(kWindow);
                } else if (cooldown <= 0) {
                    for (const picojson::value& v : team(r)) {
                        const picojson::object& m = v.get<picojson::object>();
                        if (num(m, "place") == 0 && num(m, "stamina") < kTired) {
                            slideToFront(5);
                            cooldown = 90;
                        }
                    }
                }
                cooldown -= 10;
                return false;
            },
            300, 10));
    }
};

TEST_F(LostRaceJourney, ALostRaceIsSavedWithoutACardAndAGameOverGivenUpKeepsNothing) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    ASSERT_NO_FATAL_FAILURE(keepAccount());

    // Lost: behind the rivals at the goal.
    const std::size_t cardsBefore = user().getUserCharacters().size();
    ASSERT_NO_FATAL_FAILURE(enterCourse(1));
    ASSERT_NO_FATAL_FAILURE(playIdly());
    ASSERT_TRUE(flag(race(), "goal")) << "a lead relieved when tired reaches the goal";
    const int rank = int(num(race(), "rank"));
    EXPECT_GT(rank, 3) << "and the rivals are ahead";
    GoalResult* goal = scorePhase();
    ASSERT_NE(goal, nullptr);
    driver->frames(60);
    if (auto* levelUp = dynamic_cast<LevelUpWindow*>(goal->getWindow())) press(centreOf(levelUp->getConfirmButton()));
    driver->frames(20);
    shot("30-lost-score");
    press({220, cy() - 150});
    driver->frames(40);
    shot("31-lost-gains");
    EXPECT_TRUE(goal->getDrawnCards().empty()) << "no card is owed behind the winner";
    ASSERT_TRUE(stepUntil(
        [&] {
            if (!TestRun::running()) return true;
            if (TutorialManager::getInstance()->getIsSubTutorial()) press(kWindow);
            if (LimitBreakManager* notices = goal->getLimitBreakManager(); notices && notices->getIsAction())
                if (notices->getWindow() && notices->getWindow()->getConfirmButton())
                    press(centreOf(notices->getWindow()->getConfirmButton()));
            if (goal->getPhase() == 2 && goal->getPhaseMenu() && goal->getPhaseMenu()->isEnabled())
                press(centreOf(goal->getPhaseMenu()->getChildren().front()));
            driver->frames(20);
            return false;
        },
        60, 10))
        << "home after the save";
    ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 10));
    EXPECT_EQ(user().getUserCharacters().size(), cardsBefore);
    ASSERT_TRUE(Global::getInstance()->localLoad_user_stagesInfo());
    UserStageInfo* course = user().searchUserStageInfo(1);
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->getIsPlayed());
    EXPECT_EQ(course->getBestRank(), rank);
    ASSERT_NO_FATAL_FAILURE(idleHome());
    press({271, 568 - 162});
    ASSERT_TRUE(stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) << "the map";
    passHints();
    hz::MenuItemSprite* second = courseButton(*shown<TounamentSelectScene>(), 2);
    EXPECT_TRUE(second == nullptr || second->getTag() == 1) << "course 2 stays shut below the top three";
    press({28, 568 - 80});  // back
    ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 10));
    ASSERT_NO_FATAL_FAILURE(idleHome());

    // A game over given up: the tickets stay spent; nothing of the race is kept.
    const int silverBefore = user().getSilverCoin();
    const int expBefore = user().getUserExp();
    const int tickets = user().getUserTicket();
    ASSERT_NO_FATAL_FAILURE(enterCourse(1));
    EXPECT_EQ(user().getUserTicket(), tickets - 1);
    ASSERT_TRUE(stepUntil([&] { return flag(race(), "gameOver"); }, 120, 30)) << "a lead never relieved runs out";
    ASSERT_TRUE(stepUntil([&] { return shows("コンティニューしますか"); }, 10)) << "the continue window";
    driver->frames(20);
    shot("32-game-over");
    press({160 + 70, 568 - 152 - 100});  // give up
    ASSERT_TRUE(stepUntil([&] { return shown<HomeScene>() != nullptr; }, 20)) << "home";
    ASSERT_TRUE(Global::getInstance()->localLoad_user_datas());
    EXPECT_EQ(user().getSilverCoin(), silverBefore);
    EXPECT_EQ(user().getUserExp(), expBefore);
    EXPECT_EQ(user().getUserTicket(), tickets - 1);
}

}  // namespace

// A kill at each save of the result and an outage of its one request lose
// nothing that was granted and grant nothing twice. The game is killed (and
// started again on the same data) after a share on the score panel, with the
// gains granted in memory, after the result's set of saves landed through its
// journal, and after a set that could not be saved at all; the service is
// down at the save, and the player retries or goes on without it. Each case
// races course 1 to its goal with gains of its own.
namespace {
using namespace result_journey;
namespace fs = std::filesystem;

constexpr int kAlbum = 3, kItem = 1;

// What a result grants, as the player's records hold it.
struct Holdings {
    int silver, gold, exp, level, cards, albums, items, shares, pickedSilver;
    bool cleared;
    bool operator==(const Holdings&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Holdings& h) {
    return out << "silver " << h.silver << " gold " << h.gold << " exp " << h.exp << " level " << h.level << " cards "
               << h.cards << " albums " << h.albums << " items " << h.items << " shares " << h.shares
               << " picked silver " << h.pickedSilver << (h.cleared ? " cleared" : " not cleared");
}

enum class Stop { AfterShare, InGains, SetByJournal, SetNotSaved, OutageRetried, OutageGoneOn };

class KillAndOutageJourney : public ResultJourney {
protected:
    Holdings holdings() {
        UserParameter& u = user();
        const UserItem* item = u.searchUserItem(kItem);
        const UserStageInfo* course = u.searchUserStageInfo(1);
        return {u.getSilverCoin(),
                u.getAllGoldCoin(),
                u.getUserExp(),
                u.getUserLevel(),
                int(u.getUserCharacters().size()),
                int(u.getUserBondAlbums().size()),
                item ? item->getNumber() : 0,
                u.getMissionManager()->getPrideContribution(),
                u.getMissionManager()->getPickUpSilverCoinTotal(),
                course && course->getIsCleard()};
    }
    float cy() const { return hz::Director::get().getWinSize().height / 2; }

    // Course 1 to its goal: the road skipped to the goal area, with silver,
    // an album and an item picked up on the way; then the score phase.
    GoalResult* raceToTheScore() {
        const std::string answer = driver->execute("race 1");
        EXPECT_EQ(answer.rfind("{\"ok\":true", 0), 0u) << answer;
        if (!stepUntil([&] { return flag(race(), "setUp"); }, 30, 10)) return nullptr;
        StageManager* stage = StageManager::getInstance();
        StageInfo* built = stage->getStageInfo();
        long goalArea = 0;
        while (goalArea < built->getStageChipLength() && built->getStageChip(goalArea)->getCourseIndex() != 2)
            ++goalArea;
        stage->setDistance(int(float(goalArea) * StageManager::kChipLength));
        stage->addGainItem_silverCoin(300);
        stage->addGainItem_bondsAlbum(kAlbum);
        stage->addGainItem_item(kItem);
        stepUntil(
            [&] {
                if (result()) return true;
                press(kWindow);  // the goal area's hints, and a faster game
                return false;
            },
            120, 10);
        return scorePhase();
    }
    void next() { press({220, cy() - 150}); }
    // Through the gains (hints and notices closed) to the save.
    void toTheSave(GoalResult* goal) {
        next();
        stepUntil(
            [&] {
                if (goal->isSaving() || !TestRun::running()) return true;
                if (TutorialManager::getInstance()->getIsSubTutorial()) {
                    press(kWindow);
                } else if (LimitBreakManager* notices = goal->getLimitBreakManager();
                           notices && notices->getIsAction()) {
                    if (notices->getWindow()) shot("22-limit-break");
                    if (notices->getWindow() && notices->getWindow()->getConfirmButton())
                        press(centreOf(notices->getWindow()->getConfirmButton()));
                } else if (goal->getPhase() == 2 && goal->getPhaseMenu()) {
                    press(centreOf(goal->getPhaseMenu()->getChildren().front()));
                }
                driver->frames(20);
                return false;
            },
            60, 10);
        EXPECT_TRUE(goal->isSaving() || !TestRun::running())
            << "phase " << goal->getPhase() << " window " << (goal->getWindow() != nullptr) << " viewer "
            << (goal->getViewer() != nullptr) << " notices " << (goal->getLimitBreakManager() != nullptr) << " hint "
            << TutorialManager::getInstance()->getIsSubTutorial();
    }
    NoticeWindow* errorWindow() {
        NoticeWindow* window = nullptr;
        stepUntil(
            [&] {
                window = ZUZAzuvaveManager::getInstance()->getErrorWindow();
                return window != nullptr;
            },
            30);
        driver->frames(30);
        return window;
    }
    // The error window's button labelled "あとで送る" (`goOn`), or the other one (the retry).
    hz::MenuItem* errorButton(NoticeWindow& window, bool goOn) {
        hz::MenuItem* found = nullptr;
        window.walkInDrawingOrder([&](hz::Node& node, int) {
            auto* button = dynamic_cast<hz::MenuItem*>(&node);
            if (!button || found) return;
            bool labelled = false;
            button->walkInDrawingOrder([&](hz::Node& inside, int) {
                auto* label = dynamic_cast<hz::Label*>(&inside);
                if (label && label->getString() == ServiceSave::kGoOnText) labelled = true;
            });
            if (labelled == goOn) found = button;
        });
        return found;
    }
    void pressButton(hz::MenuItem* button) {
        ASSERT_NE(button, nullptr);
        press(button->convertToWorldSpace(
            hz::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
    }
    bool home() {
        const bool reached = stepUntil([&] { return shown<HomeScene>() != nullptr; }, 30);
        if (!reached) shot("99-not-home");
        return reached;
    }
    long serviceCards() { return serviceCount("SELECT length(uc) FROM saves"); }
    long deviceCards() { return long(Global::getInstance()->blockText(SaveBlock::uc).size()); }
};

TEST_F(KillAndOutageJourney, NothingGrantedIsLostAndNothingIsGrantedTwice) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome());
    ASSERT_NO_FATAL_FAILURE(keepAccount());
    struct Case {
        Stop stop;
        const char* name;
        bool stands;  // the race's grants are on the device after the next start
    } cases[] = {
        {Stop::AfterShare, "killed after a share", false},
        {Stop::InGains, "killed with the gains granted in memory", false},
        {Stop::SetByJournal, "a set whose files stopped half-way lands by its journal", true},
        {Stop::SetNotSaved, "a set that could not be saved", false},
        {Stop::OutageRetried, "the service down at the save, retried", true},
        {Stop::OutageGoneOn, "the service down at the save, gone on without it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Holdings before = holdings();
        const long serviceBefore = serviceCards();
        GoalResult* goal = raceToTheScore();
        ASSERT_NE(goal, nullptr) << "the score";
        driver->frames(60);
        if (auto* levelUp = dynamic_cast<LevelUpWindow*>(goal->getWindow()))
            press(centreOf(levelUp->getConfirmButton()));
        driver->frames(20);
        fs::path blocked;
        if (c.stop == Stop::SetByJournal) blocked = data / "uc";
        if (c.stop == Stop::SetNotSaved) blocked = data / SaveFiles::kJournalName;
        if (!blocked.empty()) {
            fs::remove(blocked);
            fs::create_directories(blocked);  // a folder where the file goes: its write fails
        }
        if (c.stop == Stop::OutageRetried || c.stop == Stop::OutageGoneOn)
            BackendLink::service()->injectFault("save_userData", {backend::Fault::Kind::Unavailable}, 1);

        Holdings granted{};
        switch (c.stop) {
            case Stop::AfterShare: {
                press({100, cy() - 150});
                driver->frames(40);
                press({245, cy() - 15});  // Twitter
                EXPECT_EQ(user().getMissionManager()->getPrideContribution(), before.shares + 1);
                break;
            }
            case Stop::InGains:
                next();
                ASSERT_TRUE(stepUntil([&] { return goal->getPhase() == 2 && goal->getIconMenu(); }, 10));
                EXPECT_GT(user().getSilverCoin(), before.silver) << "paid in memory";
                break;
            case Stop::SetByJournal:
            case Stop::SetNotSaved:
                toTheSave(goal);
                if (c.stop == Stop::SetNotSaved) {
                    ASSERT_TRUE(stepUntil([&] { return shows("結果を保存できませんでした"); }, 10));
                    EXPECT_EQ(holdings(), before) << "memory as the device holds it";
                    press({160, 224});
                } else {
                    granted = holdings();
                }
                ASSERT_TRUE(home());
                break;
            case Stop::OutageRetried:
            case Stop::OutageGoneOn: {
                toTheSave(goal);
                granted = holdings();
                NoticeWindow* window = errorWindow();
                ASSERT_NE(window, nullptr) << "the error window";
                shot(c.stop == Stop::OutageRetried ? "20-outage" : "21-outage-again");
                hz::MenuItem* goOn = errorButton(*window, true);
                ASSERT_NE(goOn, nullptr) << "a way on beside the retry";
                if (c.stop == Stop::OutageRetried) {
                    pressButton(errorButton(*window, false));
                    ASSERT_TRUE(home());
                    EXPECT_EQ(serviceCards(), deviceCards()) << "the retry reached the service";
                } else {
                    pressButton(goOn);
                    ASSERT_TRUE(home());
                    EXPECT_EQ(serviceCards(), serviceBefore) << "the service keeps its copy until the next save";
                }
                break;
            }
        }
        if (!blocked.empty()) fs::remove_all(blocked);
        ASSERT_NO_FATAL_FAILURE(launchAgain());  // the kill, and the next start
        const Holdings after = holdings();
        if (c.stands) {
            EXPECT_EQ(after, granted) << "all of the race, once";
            EXPECT_GT(after.silver, before.silver);
            EXPECT_EQ(after.items, before.items + 1);
            EXPECT_TRUE(after.cleared);
        } else {
            Holdings want = before;
            if (c.stop == Stop::AfterShare) want.shares += 1;  // the share itself stands
            EXPECT_EQ(after, want) << "none of the race";
        }
    }
}

}  // namespace
