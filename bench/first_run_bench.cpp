// The frames a player watches on the main road of the game, through the real
// game, its Java activity and its service, every frame drawn and shown as
// the window does (software GL here): 60 frames a second of real time, with
// the game's background work (decoding, reading, requests) running beside
// the frames and competing with them, as in the game, and an empty shader
// cache, as on a new player's device.
//
// The road, by touch: the splash and the title, the download, the name and
// legal pages; the main tutorial on the home screen, its race played to the
// goal, the result and its windows, the free draw of the gacha, the party
// lesson and the transfer code; the home screen after it with today's
// popups; each of its menus opened and closed (items, presents, both shops,
// gacha, albums, reactions, notices, options, a card's page); a card levelled
// on its page; a draw of the gacha; the party editor; the course map, the
// entry and a race of course 1 played to its end, through its result to the
// home screen; the event's screen. The resident size is taken at home, after
// the tutorial, after the menus and at the end.
//
// For each stretch: the frames, the 50th and 99th percentile and the longest
// frame, and the frames over 16.7, 50 and 100 ms, of the wall time of a
// frame (step, drawing and showing it) and of the game thread's processor
// time in it (less noisy on a busy machine), and every thread's processor
// time a frame on average (the rasterizer's too). The aim: p99 under 16.7 ms and
// no frame over 50 ms. Three runs, each a process of its own with a fresh
// shader cache; the machine's load is printed beside each. Then the cost of
// the home screen left alone: the process's CPU time per second of game
// time, as it is and with every frame drawn anyway.
//
//   first_run_bench [--runs N]
//   first_run_bench --walk    the road once, unmeasured and as fast as it
//                             goes, to see that it goes through (with
//                             HZ_BENCH_SHOTS naming a folder, a picture of
//                             where it stops)
#include <picojson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "GameRoad.h"
#include "RacePlayer.h"
#include "TutorialPlayer.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "race/TestRun.h"
#include "race/result/GoalResult.h"
#include "race/tournament/EventScene.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "race/tournament/TounamentSelectScene.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/gacha/GatshaActionManager.h"
#include "team/gacha/GatshaScene.h"
#include "team/gacha/LimitBreakManager.h"
#include "team/party/PartySelectScene.h"

