#include "Bot.h"

#include <fmt/format.h>
#include <picojson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Driver.h"
#include "Play.h"
#include "RacePlayer.h"
#include "TutorialPlayer.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/player/UserParty.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "input/MenuItem.h"
#include "race/TestRun.h"
#include "race/result/GoalResult.h"
#include "race/tournament/CourseView.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "race/tournament/TounamentSelectScene.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/gacha/LimitBreakManager.h"
#include "ui/NoticeWindow.h"

namespace playtest {
namespace {

using Child = HomeScene::ChildScreen;

constexpr hz::Vec2 kWindow{160, 284};
constexpr hz::Vec2 kTournamentButton{271, 568 - 162};
constexpr hz::Vec2 kMapNext{230, 34}, kEntryStart{160, 34};
constexpr hz::Vec2 kBackTopLeft{28, 568 - 80};
constexpr hz::Vec2 kGiveUp{160 + 70, 568 - 152 - 100};
constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr hz::Vec2 kPageClose{160, 46};
// A card's page: its level-up, the window's confirm, again and OK, and back.
constexpr hz::Vec2 kLevelUp{34, 200}, kConfirm{160, 284 - 150}, kAgain{92, 284 - 150}, kLevelUpOk{228, 284 - 150};
constexpr hz::Vec2 kCardBack{28, 568 - 68};
// The home screen's faces (party slots 1 to 5) and its leader's portrait.
constexpr float kHomeFaceX = 75, kHomeFaceStep = 55, kHomeFaceY = 80;
constexpr hz::Vec2 kPortrait{110, 380};
// A frontier course lost this many times in a row is left for courses
// already won for this many races, while the team grows.
constexpr int kTriesAtTheFrontier = 3;
constexpr int kRacesToGrow = 5;
constexpr int kShotEvery = 100;
constexpr int kProgressEvery = 10;

bool settled() { return !hz::Director::get().isInTransition(); }

template <class Screen>
Screen* shown() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || !settled()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}

hz::Vec2 centreOf(hz::Node* node) {
    const hz::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
}

UserParameter& user() { return *Global::getInstance()->getUserParam(); }

GoalResult* result() {
    return TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
}

// The tickets the status bar counts by now.
int ticketsNow() {
    UserParameter& player = user();
    const int tickets = player.getUserTicket();
    if (tickets >= TounamentParticipationScene::kFullTickets) return tickets;
    const int since = Global::getNewLocalGMTTime() - player.getTicketRecoveryTime();
    return std::min(TounamentParticipationScene::kFullTickets,
                    tickets + std::max(0, since) / TounamentParticipationScene::kTicketSeconds);
}

struct Course {
    int index = 0;
    UserStageInfo* progress = nullptr;
};

class Bot {
public:
    Bot(Driver& driver, const BotOptions& options) : _driver(driver), _options(options), _thumb(driver) {}

    bool play();

private:
    // ---- pictures and the log ----
    void shot(const std::string& name);
    bool stuck(const std::string& what);
    void press(hz::Vec2 at) { playtest::press(_driver, at); }
    bool stepUntil(const std::function<bool()>& holds, int seconds, int every = 1) {
        return playtest::stepUntil(_driver, holds, seconds, every);
    }
    bool shows(const char* text) { return playtest::shows(_driver, text); }
    double gameDays() const { return (hz::Clock::now() - _startClock) / 86400; }

    // ---- the first run ----
    bool playStartUp();
    bool playFirstRun();
    bool playTutorial();

    // ---- home and its screens ----
    bool reachIdleHome();
    void passHints(const std::string& name);
    bool levelTheParty();
    bool levelCard(int slot);

    // ---- a race ----
    std::vector<Course> courses();
    Course chooseCourse();
    bool waitForTickets(int needed);
    bool enterCourse(const Course& course);
    bool bringIntoView(TounamentSelectScene& map, hz::MenuItemSprite*& button, int index);
    bool raceIt(const Course& course);
    bool throughTheResult();

    void progress();
    void summary(bool ok);

