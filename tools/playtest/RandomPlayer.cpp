#include "RandomPlayer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <picojson.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/MissingAssets.h"
#include "data/master/StageInfo.h"
#include "input/MenuItem.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/windows/AcquisitionWindow.h"
#include "race/windows/GameOver.h"
#include "race/windows/Pause.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/MessageWindow.h"
#include "ui/Skin.h"
#include "widgets/TextInput.h"
#include "widgets/TextInputBox.h"

namespace playtest {
namespace {

namespace fs = std::filesystem;

// What a run tells the supervisor, one line each on standard output (the
// game's log goes to standard error).
constexpr std::string_view kMark = "@run ";

void tell(const std::string& line) {
    std::string out = std::string(kMark) + line + "\n";
    for (std::size_t at = 0; at < out.size();) {
        ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
        if (n <= 0) return;
        at += std::size_t(n);
    }
}

// ---- one run ------------------------------------------------------------------------------------

// The screens a player can reach, by the class of the node that shows each:
// whole scenes, the sub-screens and windows over them. The coverage of a
// play is how many of them its players met.
constexpr std::string_view kScreens[] = {
    // A new player's way in.
    "IPLScene", "TitleScene", "DownloadScene", "NameInputScene", "AcceptableUsePolicyScene", "LawNotationScene",
    "TutorialManager",
    // Home, its status bar and its menus.
    "HomeScene", "LoginBonus", "GameNoticeManager", "CampaignScene", "ItemBoxScene", "ItemPurchaseScene",
    "PresentBoxScene", "PurchaseConfirmationScene",
    // The team: party, cards and their growth, the gacha, the collection.
    "PartySelectScene", "CharactersSortScene", "CharacterSelectScene", "LevelUpWindow", "GatshaScene",
    "GatshaContentsListScene", "GatshaActionManager", "AlbumListScene", "AlbumViewerScene", "ReactionPictureBookScene",
    "ReactionViewerScene",
    // The options and the transfer of an account.
    "OptionScene", "SupportScene", "PurchaseInformationScene", "SerialInputScene", "TutorialListScene",
    "TransferCordInputScene", "TransferCordPublishScene",
    // The tournament, the event, the missions and the races.
    "TounamentSelectScene", "TounamentInformation", "TounamentParticipationScene", "MissionScene", "EventScene",
    "LoadingScene", "TestRun", "Pause", "GameOver", "GoalResult", "StageRecordWindow", "PrideContributionWindow",
    "AcquisitionWindow", "EventRewardExchange"};

bool isScreen(const std::string& name) {
    return std::find(std::begin(kScreens), std::end(kScreens), name) != std::end(kScreens);
}

struct Button {
    hz::Vec2 centre;
    bool wayOut;  // a close, back, OK or cancel button of the shared skin
    // Neither under the main tutorial's cover, which swallows the touch, nor
    // under a screen drawn over it, where its screen lets it do nothing.
    bool open;
};

bool isSkinCut(const hz::Node::Description& d, const char* sheet, const hz::Rect& cut) {
    return d.hasCut && d.image.find(sheet) != std::string::npos && d.cut.origin.x == cut.origin.x &&
           d.cut.origin.y == cut.origin.y && d.cut.size.width == cut.size.width && d.cut.size.height == cut.size.height;
}

// The tint of a button that does nothing yet.
constexpr hz::Color3B kGreyedOut{128, 128, 128};

bool onScreen(hz::Vec2 point) { return point.x >= 0 && point.x <= 320 && point.y >= 0 && point.y <= 568; }

// The buttons and text boxes that take a tap now, whether each looks like a
// way out and whether a player would see it open to a tap.
std::vector<Button> buttons() {
    std::vector<Button> found;
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene) return found;
    // Touches go in the reverse of drawing order: under the cover, only what
    // is drawn after the tutorial's node gets one.
    TutorialManager* tutorial = TutorialManager::getInstance();
    bool uncovered = !tutorial->isCovered();
    scene->walkInDrawingOrder([&](hz::Node& node, int) {
        if (&node == tutorial) uncovered = true;
        if (!node.isVisibleInTree()) return;
        // A screen is drawn over everything before it.
        if (&node != tutorial && &node != scene && isScreen(node.describeClass()))
            for (Button& under : found) under.open = false;
        auto* item = dynamic_cast<hz::MenuItem*>(&node);
        auto* box = dynamic_cast<hz::TextInputBox*>(&node);
        if (!(item ? item->isEnabled() : box && box->isEnabled())) return;
        const hz::Size size = node.getContentSize();
        const hz::Vec2 centre = node.convertToWorldSpace(hz::Vec2(size.width / 2, size.height / 2));
        if (!onScreen(centre)) return;
        // A way out drawn grey waits for something first (the party editor's
        // close waits for its six slots): a player does that before it.
        bool wayOut = false;
        node.walkInDrawingOrder([&](hz::Node& part, int) {
            hz::Node::Description d;
            part.describe(d);
            const bool looksLikeOne =
                isSkinCut(d, skin::kSkin2, skin::kCloseCross) || isSkinCut(d, skin::kSkin1, skin::kCloseButton) ||
                isSkinCut(d, skin::kSkin1, skin::kBackButton) || isSkinCut(d, "obj_race_01.png", skin::kOkButton) ||
                isSkinCut(d, "obj_race_01.png", skin::kCancelButton);
            wayOut = wayOut || (looksLikeOne && !(part.getColor() == kGreyedOut));
        });
        found.push_back({centre, wayOut, uncovered});
    });
    return found;
}

// The buttons open to a tap; all of them when none looks open.
std::vector<Button> openButtons() {
    std::vector<Button> all = buttons(), open;
    std::copy_if(all.begin(), all.end(), std::back_inserter(open), [](const Button& button) { return button.open; });
    return open.empty() ? all : open;
}

// Where the main tutorial's arrow stands: on what it asks the player to tap,
// or up to 20 points above it as it bobs.
std::optional<hz::Vec2> pointedAt() {
    std::optional<hz::Vec2> found;
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || !TutorialManager::getInstance()->getIsMainTutorial()) return found;
    scene->walkInDrawingOrder([&](hz::Node& node, int) {
        hz::Node::Description d;
        node.describe(d);
        if (!node.isVisibleInTree() || !isSkinCut(d, skin::kSkin1, skin::kPointerArrow) || !node.getParent()) return;
        const hz::Vec2 at = node.getParent()->convertToWorldSpace(node.getPosition());
        if (onScreen(at)) found = at;
    });
    return found;
}