namespace {

namespace fs = std::filesystem;
using bench_road::GameRoad;
using bench_road::home;
using bench_road::homeIdle;
using bench_road::kAnywhere;
using bench_road::kNoticeOk;
using bench_road::kWindow;
using bench_road::shown;
using bench_road::Stretch;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = std::size_t(std::ceil(p / 100 * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

long over(const std::vector<double>& values, double limit) {
    return long(std::count_if(values.begin(), values.end(), [&](double v) { return v > limit; }));
}

// Megabytes of the textures alive (held in main memory by a software driver).
double textureMegabytes() { return double(hz::Texture::liveBytes()) / (1 << 20); }

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

// The centre of a node on the screen.
hz::Vec2 centreOf(hz::Node& node) {
    const hz::Rect box = node.getBoundingBox();
    return node.getParent()->convertToWorldSpace({box.midX(), box.midY()});
}

// The race's figures, as the driver's statistics give them.
picojson::object raceFigures(playtest::Driver& driver) {
    picojson::value stats;
    picojson::parse(stats, driver.statsJson());
    const picojson::value& race = stats.get("race");
    return race.is<picojson::object>() ? race.get<picojson::object>() : picojson::object();
}
double num(const picojson::object& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->second.is<double>() ? it->second.get<double>() : -1;
}
bool flag(const picojson::object& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->second.is<bool>() && it->second.get<bool>();
}
// The road as a player walks it, measured.
class Road : public GameRoad {
public:
    Road(const fs::path& data, bool measured) : GameRoad(data, measured) {}

    picojson::object race() { return raceFigures(driver()); }
    void playToTheEnd(int seconds) { _thumb.playToTheEnd(seconds); }

    // ---- the main tutorial ----------------------------------------------------
    TutorialManager* tutorial() { return TutorialManager::getInstance(); }
    // Plays the main tutorial as a player who reads it, with the tutorial
    // journeys' player, until step `to` is shown (past the last: it is over).
    bool playTutorialUntil(int to) {
        return _tutorial.playUntil(to) ||
               fail("the tutorial stopped at step " + std::to_string(playtest::TutorialPlayer::step()));
    }

    // ---- past the tutorial ------------------------------------------------------
    // A screen's one-time hints, a tap on each page.
    void passHints() {
        for (int page = 0; page < 20 && tutorial()->getIsSubTutorial(); ++page) {
            frames(20);
            tap(kWindow);
        }
        frames(20);
    }
    template <class Screen>
    Screen* child(HomeScene::ChildScreen which) {
        return home() ? dynamic_cast<Screen*>(home()->getChildScreen(which)) : nullptr;
    }
    // Taps a home button and waits for its screen, slid in, its hints read.
    template <class Screen>
    Screen* open(hz::Vec2 at, HomeScene::ChildScreen which) {
        tap(at);
        if (!until([&] { return child<Screen>(which) != nullptr; }, 3)) return nullptr;
        frames(40);
        passHints();
        return child<Screen>(which);
    }

    // The first face's card page; a level bought, its window closed, and back.
    bool growACard() {
        using Page = CharacterSelectScene;
        auto page = [&] { return child<Page>(HomeScene::ChildScreen::Character); };
        if (!open<Page>({75, 80}, HomeScene::ChildScreen::Character)) return fail("the card's page did not open");
        auto window = [&] { return page() ? page()->getLevelUpWindow() : nullptr; };
        tap({34, 200});  // level up
        if (!until([&] { return window() != nullptr; }, 2)) return fail("the level-up window did not open");
        frames(40);
        passHints();
        tap({160, 284 - 150});  // confirm
        until([&] { return window() && !window()->isSaving(); }, 10);
        frames(30);
        tap({228, 284 - 150});  // its OK
        if (!until([&] { return window() == nullptr; }, 2)) return fail("the level-up window did not close");
        tap({28, 568 - 68});  // back
        return until(homeIdle, 3) || fail("the card's page did not close");
    }
    // A single draw of silver: the dialog, each reveal, the result closed.
    bool drawTheGacha() {
        using Gacha = GatshaScene;
        Gacha* list = open<Gacha>({271, 568 - 306}, HomeScene::ChildScreen::Gacha);
        if (!list) return fail("the gacha did not open");
        hz::Vec2 at{-1, -1};
        int shownPage = -1;
        for (int page = 0; page < int(list->getBanners().size()) && at.x < 0; ++page) {
            const GatshaInfo& banner = *list->getBanners().at(std::size_t(page));
            const GatshaInfo::GatshaBtnInfo buttons[] = {Gacha::drawButton(banner, Gacha::btn1),
                                                         Gacha::drawButton(banner, Gacha::btn2)};
            const bool both = buttons[0].coin_type != 0 && buttons[1].coin_type != 0;
            for (int b : {0, 1})
                if (at.x < 0 && buttons[b].coin_type == 1 && buttons[b].drop_cnt == 1)
                    at = {both ? (b == 0 ? 88.0f : 232.0f) : 160.0f, 284 - 230 + 210}, shownPage = page;
        }
        if (at.x < 0) return fail("no banner has a single draw of silver");
        for (int page = 0; page < shownPage; ++page) tap({304, 284}, 20);  // the next banner
        tap(at);
        if (!until([&] { return list->getDialog() != nullptr; }, 2)) return fail("the draw's dialog did not open");
        frames(30);
        tap({90, 264});  // yes
        if (!until(
                [&] {
                    GatshaActionManager* play = list->getPlay();
                    if (!play) return false;
                    if (play->showsResult()) return true;
                    if (LimitBreakManager* queue = play->getLimitBreakManager(); queue && queue->getWindow())
                        tap({160, 284 - 150}, 40);  // its OK
                    else if (play->isWaitingTap())
                        tap({160, 330});
                    return false;
                },
                120))
            return fail("the draw's result did not come");
        frames(40);
        tap({79.5f, 46});  // the result's close
        frames(40);
        tap({298, 284 + 146});  // the list's close
        return until(homeIdle, 3) || fail("the gacha did not close");
    }
    // The party editor: the last slot, the first card of the list put in, closed; the home
    // screen is built again around the party.
    bool editTheParty() {
        if (!open<PartySelectScene>({271, 568 - 258}, HomeScene::ChildScreen::Party))
            return fail("the party editor did not open");
        tap({27.5f + 53 * 5, 284 + 124}, 20);
        tap({33.8f + 63.6f, 284 - 235 + 265 - 31.8f}, 20);  // the first card after the way to empty a slot
        tap({298, 284 + 196});
        return settleHome();
    }
    // The map of the tournament, course `index` on it, the entry and the start.
    bool enterCourse(int index) {
        tap({271, 568 - 162});
        if (!until([&] { return shown<TounamentSelectScene>() != nullptr; }, 5)) return fail("the map did not come");
        passHints();
        hz::MenuItemSprite* button = nullptr;
        if (TounamentSelectScene* map = shown<TounamentSelectScene>())
            for (const hz::Handle<hz::Node>& child : map->getStageMenu()->getChildren()) {
                auto* item = dynamic_cast<hz::MenuItemSprite*>(child.get());
                auto* progress = item ? dynamic_cast<UserStageInfo*>(item->getUserObject()) : nullptr;
                if (progress && progress->getStageIndex() == index) button = item;
            }
        if (!button) return fail("course " + std::to_string(index) + " is not on the map");
        tap(centreOf(*button), 30);
        tap({230, 34});  // next
        if (!until([&] { return shown<TounamentParticipationScene>() != nullptr; }, 5))
            return fail("the entry did not come");
        passHints();
        tap({160, 34});  // start
        return until([&] { return flag(race(), "setUp"); }, 60, 10) || fail("the race did not start");
    }
    GoalResult* result() {
        return TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
    }
    // The result's phases, as a player taps through them, to the home screen.
    bool throughTheResult() {
        return until(
                   [&] {
                       if (!TestRun::running()) return true;
                       GoalResult* r = result();
                       if (shows("コンティニューしますか")) {
                           tap(bench_road::kGiveUp, 20);
                       } else if (tutorial()->getIsSubTutorial()) {
                           tap(kWindow);
                       } else if (r && r->getPhase() == 1) {
                           if (auto* levelUp = dynamic_cast<LevelUpWindow*>(r->getWindow()))
                               tap(centreOf(*levelUp->getConfirmButton()), 20);
                           else
                               tap({220, 284 - 150});
                       } else if (r && r->getPhase() == 2) {
                           tap({160, 284 - 118 + 50});
                           tap({160, 284 - 188 + 50});
                       } else if (r && r->getPhase() == 3) {
                           tap({234, 31});
                       } else if (r && r->getPhase() == 4) {
                           tap({160, 224});
                       }
                       frames(20);
                       return false;
                   },
                   90, 10) ||
               fail("the result did not lead home");
    }
    // The event's screen, and back.
    bool visitTheEvent() {
        tap({271, 568 - 210});
        if (!until([&] { return shown<EventScene>() != nullptr; }, 5)) return fail("the event's screen did not come");
        passHints();
        frames(60);
        tap({28, 568 - 80});
        return settleHome();
    }

    // CPU seconds of the whole process per second of game time, over
    // `seconds`; with `everyFrameDrawn`, as if no frame were the last again.
    double cpuPerGameSecond(int seconds, bool everyFrameDrawn) {
        const double before = bench_road::processCpuSeconds();
        for (int frame = 0; frame < seconds * 60; ++frame) {
            hz::Renderer* renderer = hz::Director::get().getRenderer();  // none before a frame is drawn
            if (everyFrameDrawn && renderer) renderer->invalidate();
            driver().frames(1);
        }
        return (bench_road::processCpuSeconds() - before) / seconds;
    }

private:
    playtest::RacePlayer _thumb{driver()};
    playtest::TutorialPlayer _tutorial{driver()};
};

// Prints "key value..." lines for the parent to gather.
int runOnce(bool measured) {
    const fs::path data = fs::temp_directory_path() / ("hz-first-run-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    std::map<std::string, double> figures;
    bool reached = false;
    std::vector<Stretch> stretches;
    {
        Road road(data, measured);
        const auto launchStarted = std::chrono::steady_clock::now();
        if (!road.driver().start()) {
            std::printf("error the game did not start: %s\n", road.driver().error().c_str());
            return 1;
        }
        figures["launch_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launchStarted).count();
        auto measure = [&](const char* key) {
            figures[std::string("rss_") + key + "_mb"] = bench_road::residentMegabytes();
            figures[std::string("tex_") + key + "_mb"] = textureMegabytes();
        };

        road.stretch("splash and title");
        reached = road.reachHome(
            "ひばり🏃さか", [&] { road.stretch("download"); }, [&] { road.stretch("name, terms, privacy"); });
        if (reached) {
            road.stretch("tutorial: home");
            road.frames(120);
            measure("home");
            figures["still_home_cpu"] = road.cpuPerGameSecond(5, false);
            figures["still_home_drawn_cpu"] = road.cpuPerGameSecond(5, true);
            reached = road.playTutorialUntil(3);
        }
        if (reached) {
            road.stretch("tutorial race, to the goal");
            reached = road.playTutorialUntil(21);
        }
        if (reached) {
            road.stretch("tutorial: result");
            reached = road.playTutorialUntil(22);
        }
        if (reached) {
            road.stretch("tutorial: gacha, party, account");
            reached = road.playTutorialUntil(TutorialManager::kLastMainStep + 1);
        }
        if (reached) {
            road.stretch("home after the tutorial");
            reached = road.settleHome();
            road.frames(120);
            measure("after_tutorial");
        }
        if (reached) {
            road.stretch("home menus");
            for (const bench_road::Menu& menu : bench_road::kHomeMenus)
                if (reached) reached = road.openAndClose(menu);
            measure("home_menus");
        }
        if (reached) {
            // The player has saved up for a level and a draw.
            UserParameter* user = Global::getInstance()->getUserParam();
            user->setSilverCoin(std::max(user->getSilverCoin(), 20000));
            Global::getInstance()->localSave_blocks({SaveBlock::ud});
            road.stretch("growth");
            reached = road.growACard();
        }
        if (reached) {
            road.stretch("gacha draw");
            reached = road.drawTheGacha();
        }
        if (reached) {
            road.stretch("party editor");
            reached = road.editTheParty();
        }
        if (reached) {
            road.stretch("course map and entry");
            reached = road.enterCourse(1);
        }
        if (reached) {
            road.stretch("race (course 1)");
            road.playToTheEnd(300);
            const picojson::object race = road.race();
            std::printf("note course 1 ended %s, rank %.0f\n", flag(race, "goal") ? "at the goal" : "in a game over",
                        num(race, "rank"));
            road.stretch("race result");
            reached = road.throughTheResult() && road.settleHome();
        }
        if (reached) {
            road.stretch("event");
            reached = road.visitTheEvent();
            road.frames(120);
            measure("at_last");
        }
        stretches = road.stretches();
    }
    fs::remove_all(data);
    if (!reached) std::printf("error the road stopped before its end\n");
    for (const Stretch& s : stretches) {
        std::printf("stretch %s\n", s.name.c_str());
        std::printf("wall");
        for (double v : s.wall) std::printf(" %.3f", v);
        std::printf("\ncpu");
        for (double v : s.cpu) std::printf(" %.3f", v);
        std::printf("\nends");
        for (double v : s.ends) std::printf(" %.6f", v);
        std::printf("\nprocess");
        for (double v : s.process) std::printf(" %.3f", v);
        std::printf("\n");
    }
    for (const auto& [key, value] : figures) std::printf("figure %s %.3f\n", key.c_str(), value);
    return reached ? 0 : 1;
}

struct RunResult {
    std::string load;
    std::vector<Stretch> stretches;
    std::map<std::string, double> figures;
    std::string error;
    std::vector<std::string> notes;
};

RunResult runChild(const char* self) {
    RunResult result;
    result.load = loadAverage();
    const fs::path cache = fs::temp_directory_path() / ("hz-shader-cache-" + std::to_string(getpid()));
    fs::remove_all(cache);
    fs::create_directories(cache);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        result.error = "no pipe";
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
        execl(self, self, "--one-run", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    fs::remove_all(cache);

    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "stretch") {
            result.stretches.push_back({line.substr(8), {}, {}, {}, {}});
        } else if ((kind == "wall" || kind == "cpu" || kind == "ends" || kind == "process") &&
                   !result.stretches.empty()) {
            Stretch& s = result.stretches.back();
            std::vector<double>& into = kind == "wall"   ? s.wall
                                        : kind == "cpu"  ? s.cpu
                                        : kind == "ends" ? s.ends
                                                         : s.process;
            for (double v; in >> v;) into.push_back(v);
        } else if (kind == "figure") {
            std::string key;
            double value = 0;
            in >> key >> value;
            result.figures[key] = value;
        } else if (kind == "error") {
            if (result.error.empty()) result.error = line.substr(6);  // the first says where
        } else if (kind == "note") {
            result.notes.push_back(line.substr(5));
        }
    }
    if (result.error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        result.error = "the run ended with status " + std::to_string(status);
    return result;
}

void printFigures(const char* what, const std::vector<double>& v) {
    std::printf("    %-5s p50 %6.1f  p99 %6.1f  max %6.1f ms  over 16.7: %3ld  over 50: %3ld  over 100: %3ld\n", what,
                percentile(v, 50), percentile(v, 99), v.empty() ? 0 : *std::max_element(v.begin(), v.end()),
                over(v, 1000.0 / 60), over(v, 50), over(v, 100));
}

// Every thread's processor time a frame, on average: what the frames cost
// the device, the drawing's rasterizing included, however loaded the machine.
void printProcess(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("    every thread: %.1f ms of CPU a frame on average\n", v.empty() ? 0 : sum / double(v.size()));
}

// The frames of most processor time, by their place in the stretch.
void printLongest(const Stretch& s) {
    std::vector<std::size_t> order(s.cpu.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::size_t shown = std::min<std::size_t>(3, order.size());
    std::partial_sort(order.begin(), order.begin() + long(shown), order.end(),
                      [&](std::size_t a, std::size_t b) { return s.cpu[a] > s.cpu[b]; });
    std::printf("    most cpu:");
    for (std::size_t i = 0; i < shown; ++i)
        std::printf(" #%zu %.1f ms (wall %.1f)", order[i], s.cpu[order[i]], s.wall[order[i]]);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (argc > 1 && std::strcmp(argv[1], "--one-run") == 0) return runOnce(true);
    if (argc > 1 && std::strcmp(argv[1], "--walk") == 0) return runOnce(false);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 3;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

    std::printf(
        "the main road: every frame drawn at 60 a second, background work beside the frames, an empty "
        "shader cache.\nwall = a frame's step, drawing and showing; cpu = the game thread's processor time in "
        "it. Aim: p99 under 16.7 ms, no frame over 50 ms.\n");
    bool failed = false;
    std::map<std::string, Stretch> all;
    std::vector<std::string> order;
    for (int run = 1; run <= runs; ++run) {
        RunResult result = runChild("/proc/self/exe");
        std::printf("run %d (load %s)%s%s\n", run, result.load.c_str(), result.error.empty() ? "" : ": ",
                    result.error.c_str());
        failed = failed || !result.error.empty();
        for (const std::string& note : result.notes) std::printf("  (%s)\n", note.c_str());
        std::vector<double> wall, cpu;
        for (const Stretch& s : result.stretches) {
            std::printf("  %s: %zu frames\n", s.name.c_str(), s.wall.size());
            printFigures("wall", s.wall);
            printFigures("cpu", s.cpu);
            printProcess(s.process);
            printLongest(s);
            wall.insert(wall.end(), s.wall.begin(), s.wall.end());
            cpu.insert(cpu.end(), s.cpu.begin(), s.cpu.end());
            if (!all.contains(s.name)) order.push_back(s.name);
            Stretch& into = all[s.name];
            into.wall.insert(into.wall.end(), s.wall.begin(), s.wall.end());
            into.cpu.insert(into.cpu.end(), s.cpu.begin(), s.cpu.end());
            into.process.insert(into.process.end(), s.process.begin(), s.process.end());
        }
        std::printf("  the whole run: %zu frames\n", wall.size());
        printFigures("wall", wall);
        printFigures("cpu", cpu);
        const auto& f = result.figures;
        auto figure = [&](const char* key) { return f.contains(key) ? f.at(key) : 0.0; };
        std::printf("  launch %.0f ms (before the first frame)\n", figure("launch_ms"));
        std::printf(
            "  resident: at home %.0f MB, after the tutorial %.0f, after the home menus %.0f, at the end %.0f\n",
            figure("rss_home_mb"), figure("rss_after_tutorial_mb"), figure("rss_home_menus_mb"),
            figure("rss_at_last_mb"));
        std::printf("  of it textures: %.0f MB, %.0f, %.0f, %.0f\n", figure("tex_home_mb"),
                    figure("tex_after_tutorial_mb"), figure("tex_home_menus_mb"), figure("tex_at_last_mb"));
        std::printf("  still home: %.3f s of CPU per second of game time (%.3f with every frame drawn)\n",
                    figure("still_home_cpu"), figure("still_home_drawn_cpu"));
    }
    std::printf("all %d runs together:\n", runs);
    for (const std::string& name : order) {
        std::printf("  %s: %zu frames\n", name.c_str(), all[name].wall.size());
        printFigures("wall", all[name].wall);
        printFigures("cpu", all[name].cpu);
        printProcess(all[name].process);
    }
    return failed ? 1 : 0;
}