    Driver& _driver;
    BotOptions _options;
    RacePlayer _thumb;
    std::set<std::string> _seen;   // screens pictured
    std::set<std::string> _again;  // pictured again in this hundredth race
    int _shots = 0;
    double _startClock = hz::Clock::now();
    std::chrono::steady_clock::time_point _wallStart = std::chrono::steady_clock::now();
    double _raceWall = 0;  // seconds of wall time in races and their results
    int _races = 0, _wins = 0, _gameOvers = 0, _levelUps = 0;
    int _highestWon = 0;
    int _frontierLosses = 0, _growing = 0;
    bool _lastRaced = false, _lastWon = false;
    std::string _stopped;
};

void Bot::shot(const std::string& name) {
    std::string path;
    if (_seen.insert(name).second) {
        path = fmt::format("{}/{:03}-{}.png", _options.shotsDir, ++_shots, name);
    } else if (_races > 0 && _races % kShotEvery == 0 && _again.insert(name).second) {
        path = fmt::format("{}/race{:05}-{}.png", _options.shotsDir, _races, name);
    } else {
        return;
    }
    if (!_driver.shot(path)) hz::log("bot", "could not write {}", path);
}

bool Bot::stuck(const std::string& what) {
    hz::log("bot", "{} (race {}, day {:.2f})", what, _races, gameDays());
    _stopped = what;
    _driver.shot(fmt::format("{}/stuck.png", _options.shotsDir));
    return false;
}

// The splash, the title and the download, up to the name page.
bool Bot::playStartUp() {
    _driver.frames(30);
    shot("splash-fading-in");
    _driver.frames(80);
    shot("splash-logo");
    _driver.frames(70);
    shot("splash-fading-out");
    // The title, once the white fade is over and "Tap Start" has faded in;
    // a tap sends the start-up requests under the busy overlay.
    if (!stepUntil([&] { return shows("Tap Start"); }, 4)) return stuck("the title did not come");
    _driver.frames(30);
    shot("title");
    _driver.tap({160, 300});
    shot("title-tapped");
    // The download: the check of the stored archives, the archives with the
    // bar filling, the check of every archive, then the next screen. On
    // loopback the archives may come within a few frames.
    if (!stepUntil([&] { return shows("ファイル確認中..."); }, 10)) return stuck("the download screen did not come");
    shot("download-checking");
    auto past = [&] {
        return _driver.showsText("100.00%") ||
               !(_driver.showsText("ファイル確認中...") || _driver.showsText("ダウンロード中..."));
    };
    if (!stepUntil([&] { return _driver.showsText("ダウンロード中...") || past(); }, 10))
        return stuck("the download did not start");
    shot("download-progress");
    if (!stepUntil(past, 60)) return stuck("the download did not finish");
    shot("download-done");
    return true;
}

// The name (refused empty, then typed with a character from beyond the
// basic plane), the terms and the privacy policy, then the home screen with
// the main tutorial's first windows.
bool Bot::playFirstRun() {
    const hz::Vec2 nameBox{165, 284}, nameOk{160, 194}, accept{228, 39};
    if (!stepUntil([&] { return shows("プレイヤー名を入力してください"); }, 10))
        return stuck("the name page did not come");
    shot("name");
    press(nameOk);
    if (!_driver.showsText("１文字以上入力してください。")) return stuck("an empty name was not refused");
    shot("name-empty");
    press(kNoticeOk);
    _driver.tap(nameBox);
    if (_driver.execute("type ひばり🏃さか").rfind("{\"ok\":true", 0) != 0) return stuck("the name box took no typing");
    shot("name-typed");
    press(nameOk);

    // Each legal page slides in; its buttons take taps once it has arrived.
    const auto opened = [&] { return stepUntil([&] { return _driver.takesTapAt(accept); }, 1); };
    if (!_driver.showsText("【サンプル】利用規約") || !opened()) return stuck("the terms did not come");
    shot("terms");
    _driver.down({160, 150});
    for (float y = 170; y <= 430; y += 20) _driver.move({160, y});
    _driver.up({160, 430});
    _driver.frames(60);
    shot("terms-scrolled");
    press(accept);
    if (!_driver.showsText("【サンプル】プライバシーポリシー") || !opened())
        return stuck("the privacy policy did not come");
    shot("privacy");
    press(accept);
    if (!stepUntil([&] { return shows("ころころランナーズへ"); }, 10))
        return stuck("the home screen did not welcome the new player");
    return true;
}

// The main tutorial by touch, each step pictured as it comes.
bool Bot::playTutorial() {
    TutorialPlayer tutorial(_driver, [this] {
        const int step = TutorialPlayer::step();
        if (step >= 0) shot(fmt::format("tutorial-step-{:02}", step));
    });
    if (!tutorial.playUntil(TutorialManager::kLastMainStep + 1))
        return stuck(fmt::format("the main tutorial stopped at step {}", TutorialPlayer::step()));
    return true;
}

// The home screen with its popups closed: the claims sent again, the login
// bonus, the notices and the service's word, each pictured as it first shows.
bool Bot::reachIdleHome() {
    const bool idle = stepUntil(
        [&] {
            HomeScene* home = shown<HomeScene>();
            if (!home) return false;
            if (home->isIdle()) return true;
            if (home->getChildScreen(Child::Character)) {  // a tap met the portrait
                press(kCardBack);
                _driver.frames(30);
                return false;
            }
            _driver.frames(20);
            if (home->getLoginBonusManager()) shot("home-login-bonus");
            if (home->getGameNoticeManager()) shot("home-notices");
            if (home->getFailureNotice()) shot("home-failure-notice");
            if (ZUZAzuvaveManager::getInstance()->getErrorWindow()) shot("error-window");
            for (hz::Vec2 at : {hz::Vec2{300, 490}, hz::Vec2{290, 475}, hz::Vec2{160, 240}}) press(at);
            _driver.frames(30);
            return false;
        },
        180, 10);
    if (!idle) return stuck("the home screen did not settle");
    shot("home");
    return true;
}

// A screen's one-time hints, read page by page.
void Bot::passHints(const std::string& name) {
    TutorialManager* tutorial = TutorialManager::getInstance();
    for (int page = 0; page < 20 && tutorial->getIsSubTutorial(); ++page) {
        _driver.frames(20);
        shot(fmt::format("{}-hint-{}", name, page + 1));
        press(kWindow);
    }
    _driver.frames(20);
}

// The party's cards levelled with the silver there is, the lowest first, so
// that the team grows together.
bool Bot::levelTheParty() {
    for (int round = 0; round < 6; ++round) {
        UserParameter& player = user();
        int bestSlot = -1, bestLevel = 1 << 30;
        for (int slot = 0; slot < UserParty::kSlots; ++slot) {
            CharacterUserParameter* card = player.searchUserCharacterID(player.getUserParty()->getMember(slot));
            if (!card || !card->getChParam()) continue;
            const int rare = card->getChParam()->getRare();
            const int level = card->getChLevel();
            if (level >= card->getCharacterLevelLimit(rare)) continue;
            if (CharacterUserParameter::getCharacterLevelUpSilverCoin(level, rare) > player.getSilverCoin()) continue;
            if (level < bestLevel) bestLevel = level, bestSlot = slot;
        }
        if (bestSlot < 0) return true;
        if (!levelCard(bestSlot)) return false;
    }
    return true;
}

// A card's page opened from home (its face, or the leader's portrait), its
// level raised while the silver lasts (up to the next card's level, so that
// the party stays even), and back home.
bool Bot::levelCard(int slot) {
    HomeScene* home = shown<HomeScene>();
    if (!home) return stuck("no home to level a card from");
    const std::vector<int>& faces = home->getFaceSlots();
    auto face = std::find(faces.begin(), faces.end(), slot);
    hz::Vec2 at = kPortrait;
    if (face != faces.end()) at = {kHomeFaceX + kHomeFaceStep * float(face - faces.begin()), kHomeFaceY};
    press(at);
    auto page = [&] {
        HomeScene* h = shown<HomeScene>();
        return h ? dynamic_cast<CharacterSelectScene*>(h->getChildScreen(Child::Character)) : nullptr;
    };
    if (!stepUntil([&] { return page() != nullptr; }, 3))
        return stuck(fmt::format("slot {}'s page did not open", slot));
    _driver.frames(40);
    passHints("card-page");
    shot("card-page");
    CharacterUserParameter* card = user().searchUserCharacterID(page()->getSelectUserRecordID());
    if (!card || !card->getChParam()) return stuck("the page shows no card");
    const int rare = card->getChParam()->getRare();
    auto window = [&] { return page() ? page()->getLevelUpWindow() : nullptr; };
    int levels = 0;
    for (; levels < 10; ++levels) {
        const int level = card->getChLevel();
        if (level >= card->getCharacterLevelLimit(rare) ||
            CharacterUserParameter::getCharacterLevelUpSilverCoin(level, rare) > user().getSilverCoin())
            break;
        press(levels == 0 ? kLevelUp : kAgain);
        if (!stepUntil([&] { return window() && !window()->isSaving() && window()->getConfirmButton(); }, 3))
            return stuck("the level-up window did not open");
        _driver.frames(40);
        passHints("level-up");
        shot("level-up");
        press(kConfirm);
        if (!stepUntil(
                [&] { return window() && !window()->isSaving() && !ZUZAzuvaveManager::getInstance()->getIsConnect(); },
                10))
            return stuck("the level-up was not saved");
        _driver.frames(20);
        shot("level-up-done");
        if (card->getChLevel() != level + 1) return stuck("the level-up did not raise the level");
        ++_levelUps;
    }
    if (window()) {
        press(kLevelUpOk);
        if (!stepUntil([&] { return window() == nullptr; }, 3)) return stuck("the level-up window did not close");
    }
    press(kCardBack);
    if (!stepUntil([&] { return page() == nullptr; }, 3)) return stuck("the card's page did not close");
    return reachIdleHome();
}

// The courses of the tournament the map shows open, in order.
std::vector<Course> Bot::courses() {
    std::vector<Course> open;
    UserParameter& player = user();
    for (const hz::Handle<UserStageInfo>& progress : player.getUserStagesInfo()) {
        if (progress->getIsEventStage() || !progress->getStageInfo()) continue;
        if (course_view::buttonOf(player, *progress) != course_view::Button::Open) continue;
        open.push_back({int(progress->getStageInfo()->getStageIndex()), progress.get()});
    }
    std::sort(open.begin(), open.end(), [](const Course& a, const Course& b) { return a.index < b.index; });
    return open;
}

// The highest open course, which a place in the top three opens the next
// after; lost there too often in a row, the highest course won for a few
// races while the team grows.
Course Bot::chooseCourse() {
    const std::vector<Course> open = courses();
    if (open.empty()) return {};
    const Course frontier = open.back();
    if (_growing > 0) {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->progress->getBestRank() == 1) {
                --_growing;
                return *it;
            }
        _growing = 0;
    }
    return frontier;
}