// The screens shown now, in drawing order: the last is the one on top.
std::vector<std::string> screensShown() {
    std::vector<std::string> names;
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene) return names;
    scene->walkInDrawingOrder([&](hz::Node& node, int) {
        if (!node.isVisibleInTree()) return;
        std::string name = node.describeClass();
        // The tutorial's node stays in a race for its hints: a screen while it shows something.
        if (!isScreen(name) || (&node == TutorialManager::getInstance() && node.getChildren().empty())) return;
        if (auto was = std::find(names.begin(), names.end(), name); was != names.end()) names.erase(was);
        names.push_back(std::move(name));
    });
    return names;
}

// What takes a paused race up again: the pause window's first button, or
// the answer that declines to retire while it asks.
std::optional<hz::Vec2> resumeButton() {
    TestRun* race = TestRun::running();
    Pause* pause = race ? race->getPauseWindow() : nullptr;
    if (!pause || !pause->isVisible() || race->getResult()) return std::nullopt;
    std::optional<hz::Vec2> found;
    hz::Node& within = pause->getConfirmWindow() ? *static_cast<hz::Node*>(pause->getConfirmWindow()) : *pause;
    within.walkInDrawingOrder([&](hz::Node& node, int) {
        auto* item = dynamic_cast<hz::MenuItem*>(&node);
        if (found || !item || !item->isVisibleInTree() || !item->isEnabled()) return;
        bool declines = !pause->getConfirmWindow();
        item->walkInDrawingOrder([&](hz::Node& part, int) {
            hz::Node::Description d;
            part.describe(d);
            declines = declines || isSkinCut(d, "obj_race_01.png", skin::kCancelButton);
        });
        const hz::Size size = item->getContentSize();
        if (declines) found = item->convertToWorldSpace(hz::Vec2(size.width / 2, size.height / 2));
    });
    return found;
}

