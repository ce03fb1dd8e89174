#include "Bot.h"

#include <fmt/format.h>
#include <picojson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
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
#include "race/windows/GameOver.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/rewards/MissionScene.h"
#include "scenes/rewards/PresentBoxScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/gacha/GatshaActionManager.h"
#include "team/gacha/GatshaScene.h"
#include "team/gacha/LimitBreakManager.h"
#include "team/party/PartyRules.h"
#include "team/party/PartySelectScene.h"
#include "ui/InfoTable.h"
#include "ui/NoticeWindow.h"

namespace playtest {
namespace {

using Child = HomeScene::ChildScreen;

constexpr hz::Vec2 kWindow{160, 284};
constexpr hz::Vec2 kTournamentButton{271, 568 - 162};
constexpr hz::Vec2 kMapNext{230, 34}, kEntryStart{160, 34};
constexpr hz::Vec2 kBackTopLeft{28, 568 - 80};
constexpr hz::Vec2 kGiveUp{160 + 70, 568 - 152 - 100}, kContinue{160 - 70, 568 - 152 - 100};
// The dearest continue worth its gold (they cost 1, 3, 6, 9, then 12), and
// the gold kept back from the gacha for continues.
constexpr int kDearestContinue = 6;
constexpr int kGoldForContinues = 10;
constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr hz::Vec2 kPageClose{160, 46};
// A card's page: its level-up, the window's confirm, again and OK, and back.
constexpr hz::Vec2 kLevelUp{34, 200}, kConfirm{160, 284 - 150}, kAgain{92, 284 - 150}, kLevelUpOk{228, 284 - 150};
constexpr hz::Vec2 kCardBack{28, 568 - 68};
// The home screen's faces (party slots 1 to 5) and its leader's portrait.
constexpr float kHomeFaceX = 75, kHomeFaceStep = 55, kHomeFaceY = 80;
constexpr hz::Vec2 kPortrait{110, 380};
// The gacha's list, its draw buttons, the dialog's yes and the result.
constexpr hz::Vec2 kGachaButton{271, 568 - 306}, kGachaNextPage{304, 284}, kGachaPreviousPage{16, 284};
constexpr hz::Vec2 kGachaYes{90, 264}, kRevealTap{160, 330}, kGachaResultClose{79.5f, 46}, kGachaListClose{298, 430};
constexpr float kDrawButtonY = 264;
// The party editor: its slots, its list of cards (scrolled to the top) and its close.
constexpr hz::Vec2 kPartyButton{271, 568 - 258}, kPartyClose{298, 284 + 196};
constexpr float kPartyListTop = 314, kPartyEntry = 63.6f, kPartyListBottom = 60;
// The missions' button on the map, the present box's on the home screen's
// status bar, and the close of either box.
constexpr hz::Vec2 kMissionsButton{268, 568 - 133}, kPresentsButton{254, 500}, kBoxClose{298, 490};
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

// The sum of a card's figures grown to `level`.
int figuresAt(int level, const CharacterParameter* master) {
    hz::Handle<CharacterParameter> grown(CharacterUserParameter::getLevelRevChParam(level, master));
    if (!grown) return 0;
    return int(grown->getStaminaMax() + grown->getSprint() + grown->getClimber() + grown->getSpirit());
}

// What a card is worth to the party: what it can grow to (its figures at
// its level cap) first, then what it is now. The best cards are levelled,
// so a card that can grow further takes a place before one at its cap.
long worthOf(const CharacterUserParameter* card) {
    const CharacterParameter* master = card ? card->getChParam() : nullptr;
    if (!master) return 0;
    return long(figuresAt(card->getCharacterLevelLimit(master->getRare()), master)) * 100000 +
           figuresAt(card->getChLevel(), master);
}

// The first button at any depth below `node`.
hz::MenuItem* firstButtonIn(hz::Node* node) {
    hz::MenuItem* found = nullptr;
    if (node)
        node->walkInDrawingOrder([&](hz::Node& each, int) {
            if (!found && each.isVisibleInTree()) found = dynamic_cast<hz::MenuItem*>(&each);
        });
    return found;
}

template <class T>
T* findInScene() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    T* found = nullptr;
    if (scene)
        scene->walkInDrawingOrder([&](hz::Node& each, int) {
            if (!found) found = dynamic_cast<T*>(&each);
        });
    return found;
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
    bool drawTheGacha();
    bool keepTheBestInTheParty();
    bool claimPresents();
    template <class Box>
    bool claimAll(Box& box, const std::string& name, bool owed);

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
    int _races = 0, _wins = 0, _gameOvers = 0, _levelUps = 0, _continues = 0, _draws = 0, _partyChanges = 0,
        _claims = 0;
    int _presentsDay = -1;         // the game day the present box was last opened
    int _cheapestGold = 0;         // the cheapest gold draw on offer, when last seen
    std::size_t _cardsJudged = 0;  // the cards owned when the party was last judged
    int _highestWon = 0;
    int _frontierLosses = 0, _growing = 0;
    int _growBelow = 0;  // while growing, only won courses under this one
    bool _lastRaced = false, _lastWon = false;
    struct When {
        int race = 0;
        double day = 0;
    } _lastRacedAt, _lastWonAt;  // the last course first raced, first won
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

// A box of claims (the missions, the presents): all of them received when
// any are owed, the notice closed, and the box closed.
template <class Box>
bool Bot::claimAll(Box& box, const std::string& name, bool owed) {
    shot(name);
    hz::MenuItem* all = box.getReceiveAllButton();
    if (owed && all && all->isEnabled()) {
        press(centreOf(all));
        if (!stepUntil([&] { return box.getMessageWindow() != nullptr || box.getNotice() != nullptr; }, 10))
            return stuck(name + ": receiving all told nothing");
        _driver.frames(30);
        shot(name + "-received");
        ++_claims;
    }
    // The notice of what was received, or that nothing is owed.
    for (int i = 0; i < 5 && (box.getMessageWindow() || box.getNotice()); ++i) {
        shot(name + "-notice");
        NoticeWindow* notice = box.getMessageWindow() ? box.getMessageWindow() : box.getNotice();
        if (hz::MenuItem* ok = firstButtonIn(notice)) press(centreOf(ok));
        _driver.frames(20);
    }
    press(kBoxClose);
    return true;
}

// The present box, once a game day.
bool Bot::claimPresents() {
    const int day = int(gameDays());
    if (day == _presentsDay) return true;
    _presentsDay = day;
    press(kPresentsButton);
    PresentBoxScene* box = nullptr;
    if (!stepUntil(
            [&] {
                box = findInScene<PresentBoxScene>();
                return box != nullptr && !ZUZAzuvaveManager::getInstance()->getIsConnect();
            },
            10))
        return stuck("the present box did not open");
    _driver.frames(40);
    passHints("presents");
    if (!claimAll(*box, "presents", !box->getPresents().empty())) return false;
    if (!stepUntil([&] { return findInScene<PresentBoxScene>() == nullptr; }, 3))
        return stuck("the present box did not close");
    return reachIdleHome();
}

// The gacha, drawn with gold coins whenever they pay for a draw (the ten
// draw first), and with silver once the party's levels are all at their
// caps; every reveal tapped through to the result.
bool Bot::drawTheGacha() {
    bool silverToSpare = true;
    UserParameter& player = user();
    for (int slot = 0; slot < UserParty::kSlots; ++slot) {
        CharacterUserParameter* card = player.searchUserCharacterID(player.getUserParty()->getMember(slot));
        if (card && card->getChParam() &&
            card->getChLevel() < card->getCharacterLevelLimit(card->getChParam()->getRare()))
            silverToSpare = false;
    }
    // The first button on offer that can be paid, most drops first.
    auto list = [&] {
        HomeScene* home = shown<HomeScene>();
        return home ? dynamic_cast<GatshaScene*>(home->getChildScreen(Child::Gacha)) : nullptr;
    };
    struct Place {
        int page = -1;
        hz::Vec2 at;
    };
    auto affordable = [&](const hz::HandleVector<GatshaInfo>& banners) {
        Place best;
        int bestDrops = 0;
        for (std::size_t page = 0; page < banners.size(); ++page) {
            const GatshaInfo::GatshaBtnInfo buttons[] = {GatshaScene::drawButton(*banners.at(page), GatshaScene::btn1),
                                                         GatshaScene::drawButton(*banners.at(page), GatshaScene::btn2)};
            const bool both = buttons[0].coin_type != 0 && buttons[1].coin_type != 0;
            for (int b : {GatshaScene::btn1, GatshaScene::btn2}) {
                const GatshaInfo::GatshaBtnInfo& button = buttons[b];
                if (button.coin_type == 0 || button.play_number <= 0) continue;
                const bool gold = button.coin_type == 2;
                const int purse =
                    gold ? player.getAllGoldCoin() - kGoldForContinues : (silverToSpare ? player.getSilverCoin() : 0);
                if (button.play_number > purse || button.drop_cnt <= bestDrops) continue;
                bestDrops = button.drop_cnt;
                best = {int(page), {both ? (b == 0 ? 88.0f : 232.0f) : 160.0f, kDrawButtonY}};
            }
        }
        return best;
    };
    // Without the list open, the coins are judged against the cheapest gold
    // draw the list showed last.
    if (player.getAllGoldCoin() - kGoldForContinues < _cheapestGold && !silverToSpare) return true;
    press(kGachaButton);
    if (!stepUntil([&] { return list() != nullptr; }, 3)) return stuck("the gacha did not open");
    _driver.frames(40);
    passHints("gacha");
    shot("gacha");
    for (int play = 0; play < 5; ++play) {
        GatshaScene* shownList = list();
        if (!shownList) return stuck("the gacha's list went");
        _cheapestGold = 1 << 30;
        for (const hz::Handle<GatshaInfo>& banner : shownList->getBanners())
            for (int b : {GatshaScene::btn1, GatshaScene::btn2}) {
                const GatshaInfo::GatshaBtnInfo button = GatshaScene::drawButton(*banner, b);
                if (button.coin_type == 2 && button.play_number > 0)
                    _cheapestGold = std::min(_cheapestGold, button.play_number);
            }
        const Place place = affordable(shownList->getBanners());
        if (place.page < 0) break;
        auto shownPage = [&] {
            return int(-shownList->getTable()->getTableViewContentOffset().x / GatshaScene::kPage + 0.5f);
        };
        for (int i = 0; i < 10 && shownPage() != place.page; ++i)
            press(shownPage() < place.page ? kGachaNextPage : kGachaPreviousPage);
        _driver.frames(10);
        press(place.at);
        if (!stepUntil([&] { return shownList->getDialog() != nullptr; }, 2))
            return stuck("the gacha's dialog did not open");
        _driver.frames(30);
        shot("gacha-dialog");
        press(kGachaYes);
        if (!shownList->getPlay()) return stuck("the gacha's yes made no play");
        ++_draws;
        _driver.frames(30);
        shot("gacha-opening");
        if (!stepUntil(
                [&] {
                    GatshaActionManager* shownPlay = shownList->getPlay();
                    if (!shownPlay) return false;
                    if (shownPlay->showsResult()) return true;
                    if (LimitBreakManager* queue = shownPlay->getLimitBreakManager(); queue && queue->getWindow()) {
                        _driver.frames(40);
                        shot("gacha-limit-break");
                        if (hz::MenuItem* ok = queue->getWindow()->getConfirmButton()) press(centreOf(ok));
                    } else if (shownPlay->isWaitingTap()) {
                        shot("gacha-reveal");
                        press(kRevealTap);
                    }
                    return false;
                },
                120))
            return stuck("the gacha's result did not come");
        _driver.frames(40);
        shot("gacha-result");
        press(kGachaResultClose);
        if (!stepUntil([&] { return shownList->getPlay() == nullptr && shownList->isIdle(); }, 5))
            return stuck("the gacha's result did not close");
    }
    press(kGachaListClose);
    if (!stepUntil([&] { return list() == nullptr; }, 3)) return stuck("the gacha did not close");
    return reachIdleHome();
}

// The strongest cards in the party: the weakest member gives way to a
// stronger card that fits its slot (another person, within the cost limit).
bool Bot::keepTheBestInTheParty() {
    UserParameter& player = user();
    // Judged again for new cards, and every tenth race for broken limits.
    if (player.getUserCharacters().size() == _cardsJudged && _races % kProgressEvery != 0) return true;
    _cardsJudged = player.getUserCharacters().size();
    auto editor = [&] {
        HomeScene* home = shown<HomeScene>();
        return home ? dynamic_cast<PartySelectScene*>(home->getChildScreen(Child::Party)) : nullptr;
    };
    // What the editor would take, judged on the party as it stands.
    auto better = [&](const party::Members& members, int costLimit, int& slot) -> CharacterUserParameter* {
        slot = -1;
        long weakest = std::numeric_limits<long>::max();
        for (int i = 0; i < party::kSlots; ++i)
            if (members[std::size_t(i)] && worthOf(members[std::size_t(i)]) < weakest)
                weakest = worthOf(members[std::size_t(i)]), slot = i;
        if (slot < 0) return nullptr;
        CharacterUserParameter* best = nullptr;
        // A twentieth more to grow to, or it is not worth the change.
        long bestWorth = (weakest / 100000 + weakest / 100000 / 20) * 100000;
        for (const hz::Handle<CharacterUserParameter>& card : player.getUserCharacters()) {
            if (std::find(members.begin(), members.end(), card.get()) != members.end()) continue;
            if (!party::fitsSlot(members, costLimit, *card, members[std::size_t(slot)])) continue;
            if (worthOf(card.get()) > bestWorth) bestWorth = worthOf(card.get()), best = card.get();
        }
        return best;
    };
    party::Members members{};
    for (int i = 0; i < party::kSlots; ++i)
        members[std::size_t(i)] = player.searchUserCharacterID(player.getUserParty()->getMember(i));
    int slot = -1;
    if (!better(members, player.getPartyCost(), slot)) return true;

    press(kPartyButton);
    if (!stepUntil([&] { return editor() != nullptr; }, 3)) return stuck("the party editor did not open");
    _driver.frames(40);
    passHints("party");
    shot("party");
    for (int change = 0; change < party::kSlots; ++change) {
        PartySelectScene* shownEditor = editor();
        CharacterUserParameter* card = better(shownEditor->getMembers(), shownEditor->getCostLimit(), slot);
        if (!card) break;
        press({27.5f + 53 * float(slot), 284 + 124});
        if (shownEditor->getSelectedSlot() != slot) return stuck("the party's slot was not picked");
        const auto& cards = shownEditor->getCharacterCards();
        const std::size_t index = std::size_t(std::find(cards.begin(), cards.end(), card) - cards.begin());
        if (index >= cards.size()) return stuck("the card is not in the party editor's list");
        // The list scrolled by a slow drag until the card's row shows.
        InfoTable* table = shownEditor->getCharacterTable();
        const float row = float(index / 5);
        const float top = table->getTableViewContentOffset().y;
        float y = kPartyListTop - kPartyEntry * row - kPartyEntry / 2;
        for (int drag = 0; drag < 20 && y < kPartyListBottom + kPartyEntry / 2; ++drag) {
            _driver.down({160, 100});
            for (int step = 1; step <= 8; ++step) _driver.move({160, 100 + kPartyEntry * float(step) / 4});
            _driver.frames(10);
            _driver.up({160, 100 + kPartyEntry * 2});
            _driver.frames(30);
            y = kPartyListTop - kPartyEntry * row - kPartyEntry / 2 + (table->getTableViewContentOffset().y - top);
        }
        press({1 + 32.8f + kPartyEntry * float(index % 5), y});
        if (shownEditor->getMembers()[std::size_t(slot)] != card) {
            shot("party-not-taken");
            hz::log("bot", "the party editor did not take card {} into slot {}", card->getChID(), slot);
            break;
        }
        ++_partyChanges;
        shot("party-changed");
    }
    press(kPartyClose);
    if (!stepUntil([&] { return editor() == nullptr; }, 10)) return stuck("the party editor did not close");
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
// races while the team grows, and a course lower still for each of those
// lost, since a race lost brings no silver to grow with.
Course Bot::chooseCourse() {
    const std::vector<Course> open = courses();
    if (open.empty()) return {};
    if (_growing > 0) {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->progress->getBestRank() == 1 && it->index < _growBelow) {
                --_growing;
                return *it;
            }
        if (open.front().index < _growBelow) {
            --_growing;
            return open.front();
        }
        _growing = 0;
    }
    return open.back();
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
// The first of `points` that no course button of the map covers (the last
// when each is covered).
hz::Vec2 clearOfCourses(TounamentSelectScene& map, std::initializer_list<hz::Vec2> points) {
    for (const hz::Vec2& point : points) {
        bool covered = false;
        for (const hz::Handle<hz::Node>& child : map.getStageMenu()->getChildren()) {
            const hz::Rect box = child->getBoundingBox();
            const hz::Vec2 low = child->getParent()->convertToWorldSpace({box.minX(), box.minY()});
            const hz::Vec2 high = child->getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
            covered = covered ||
                      (point.x >= low.x - 4 && point.x <= high.x + 4 && point.y >= low.y - 4 && point.y <= high.y + 4);
        }
        if (!covered) return point;
    }
    return *std::prev(points.end());
}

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
    // On the map's view, clear of the status bar above, the missions' button
    // on the right and the course panel below.
    auto tappable = [](hz::Vec2 at) {
        return at.x > 12 && at.x < 308 && at.y > 170 && at.y < 470 && !(at.x > 205 && at.y > 400);
    };
    // The map opens at the newest open course: an older one can lie many
    // drags away. A drag that moves nothing has met the map's edge.
    std::optional<hz::Vec2> before;
    for (int drag = 0; drag < 60; ++drag) {
        if (!find()) return false;
        const hz::Vec2 at = centreOf(button);
        // Well inside, or as far in as the map's edge lets it come.
        if (tappable(at) && std::abs(at.x - 160) < 100 && std::abs(at.y - 300) < 100) return true;
        if (before && std::abs(before->x - at.x) < 1 && std::abs(before->y - at.y) < 1) break;
        before = at;
        const float dx = std::clamp(160 - at.x, -120.0f, 120.0f), dy = std::clamp(300 - at.y, -120.0f, 120.0f);
        // The finger goes down on the map itself: on a course, the course
        // takes the touch and the map stays.
        const hz::Vec2 from = clearOfCourses(map, {{160, 330}, {60, 250}, {250, 250}, {60, 420}, {160, 200}});
        _driver.down(from);
        for (int step = 1; step <= 8; ++step)
            _driver.move({from.x + dx * float(step) / 8, from.y + dy * float(step) / 8});
        _driver.frames(10);  // held still: no fling
        _driver.up({from.x + dx, from.y + dy});
        _driver.frames(30);
    }
    return find() && tappable(centreOf(button));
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
    // The missions, looked at every tenth race: what they owe is claimed.
    if (_races % kProgressEvery == 1) {
        press(kMissionsButton);
        MissionScene* missions = nullptr;
        if (!stepUntil(
                [&] {
                    missions = findInScene<MissionScene>();
                    return missions != nullptr;
                },
                3))
            return stuck("the missions did not open");
        _driver.frames(40);
        passHints("missions");
        if (!claimAll(*missions, "missions", missions->getPendingCount() > 0)) return false;
        if (!stepUntil([&] { return findInScene<MissionScene>() == nullptr; }, 3))
            return stuck("the missions did not close");
        _driver.frames(10);
    }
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
    press(kBackTopLeft);  // to the map
    if (!stepUntil([&] { return shown<TounamentSelectScene>() != nullptr; }, 10))
        return stuck("the entry did not go back to the map");
    press(kBackTopLeft);
    if (!stepUntil([&] { return shown<HomeScene>() != nullptr; }, 10)) return stuck("the map did not go back home");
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
    bool goalArea = false, underWay = false;
    int continues = 0;
    picojson::object r;
    for (;;) {
        if (!_thumb.playToTheEnd(600, [&](const picojson::object& each) {
                // A third of the way: the race in full swing.
                if (!underWay && RacePlayer::num(each, "distance") * 3 > RacePlayer::num(each, "roadLength")) {
                    underWay = true;
                    shot("race");
                }
                if (!goalArea && RacePlayer::flag(each, "goalArea")) {
                    goalArea = true;
                    shot("race-goal-area");
                }
            }))
            return stuck(fmt::format("course {} did not end in ten minutes", course.index));
        r = _thumb.race();
        if (RacePlayer::flag(r, "goal") || !RacePlayer::flag(r, "gameOver")) break;
        if (!stepUntil([&] { return shows("コンティニューしますか"); }, 10)) return stuck("no continue window");
        _driver.frames(20);
        shot("race-game-over");
        // A continue or two are worth their gold; dearer ones are not.
        const int price = continuePrice(continues);
        if (price > kDearestContinue || user().getAllGoldCoin() < price) {
            ++_gameOvers;
            press(kGiveUp);
            if (!stepUntil([&] { return TestRun::running() == nullptr && shown<HomeScene>() != nullptr; }, 20))
                return stuck("giving up did not go home");
            break;
        }
        press(kContinue);
        ++continues;
        ++_continues;
        if (!stepUntil([&] { return !RacePlayer::flag(_thumb.race(), "gameOver"); }, 10))
            return stuck("the continue did not go on with the race");
    }
    const bool won = RacePlayer::flag(r, "goal") && RacePlayer::num(r, "rank") == 1;
    const bool topThree = RacePlayer::flag(r, "goal") && RacePlayer::num(r, "rank") <= 3;
    if (RacePlayer::flag(r, "goal") && !throughTheResult()) return false;
    if (won) {
        ++_wins;
        _highestWon = std::max(_highestWon, course.index);
    }
    const std::vector<Course> open = courses();
    const bool atTheFrontier = !open.empty() && course.index >= open.back().index - (topThree ? 1 : 0);
    if (_growing > 0 && !won) {
        _growBelow = course.index;
    } else if (atTheFrontier && !topThree && ++_frontierLosses >= kTriesAtTheFrontier) {
        _frontierLosses = 0;
        _growing = kRacesToGrow;
        _growBelow = std::numeric_limits<int>::max();
    } else if (topThree) {
        _frontierLosses = 0;
    }
    if (course.index == _options.lastCourse) {
        if (!_lastRaced) _lastRacedAt = {_races, gameDays()};
        if (won && !_lastWon) _lastWonAt = {_races, gameDays()};
        _lastRaced = true;
        _lastWon = _lastWon || won;
    }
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
            // The service's error window waits for its retry, which the bot
            // leaves alone: the loopback service answers in time.
            if (ZUZAzuvaveManager::getInstance()->getErrorWindow()) {
                shot("result-error-window");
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
        {"continues", picojson::value(double(_continues))},
        {"levelUps", picojson::value(double(_levelUps))},
        {"gachaDraws", picojson::value(double(_draws))},
        {"partyChanges", picojson::value(double(_partyChanges))},
        {"claims", picojson::value(double(_claims))},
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
    auto when = [](const When& at) {
        return picojson::value(picojson::object{{"race", picojson::value(double(at.race))},
                                                {"gameDay", picojson::value(std::round(at.day * 100) / 100)}});
    };
    if (_lastRaced) out.emplace("lastCourseFirstRaced", when(_lastRacedAt));
    if (_lastWon) out.emplace("lastCourseFirstWon", when(_lastWonAt));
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
    while (ok && !(_options.untilWon ? _lastWon : _lastRaced)) {
        if (_options.races > 0 && _races >= _options.races) {
            _stopped = "the races' limit";
            break;
        }
        if (!claimPresents() || !drawTheGacha() || !keepTheBestInTheParty() || !levelTheParty()) {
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