// Tickets short: the game's clock runs on until enough have come back.
bool Bot::waitForTickets(int needed) {
    const int missing = needed - ticketsNow();
    if (missing <= 0) return true;
    _driver.skip(double(missing * TounamentParticipationScene::kTicketSeconds + 5));
    _driver.frames(2);
    if (_options.days > 0 && gameDays() >= _options.days) {
        _stopped = "the game days' limit";
        return false;
    }
    return true;
}

// Drags the map until the course's button stands well inside its view.
bool Bot::bringIntoView(TounamentSelectScene& map, hz::MenuItemSprite*& button, int index) {
    auto find = [&] {
        button = nullptr;
        for (const hz::Handle<hz::Node>& child : map.getStageMenu()->getChildren()) {
            auto* item = dynamic_cast<hz::MenuItemSprite*>(child.get());
            auto* progress = item ? dynamic_cast<UserStageInfo*>(item->getUserObject()) : nullptr;
            if (progress && progress->getStageIndex() == index) button = item;
        }
        return button != nullptr;
    };
    // Clear of the status bar above, the missions' button on the right and
    // the course panel below.
    const hz::Rect view{30, 190, 200, 200};
    for (int drag = 0; drag < 12; ++drag) {
        if (!find()) return false;
        const hz::Vec2 at = centreOf(button);
        if (view.contains(at)) return true;
        const float dx = std::clamp(130 - at.x, -120.0f, 120.0f), dy = std::clamp(290 - at.y, -120.0f, 120.0f);
        _driver.down({160, 330});
        for (int step = 1; step <= 8; ++step) _driver.move({160 + dx * float(step) / 8, 330 + dy * float(step) / 8});
        _driver.frames(10);  // held still: no fling
        _driver.up({160 + dx, 330 + dy});
        _driver.frames(30);
    }
    return find() && view.contains(centreOf(button));
}