// A race runs and takes a racer's touches: set up, with no window over it
// and its result not begun.
bool racing() {
    TestRun* race = TestRun::running();
    auto shown = [](hz::Node* window) { return window && window->isVisible(); };
    return race && race->isSetUp() && !race->isFinished() && !race->isPaused() && !shown(race->getPauseWindow()) &&
           !shown(race->getGameOverWindow()) && !shown(race->getAcquisitionWindow()) && !race->getResult();
}

bool atHome() {
    if (hz::Director::get().isInTransition()) return false;
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene) return false;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (child->isVisible() && child->describeClass() == "HomeScene") return true;
    return false;
}

// The save files and service database that a start set aside as damaged.
std::set<std::string> damagedFiles(const fs::path& data) {
    std::set<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(data, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().find(".damaged") != std::string::npos)
            found.insert(fs::relative(it->path(), data, error).string());
    return found;
}

class Run {
public:
    Run(Driver& driver, unsigned long seed, long touches, std::string shotsDir)
        : _driver(driver), _random(seed), _touches(touches), _shotsDir(std::move(shotsDir)) {}

    int play(const fs::path& data) {
        const std::set<std::string> damagedBefore = damagedFiles(data);
        tell("started");
        if (!wayHome(kStartBudget)) return fail("after a start the game did not get home");
        for (const std::string& name : damagedFiles(data))
            if (!damagedBefore.count(name)) return fail("a start found a damaged file and set it aside: " + name);
        if (!checkAssets()) return 1;
        tell(fmt::format("home {} {}", hz::Clock::now(),
                         TutorialManager::getInstance()->getIsMainTutorial() ? "tutorial" : "past"));
        noteScreens();
        long untilCheck = nextCheck();
        while (_done < _touches) {
            // Counted for the screen on top where it lands.
            const std::vector<std::string> shown = screensShown();
            act();
            ++_done;
            tell(fmt::format("touch {} {} {}", _done, hz::Clock::now(), shown.empty() ? "-" : shown.back()));
            noteScreens();
            if (!checkAssets()) return 1;
            if (--untilCheck <= 0) {
                // Wherever the touches led, the player can still get home.
                if (!wayHome(kWayOutBudget)) return fail("no way home from here");
                untilCheck = nextCheck();
            }
        }
        tell(fmt::format("done {}", hz::Clock::now()));
        return 0;
    }

private:
    static constexpr int kStartBudget = 600;   // actions to get home after a start (the download included)
    static constexpr int kWayOutBudget = 300;  // actions to get home from wherever the touches led
    static constexpr int kRaceActions = 1000;  // about half an hour of racing on the way
    // Of a hundred touches while the main tutorial runs, those that do as it asks.
    static constexpr int kFollowsTutorial = 85;
    // Of a hundred touches in a race, those that race.
    static constexpr int kRacesOn = 60;
    // How far from the tutorial's arrow a button is taken for the one it points at.
    static constexpr float kArrowReach = 40;
    // The team's faces in a race: a column on the right, the lead lowest.
    static constexpr float kFaceX = 302, kFaceBottom = 105.5f, kFaceStep = 51;