// Home → 大会 → the course's button on the map → 次へ → the entry's start.
bool Bot::enterCourse(const Course& course) {
    press(kTournamentButton);
    if (!stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) return stuck("the map did not open");
    _driver.frames(20);
    passHints("map");
    TounamentSelectScene* map = shown<TounamentSelectScene>();
    if (!map) return stuck("the map went");
    shot("map");
    hz::MenuItemSprite* button = nullptr;
    if (!bringIntoView(*map, button, course.index))
        return stuck(fmt::format("course {} is not on the map", course.index));
    press(centreOf(button));
    _driver.frames(30);
    shot("map-course");
    press(kMapNext);
    if (!stepUntil([&] { return shown<TounamentParticipationScene>() != nullptr; }, 5))
        return stuck("the entry did not open");
    _driver.frames(20);
    passHints("entry");
    shot("entry");
    TounamentParticipationScene* entry = shown<TounamentParticipationScene>();
    press(kEntryStart);
    bool shortOfTickets = false;
    if (!stepUntil(
            [&] {
                if (_thumb.flag(_thumb.race(), "setUp")) return true;
                if (TounamentParticipationScene* still = shown<TounamentParticipationScene>();
                    still && still == entry && still->getNotice() && !still->isStarted()) {
                    shortOfTickets = _driver.showsText("チケットが足りません");
                    return true;
                }
                return false;
            },
            60, 10))
        return stuck("the race did not start");
    if (!entry || !shortOfTickets) {
        if (TounamentParticipationScene* still = shown<TounamentParticipationScene>(); still && still->getNotice()) {
            shot("entry-notice");
            return stuck("the entry refused the start");
        }
        return true;
    }
    // Fewer tickets than the status bar let the bot think: back home, and wait.
    shot("entry-short-of-tickets");
    press(kNoticeOk);
    press(kBackTopLeft);
    if (!stepUntil([&] { return shown<HomeScene>() != nullptr; }, 10)) return stuck("the entry did not go back home");
    _driver.skip(TounamentParticipationScene::kTicketSeconds);
    return reachIdleHome() && enterCourse(course);
}

// One race of `course` from the home screen to the home screen again.
bool Bot::raceIt(const Course& course) {
    const auto started = std::chrono::steady_clock::now();
    _again.clear();
    ++_races;
    if (!enterCourse(course)) return false;
    shot("race-start");
    _driver.frames(300);
    shot("race");
    bool goalArea = false;
    if (!_thumb.playToTheEnd(600, [&](const picojson::object& r) {
            if (!goalArea && RacePlayer::flag(r, "goalArea")) {
                goalArea = true;
                shot("race-goal-area");
            }
        }))
        return stuck(fmt::format("course {} did not end in ten minutes", course.index));
    const picojson::object r = _thumb.race();
    const bool won = RacePlayer::flag(r, "goal") && RacePlayer::num(r, "rank") == 1;
    const bool topThree = RacePlayer::flag(r, "goal") && RacePlayer::num(r, "rank") <= 3;
    if (RacePlayer::flag(r, "gameOver") && !RacePlayer::flag(r, "goal")) {
        ++_gameOvers;
        if (!stepUntil([&] { return shows("コンティニューしますか"); }, 10)) return stuck("no continue window");
        _driver.frames(20);
        shot("race-game-over");
        press(kGiveUp);
        if (!stepUntil([&] { return TestRun::running() == nullptr && shown<HomeScene>() != nullptr; }, 20))
            return stuck("giving up did not go home");
    } else if (!throughTheResult()) {
        return false;
    }
    if (won) {
        ++_wins;
        _highestWon = std::max(_highestWon, course.index);
    }
    const std::vector<Course> open = courses();
    const bool atTheFrontier = !open.empty() && course.index >= open.back().index - (topThree ? 1 : 0);
    if (atTheFrontier && !topThree && ++_frontierLosses >= kTriesAtTheFrontier) {
        _frontierLosses = 0;
        _growing = kRacesToGrow;
    } else if (topThree) {
        _frontierLosses = 0;
    }
    if (course.index == _options.lastCourse) _lastRaced = true, _lastWon = _lastWon || won;
    _raceWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return reachIdleHome();
}