    long nextCheck() { return std::uniform_int_distribution<long>(80, 400)(_random); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    float within(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }
    hz::Vec2 anywhere() { return {within(0, 320), within(0, 568)}; }

    void frames(int count) { _driver.frames(count); }

    // One touch of a random player: most go to what takes a tap, the rest
    // anywhere, as drags, typing, the clock moving on or the app leaving.
    // While the main tutorial leads, the player mostly does as it asks.
    void act() {
        if (TutorialManager::getInstance()->getIsMainTutorial() && below(100) < kFollowsTutorial) {
            followTheTutorial();
            frames(1 + below(8));
            return;
        }
        // In a race most touches race, a second or so apart, so that races
        // reach their goal and the result's screens.
        if (racing() && below(100) < kRacesOn) {
            raceAction();
            frames(20 + below(80));
            return;
        }
        const int roll = below(100);
        const std::vector<Button> now = openButtons();
        std::vector<Button> waysOut;
        std::copy_if(now.begin(), now.end(), std::back_inserter(waysOut), [](const Button& b) { return b.wayOut; });
        if (roll < 8 && !waysOut.empty()) {
            // Now and then a player has seen enough of a screen.
            _driver.tap(waysOut[std::size_t(below(int(waysOut.size())))].centre);
        } else if (roll < 55 && !now.empty()) {
            tapCuriously(now);
        } else if (roll < 80) {
            _driver.tap(anywhere());
        } else if (roll < 90) {
            drag();
        } else if (roll < 94 && hz::TextInput::focused()) {
            static const char* const kTexts[] = {
                "ひばり", "abcd", "🏃🏃", "12345678", "", "ＡＢＣ　ｄｅｆ", "とても長い名前を入れてみるとどうなるか"};
            hz::TextInput::insertText(kTexts[below(int(std::size(kTexts)))]);
        } else if (roll < 97) {
            _driver.skip(below(4) == 0 ? within(3600, 2 * 86400) : within(1, 1800));
        } else if (roll < 98) {
            _driver.background();
            frames(1 + below(5));
            _driver.foreground();
        } else {
            _driver.down(anywhere());  // a finger held, then lifted elsewhere
            frames(below(90));
            _driver.up(anywhere());
        }
        frames(below(8) == 0 ? 1 + below(90) : 1 + below(6));
    }

    // Taps the less tapped of two buttons picked at random, so that the
    // touches spread over every button of every screen rather than pile up
    // where a screen has many.
    void tapCuriously(const std::vector<Button>& now) {
        const std::vector<std::string> shown = screensShown();
        const std::string top = shown.empty() ? "" : shown.back();
        auto key = [&](const Button& button) {
            return fmt::format("{}@{},{}", top, int(button.centre.x) / 8, int(button.centre.y) / 8);
        };
        const Button& one = now[std::size_t(below(int(now.size())))];
        const Button& other = now[std::size_t(below(int(now.size())))];
        const Button& chosen = _tapped[key(one)] <= _tapped[key(other)] ? one : other;
        ++_tapped[key(chosen)];
        _driver.tap(chosen.centre);
    }

    // What the main tutorial asks: its window goes with a tap anywhere, its
    // race lessons are what a racer does, and over the home screen its arrow
    // shows what to tap; where it shows nothing, what the cover lets through.
    void followTheTutorial() {
        TutorialManager* tutorial = TutorialManager::getInstance();
        if (tutorial->getTutorialWindow() || below(4) == 0) {
            _driver.tap({within(40, 280), within(100, 470)});
            return;
        }
        if (racing()) {
            raceAction();
            return;
        }
        std::vector<Button> now = buttons();
        std::erase_if(now, [](const Button& button) { return !button.open; });
        if (const std::optional<hz::Vec2> arrow = pointedAt()) {
            // The button nearest the arrow's spot, when one is near: the spot
            // itself may lie on the button's edge as the arrow bobs.
            hz::Vec2 target = *arrow;
            float nearest = kArrowReach;
            for (const Button& button : now)
                if (const float d = button.centre.distance(*arrow); d < nearest) nearest = d, target = button.centre;
            _driver.tap(target);
        } else if (!now.empty()) {
            _driver.tap(now[std::size_t(below(int(now.size())))].centre);
        } else {
            _driver.tap({within(40, 280), within(100, 470)});
        }
    }

    // A racer's touch: fires a ready skill, steers, mostly hands the lead to
    // a racer who suits the ground, or closes a hint.
    void raceAction() {
        if (const int ready = readyPlace(); ready >= 0 && below(2) == 0) {
            _driver.tap({kFaceX, kFaceBottom + kFaceStep * float(ready)});
        } else if (below(4) == 0) {
            const float dx = within(-60, 60);  // steering: a drag sideways on the road
            _driver.down({160, 300});
            _driver.move({160 + dx / 2, 300});
            _driver.up({160 + dx, 300});
        } else if (below(3) != 0) {
            const int place = below(4) != 0 ? suitedPlace() : 1 + below(5);
            const float face = kFaceBottom + kFaceStep * float(place > 0 ? place : 1 + below(5));
            _driver.down({kFaceX, face});
            _driver.move({kFaceX, (face + 100) / 2});
            _driver.up({kFaceX, 100});
        } else {
            _driver.tap({160, 284});
        }
    }

    void drag() {
        hz::Vec2 at = anywhere();
        const hz::Vec2 step{within(-30, 30), within(-30, 30)};
        _driver.down(at);
        for (int i = below(12); i >= 0; --i) {
            at = {at.x + step.x, at.y + step.y};
            _driver.move(at);
        }
        _driver.up(at);
    }

    // Gets home as a player who wants to would: types a name where one is
    // asked for, takes the way out of windows and sub-screens when there is
    // one, else tries what takes a tap, lets what runs by itself run, and
    // learns which taps lead back to a screen already passed (a declined
    // page, say) to take them last.
    bool wayHome(int budget) {
        std::map<std::string, int> leadsBack;
        std::set<std::string> passed{screenKey()};
        int raced = 0;
        for (int action = 0; action < budget; ++action) {
            if (atHome()) {
                frames(2);
                if (atHome()) return true;
            }
            // A race's way out is its goal: the player races on, and takes
            // a paused race up again rather than retire.
            if (racing() && raced < kRaceActions) {
                ++raced, --action;
                raceAction();
                frames(40 + below(120));
                continue;
            }
            if (const std::optional<hz::Vec2> resume = resumeButton(); resume && raced < kRaceActions) {
                ++raced, --action;
                _driver.tap(*resume);
                frames(30);
                continue;
            }
            if (auto* box = hz::TextInput::focused(); box && box->getText().empty()) {
                hz::TextInput::insertText("ひばり");
                frames(2);
            }
            const std::string here = screenKey();
            std::vector<std::pair<hz::Vec2, std::string>> best;
            int lowest = INT_MAX;
            for (const Button& button : openButtons()) {
                std::string key = fmt::format("{}@{},{}", here, int(button.centre.x), int(button.centre.y));
                const int cost = 2 * leadsBack[key] + (button.wayOut ? 0 : 1);
                if (cost < lowest) best.clear(), lowest = cost;
                if (cost == lowest) best.emplace_back(button.centre, std::move(key));
            }
            std::string tapped;
            if (!best.empty() && below(5) != 0) {
                const auto& [centre, key] = best[std::size_t(below(int(best.size())))];
                _driver.tap(centre);
                tapped = key;
            } else {
                _driver.tap({within(40, 280), within(100, 470)});
            }
            noteScreens();
            if (!checkAssets()) return false;
            frames(10 + below(50));
            const std::string there = screenKey();
            if (there != here && !passed.insert(there).second && !tapped.empty()) ++leadsBack[tapped];
        }
        return atHome();
    }

    // The race as the statistics tell it, and the place in the team of the
    // first racer that `wanted` picks; -1 when none.
    int placeOf(const std::function<bool(const picojson::value& race, const picojson::value& racer)>& wanted) {
        picojson::value stats;
        picojson::parse(stats, _driver.statsJson());
        const picojson::value& race = stats.get("race");
        if (!race.is<picojson::object>() || !race.get("team").is<picojson::array>()) return -1;
        for (const picojson::value& racer : race.get("team").get<picojson::array>())
            if (wanted(race, racer)) return int(number(racer, "place"));
        return -1;
    }
    static double number(const picojson::value& v, const char* name) {
        return v.get(name).is<double>() ? v.get(name).get<double>() : -1;
    }
    // A racer, not the lead, who suits the ground under the lead.
    int suitedPlace() {
        return placeOf([](const picojson::value& race, const picojson::value& racer) {
            const double suits = number(racer, "suits"), ground = number(race, "courseType");
            return number(racer, "card") != number(race, "leadCard") && (suits == ground || suits == 2);
        });
    }
    // A racer whose skill is ready.
    int readyPlace() {
        return placeOf([](const picojson::value&, const picojson::value& racer) {
            return racer.get("skillReady").is<bool>() && racer.get("skillReady").get<bool>();
        });
    }

    // The classes of what the running scene holds at its top: the screen and
    // the windows laid straight on it.
    static std::string screenKey() {
        std::string key;
        hz::Scene* scene = hz::Director::get().getRunningScene();
        if (!scene) return key;
        for (const hz::Handle<hz::Node>& child : scene->getChildren()) {
            const std::string name = child->describeClass();
            if (child->isVisible() && name != "Node" && name != "Layer" && name != "Sprite" && name != "LayerColor")
                key += name + " ";
        }
        return key;
    }

    // Tells the supervisor of each screen when this run first meets it, and
    // once of the home screen past the main tutorial.
    void noteScreens() {
        for (const std::string& name : screensShown())
            if (_met.insert(name).second) tell("screen " + name);
        if (!_pastTutorial && atHome() && !TutorialManager::getInstance()->getIsMainTutorial()) {
            _pastTutorial = true;
            tell("past");
        }
    }

    bool checkAssets() {
        std::vector<std::string> missing = hz::MissingAssets::list();
        if (missing.empty()) return true;
        fail("a missing asset: " + missing.front());
        return false;
    }

    int fail(const std::string& why) {
        std::string where;
        for (const std::string& name : screensShown()) where += (where.empty() ? "" : " ") + name;
        if (TestRun* race = TestRun::running(); race && StageManager::peekInstance()) {
            StageManager* stage = StageManager::peekInstance();
            StageInfo* course = stage->getStageInfo();
            where += fmt::format(" (a race, paused: {}, at {} of {})", race->isPaused(), stage->getDistance(),
                                 course ? double(course->getStageRoadMax()) : 0.0);
        }
        if (!_shotsDir.empty()) {
            std::error_code error;
            fs::create_directories(_shotsDir, error);
            const std::string stem = fmt::format("{}/failed-{}", _shotsDir, ::getpid());
            _driver.shot(stem + ".png");
            std::ofstream(stem + ".json") << _driver.treeJson() << "\n";
            where += " (" + stem + ".png)";
        }
        tell(fmt::format("fail {} at touch {} on [{}]", why, _done, where));
        return 1;
    }

    Driver& _driver;
    std::mt19937_64 _random;
    long _touches;
    long _done = 0;
    std::string _shotsDir;
    std::set<std::string> _met;
    bool _pastTutorial = false;
    std::map<std::string, int> _tapped;  // by screen and place, for tapCuriously
};

// ---- the supervisor -------------------------------------------------------------------------------

std::string utcText(double seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

struct Life {
    enum class End { Done, Killed, Failed } end = End::Failed;
    long touches = 0;
    double clock = 0;
    bool pastTutorial = false;  // the run was on the home screen past the main tutorial
    std::string why;
};

class Supervisor {
public:
    Supervisor(const RandomPlay& play, std::string program, double clock)
        : _play(play), _program(std::move(program)), _random(play.seed), _clock(clock) {}

    int run() {
        const auto started = std::chrono::steady_clock::now();
        long touches = 0;
        int players = 0;
        std::string failure;
        std::error_code error;
        fs::path folder;
        while (touches < _play.touches && failure.empty()) {
            // A new player on a data folder of its own; the last one's goes.
            if (!folder.empty()) fs::remove_all(folder, error);
            folder = fs::path(_play.dataDir) / fmt::format("player-{}", ++players);
            const long budget = std::min(_play.touches - touches, std::uniform_int_distribution<long>(
                                                                      kPlayerTouches[0], kPlayerTouches[1])(_random));
            failure = playOnePlayer(players, folder, budget, touches);
        }
        picojson::object screens;
        picojson::array neverMet;
        for (std::string_view screen : kScreens) {
            const std::string name(screen);
            if (_met.count(name))
                screens.emplace(name, picojson::value(double(_touchesOn[name])));
            else
                neverMet.emplace_back(name);
        }
        picojson::object report{
            {"ok", picojson::value(failure.empty())},
            {"seed", picojson::value(double(_play.seed))},
            {"touches", picojson::value(double(touches))},
            {"players", picojson::value(double(players))},
            {"runs", picojson::value(double(_lives))},
            {"kills", picojson::value(double(_kills))},
            {"seconds", picojson::value(std::round(
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()))},
            {"clock", picojson::value(utcText(_clock))},
            {"coverage",
             picojson::value(fmt::format("{}/{}", std::size(kScreens) - neverMet.size(), std::size(kScreens)))},
            {"screens", picojson::value(screens)},
            {"neverMet", picojson::value(neverMet)}};
        if (!failure.empty()) report.emplace("error", picojson::value(failure));
        std::printf("%s\n", picojson::value(report).serialize().c_str());
        std::fflush(stdout);
        return failure.empty() ? 0 : 1;
    }

private:
    // The touches of one player, the main tutorial's included.
    static constexpr long kPlayerTouches[2] = {20000, 60000};
    // Enough for a led player to leave the main tutorial many times over.
    static constexpr long kTutorialTouches = 2500;

    // Runs of the game on one player's folder until its touches are spent;
    // the failure, or "". Every other player, from the first, is led through
    // the main tutorial: its runs are killed only once it is past it, so that
    // the touches spread over the screens that the tutorial keeps locked.
    std::string playOnePlayer(int player, const fs::path& folder, long budget, long& touches) {
        const bool led = player % 2 == 1;
        bool past = false;
        for (long spent = 0; spent < budget;) {
            const long share = std::min(budget - spent, std::uniform_int_distribution<long>(100, 1500)(_random));
            // Most runs are killed at a random touch, some while the game
            // starts; the rest spend their share and close.
            const int roll = std::uniform_int_distribution<int>(0, 9)(_random);
            const long killAt = roll == 0 && (past || !led) ? 0
                                : roll < 9 ? std::uniform_int_distribution<long>(1, std::max(1L, share - 1))(_random)
                                           : -1;
            Life life = runOnce(++_lives, folder, share, killAt, led && !past, past);
            spent += life.touches;
            touches += life.touches;
            past = past || life.pastTutorial;
            if (life.clock > _clock) _clock = life.clock;
            if (life.end == Life::End::Killed) ++_kills;
            // How far the play is, for a long run's watcher.
            std::fprintf(stderr, "random players: player %d, run %d %s after %ld touches, %ld in all\n", player, _lives,
                         life.end == Life::End::Killed ? "killed"
                         : life.end == Life::End::Done ? "closed"
                                                       : "failed",
                         life.touches, touches);
            if (life.end == Life::End::Failed) return fmt::format("player {}, run {}: {}", player, _lives, life.why);
        }
        // Led, a player gets past the tutorial in a few hundred touches; one
        // that did not has met a step it cannot leave by touch.
        if (led && !past && budget >= kTutorialTouches)
            return fmt::format("player {} did not get past the main tutorial in {} touches", player, budget);
        return {};
    }

    // A run that tells nothing for this long hangs.
    static constexpr int kSilenceSeconds = 300;

    // One run of the game on the data folder. `killAt`: the touch after which
    // it is killed (0: while it starts; -1: never); with `killPastTutorial`,
    // not before the run is past the main tutorial. `pastBefore`: an earlier
    // run of the player was past it.
    Life runOnce(int number, const fs::path& folder, long touches, long killAt, bool killPastTutorial,
                 bool pastBefore) {
        Life life;
        life.clock = _clock;
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return life.why = "no pipe", life;
        std::vector<std::string> arguments{
            _program, "--run",        std::to_string(_play.seed * 7919 + number), "--touches", std::to_string(touches),
            "--time", utcText(_clock)};
        if (!_play.shotsDir.empty()) arguments.insert(arguments.end(), {"--shots", _play.shotsDir});
        arguments.insert(arguments.end(), {"--data", folder.string()});
        arguments.insert(arguments.end(), _play.hostArguments.begin(), _play.hostArguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child < 0) return life.why = "no fork", life;
        if (child == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            ::execv("/proc/self/exe", argv.data());
            ::_exit(127);
        }
        ::close(pipe[1]);
        const auto startedAt = std::chrono::steady_clock::now();
        // A kill at the start lands somewhere in its first seconds.
        const double killAfter = std::uniform_real_distribution<double>(0.05, 6.0)(_random);
        const int killDelayMs = std::uniform_int_distribution<int>(0, 40)(_random);
        bool killed = false;
        std::string pending, failure;
        auto lastWord = std::chrono::steady_clock::now();
        for (bool open = true; open;) {
            pollfd wait{pipe[0], POLLIN, 0};
            const int ready = ::poll(&wait, 1, 50);
            if (ready > 0) {
                char buffer[4096];
                const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
                if (n <= 0) {
                    open = false;
                } else {
                    lastWord = std::chrono::steady_clock::now();
                    pending.append(buffer, std::size_t(n));
                }
            }
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.rfind(kMark, 0) != 0) continue;
                std::istringstream in(line.substr(kMark.size()));
                std::string word;
                in >> word;
                if (word == "touch") {
                    std::string screen;
                    in >> life.touches >> life.clock >> screen;
                    ++_touchesOn[screen];
                    if (!killed && killAt > 0 && life.touches >= killAt && (life.pastTutorial || !killPastTutorial)) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(killDelayMs));
                        killed = ::kill(child, SIGKILL) == 0;
                    }
                } else if (word == "home" || word == "done") {
                    std::string where;
                    in >> life.clock >> where;
                    // The saves of a player past the tutorial hold that: a
                    // start that leads into it again has lost them.
                    if (pastBefore && where == "tutorial" && failure.empty())
                        failure = "a start went into the main tutorial again, as for a new player";
                } else if (word == "screen") {
                    std::string name;
                    in >> name;
                    _met.insert(name);
                    if (pastBefore && name == "NameInputScene" && failure.empty())
                        failure = "a start asked for the name again, as for a new player";
                } else if (word == "past") {
                    life.pastTutorial = true;
                } else if (word == "fail" && failure.empty()) {
                    std::getline(in >> std::ws, failure);  // the first: what follows comes of it
                }
            }
            // What failed has been told: the run need not go on.
            if (!failure.empty()) {
                ::kill(child, SIGKILL);
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (!killed && killAt == 0 && std::chrono::duration<double>(now - startedAt).count() >= killAfter)
                killed = ::kill(child, SIGKILL) == 0;
            if (!killed && now - lastWord > std::chrono::seconds(kSilenceSeconds)) {
                failure = fmt::format("the run said nothing for {} s (at touch {})", kSilenceSeconds, life.touches);
                ::kill(child, SIGKILL);
                break;
            }
        }
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!failure.empty()) {
            life.why = failure;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            life.end = Life::End::Done;
        } else if (killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            life.end = Life::End::Killed;
        } else {
            // A crash, a sanitizer's report (its text went to standard error) or a failed start.
            life.why = WIFSIGNALED(status)
                           ? fmt::format("died of signal {} at touch {}", WTERMSIG(status), life.touches)
                           : fmt::format("exited with {} at touch {} (see the log)", WEXITSTATUS(status), life.touches);
        }
        return life;
    }

    const RandomPlay& _play;
    std::string _program;
    std::mt19937_64 _random;
    double _clock;
    int _lives = 0, _kills = 0;
    std::set<std::string> _met;
    std::map<std::string, long> _touchesOn;  // by the screen on top where each landed
};

}  // namespace

int playRandomly(const RandomPlay& play, const std::string& program, const std::string& startTime) {
    double clock = 0;
    if (!parseUtc(startTime, clock)) {
        std::printf("%s\n", failure("--time expects \"YYYY-MM-DD HH:MM:SS\"").c_str());
        return 1;
    }
    return Supervisor(play, program, clock).run();
}

int playOneRun(Driver& driver, unsigned long seed, long touches, const std::string& shotsDir) {
    Run run(driver, seed, touches, shotsDir);
    return run.play(fs::path(driver.dataDir()));
}

}  // namespace playtest