// The goal, the rank, the score with its level-up, the gains with their
// notices, the save, and home.
bool Bot::throughTheResult() {
    _driver.frames(40);
    shot("result-goal");
    const float cy = hz::Director::get().getWinSize().height / 2;
    const bool home = stepUntil(
        [&] {
            if (!TestRun::running()) return shown<HomeScene>() != nullptr;
            if (TutorialManager::getInstance()->getIsSubTutorial()) {
                shot("result-hint");
                press(kWindow);
                return false;
            }
            GoalResult* goal = result();
            if (!goal) return false;
            if (NoticeWindow* error = ZUZAzuvaveManager::getInstance()->getErrorWindow()) {
                shot("result-error-window");
                (void)error;
                return false;
            }
            if (LimitBreakManager* notices = goal->getLimitBreakManager(); notices && notices->getIsAction()) {
                if (LevelUpWindow* window = notices->getWindow(); window && window->getConfirmButton()) {
                    _driver.frames(30);
                    shot("result-limit-break");
                    press(centreOf(window->getConfirmButton()));
                }
            } else if (goal->getViewer()) {
                press(kPageClose);
            } else if (goal->getWindow()) {
                if (auto* window = dynamic_cast<LevelUpWindow*>(goal->getWindow());
                    window && window->getConfirmButton()) {
                    _driver.frames(30);
                    shot("result-level-up");
                    press(centreOf(window->getConfirmButton()));
                }
            } else if (goal->getPhase() == 1 && goal->getChildren().size() > 3) {
                _driver.frames(70);  // the score counted up
                if (goal->getWindow()) return false;
                shot("result-score");
                press({220, cy - 150});
            } else if (goal->getPhase() == 2 && goal->getPhaseMenu() && goal->getPhaseMenu()->isEnabled() &&
                       goal->getPhaseMenu()->isVisible()) {
                _driver.frames(40);
                shot("result-gains");
                if (!goal->getPhaseMenu()->getChildren().empty())
                    press(centreOf(goal->getPhaseMenu()->getChildren().front()));
            } else if (goal->getPhase() >= 3) {
                shot("result-save");
            }
            if (_driver.showsText("結果を保存できませんでした")) {
                shot("result-not-saved");
                press({160, 224});
            }
            return false;
        },
        120, 10);
    if (!home) return stuck("the result did not lead home");
    return true;
}

void Bot::progress() {
    UserParameter& player = user();
    std::string levels;
    for (int slot = 0; slot < UserParty::kSlots; ++slot) {
        CharacterUserParameter* card = player.searchUserCharacterID(player.getUserParty()->getMember(slot));
        levels += (slot ? "/" : "") + std::to_string(card ? card->getChLevel() : 0);
    }
    const std::vector<Course> open = courses();
    fmt::print("bot: {} races, course {} open, {} won, day {:.1f}, silver {}, party Lv {}, {:.1f} s a race\n", _races,
               open.empty() ? 0 : open.back().index, _highestWon, gameDays(), player.getSilverCoin(), levels,
               _races ? _raceWall / _races : 0.0);
    std::fflush(stdout);
}

void Bot::summary(bool ok) {
    const std::vector<Course> open = courses();
    picojson::object out{
        {"ok", picojson::value(ok)},
        {"races", picojson::value(double(_races))},
        {"wins", picojson::value(double(_wins))},
        {"gameOvers", picojson::value(double(_gameOvers))},
        {"levelUps", picojson::value(double(_levelUps))},
        {"gameDays", picojson::value(std::round(gameDays() * 100) / 100)},
        {"highestOpen", picojson::value(double(open.empty() ? 0 : open.back().index))},
        {"highestWon", picojson::value(double(_highestWon))},
        {"lastCourse", picojson::value(double(_options.lastCourse))},
        {"lastCourseRaced", picojson::value(_lastRaced)},
        {"lastCourseWon", picojson::value(_lastWon)},
        {"silver", picojson::value(double(user().getSilverCoin()))},
        {"secondsPerRace", picojson::value(_races ? std::round(_raceWall / _races * 100) / 100 : 0.0)},
        {"wallSeconds", picojson::value(std::round(
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count()))},
        {"shots", picojson::value(double(_shots))},
    };
    if (!_stopped.empty()) out.emplace("stopped", picojson::value(_stopped));
    fmt::print("{}\n", picojson::value(out).serialize());
    std::fflush(stdout);
}

bool Bot::play() {
    std::error_code error;
    std::filesystem::create_directories(_options.shotsDir, error);
    bool ok = playStartUp() && playFirstRun();
    if (ok) {
        _driver.frames(10);
        shot("home-welcome");
        ok = playTutorial() && reachIdleHome();
    }
    while (ok && !_lastRaced) {
        if (_options.races > 0 && _races >= _options.races) {
            _stopped = "the races' limit";
            break;
        }
        if (!levelTheParty()) {
            ok = false;
            break;
        }
        const Course course = chooseCourse();
        if (!course.progress) {
            ok = stuck("no course is open");
            break;
        }
        if (!waitForTickets(course.progress->getConsumeTicket(course.progress->getStageInfo()))) break;
        if (!reachIdleHome() || !raceIt(course)) {
            ok = false;
            break;
        }
        if (_races % kProgressEvery == 0) progress();
    }
    summary(ok);
    return ok;
}

}  // namespace

bool playTheGame(Driver& driver, const BotOptions& options) { return Bot(driver, options).play(); }

}  // namespace playtest
