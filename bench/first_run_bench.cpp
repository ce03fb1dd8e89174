// The frames a player watches on a first run and at home, through the real
// game, its Java activity and its service, every frame drawn and shown as
// the window does (software GL here): 60 frames a second of real time, with
// the game's background work (decoding, reading, requests) running beside
// the frames and competing with them, as in the game, and an empty shader
// cache, as on a new player's device.
//
// The road: the splash and the title, the download, the name and legal
// pages, the home screen with the tutorial's first page (a still screen);
// then, as a player past the tutorial, a race of course 1 retired after 15
// seconds, the home screen it ends on with today's popups, each of its
// menus opened and closed (items, presents, both shops, gacha, albums,
// reactions, notices, options, a card's page), and the team screens. The
// resident size is taken at home, after the race, after the menus and after
// the team screens.
//
// For each stretch: the frames, the 50th and 99th percentile and the longest
// frame, and the frames over 16.7 ms and over 50 ms, of the wall time of a
// frame (step, drawing and showing it) and of the game thread's processor
// time in it (less noisy on a busy machine). The aim: p99 under 16.7 ms and
// no frame over 50 ms. Three runs, each a process of its own with a fresh
// shader cache; the machine's load is printed beside each. Then the cost of
// the home screen left alone: the process's CPU time per second of game
// time, as it is and with every frame drawn anyway.
//
//   first_run_bench [--runs N]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"

namespace {

namespace fs = std::filesystem;

struct Stretch {
    std::string name;
    std::vector<double> wall, cpu;  // milliseconds, one a frame
};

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

// Resident size of this process, in megabytes.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
    }
    return 0;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

HomeScene* home() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<HomeScene*>(child.get())) return screen;
    return nullptr;
}

// A visible node of the class `name` is on the screen.
bool shows(const char* name) {
    bool found = false;
    if (hz::Scene* scene = hz::Director::get().getRunningScene())
        scene->walkInDrawingOrder(
            [&](hz::Node& node, int) { found = found || (node.isVisibleInTree() && node.describeClass() == name); });
    return found;
}

// One run of the road, in this process.
class Road {
public:
    explicit Road(const fs::path& data) {
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = HZ_BENCH_CONTENT;
        options.drawEachFrame = true;
        options.paced = true;
        _driver = std::make_unique<playtest::Driver>(options);
    }
    bool start() { return _driver->start(); }
    playtest::Driver& driver() { return *_driver; }

    Stretch& stretch(const std::string& name) {
        _stretches.push_back({name, {}, {}});
        return _stretches.back();
    }
    const std::vector<Stretch>& stretches() const { return _stretches; }

    // Frames until `holds`, at most `seconds` of game time.
    bool until(const std::function<bool()>& holds, int seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (holds()) return true;
            step();
        }
        return holds();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _driver->frames(1);
            record();
        }
    }
    bool shows(const char* text) { return !hz::Director::get().isInTransition() && _driver->showsText(text); }
    bool takesTapAt(hz::Vec2 point) { return _driver->takesTapAt(point); }
    void tap(hz::Vec2 at, int after = 6) {
        _driver->down(at);
        record();
        _driver->up(at);
        record();
        step(after);
    }
    bool type(const std::string& text) { return _driver->execute("type " + text).rfind("{\"ok\":true", 0) == 0; }
    // CPU seconds of the whole process per second of game time, over
    // `seconds`; with `everyFrameDrawn`, as if no frame were the last again.
    double cpuPerGameSecond(int seconds, bool everyFrameDrawn) {
        const double before = processCpuSeconds();
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (everyFrameDrawn) hz::Director::get().getRenderer()->invalidate();
            _driver->frames(1);
        }
        return (processCpuSeconds() - before) / seconds;
    }

private:
    void record() {
        if (_stretches.empty()) return;
        _stretches.back().wall.push_back(_driver->lastFrameSeconds() * 1000);
        _stretches.back().cpu.push_back(_driver->lastFrameCpuSeconds() * 1000);
    }

    std::unique_ptr<playtest::Driver> _driver;
    std::vector<Stretch> _stretches;
};

// A menu of the home screen: where it opens, how long it takes to settle and
// where it closes.
struct Menu {
    const char* name;
    hz::Vec2 open;
    int settle;
    hz::Vec2 close;
};

// The home screen's menus past the tutorial, as a player opens them.
const Menu kHomeMenus[] = {
    {"items", {290, 500}, 40, {298, 480}},       {"presents", {255, 500}, 40, {298, 490}},
    {"ticket shop", {220, 500}, 40, {298, 480}}, {"coin shop", {295, 546}, 40, {298, 480}},
    {"gacha", {271, 265}, 60, {298, 430}},       {"albums", {80, 458}, 60, {298, 490}},
    {"reactions", {28, 458}, 60, {298, 480}},    {"notices", {132, 458}, 60, {298, 480}},
    {"options", {236, 458}, 60, {298, 480}},     {"card", {75, 80}, 60, {28, 500}},
};

constexpr hz::Vec2 kLoginBonusClose{298, 490};
constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr hz::Vec2 kNewsClose{290, 476};
constexpr hz::Vec2 kPauseButton{28, 538};

// Prints "key value..." lines for the parent to gather.
int runOnce() {
    const fs::path data = fs::temp_directory_path() / ("hz-first-run-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    std::map<std::string, double> figures;
    bool reached = false;
    std::vector<Stretch> stretches;
    {
        Road road(data);
        const auto launchStarted = std::chrono::steady_clock::now();
        if (!road.start()) {
            std::printf("error the game did not start: %s\n", road.driver().error().c_str());
            return 1;
        }
        figures["launch_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launchStarted).count();

        road.stretch("splash and title");
        reached = road.until([&] { return road.shows("Tap Start"); }, 10);
        if (reached) {
            road.tap({160, 300});
            road.stretch("download");
            reached = road.until([&] { return road.shows("プレイヤー名を入力してください"); }, 120);
        }
        if (reached) {
            road.stretch("name, terms, privacy");
            road.tap({165, 284});
            reached = road.type("ひばり🏃さか");
            road.tap({160, 194});
            // Each legal page slides in before it takes a tap.
            for (int page = 0; page < 2 && reached; ++page) {
                reached = road.until([&] { return road.takesTapAt({228, 39}); }, 2);
                road.tap({228, 39});
            }
            reached = reached && road.until([&] { return road.shows("ころころランナーズへ"); }, 10);
        }
        if (reached) {
            road.stretch("home");
            road.step(120);
            figures["rss_home_mb"] = residentMegabytes();
            figures["tex_home_mb"] = textureMegabytes();
            figures["still_home_cpu"] = road.cpuPerGameSecond(5, false);
            figures["still_home_drawn_cpu"] = road.cpuPerGameSecond(5, true);

            // A race of course 1, as a player past the tutorial plays it
            // (its windows set aside), retired after 15 seconds; the home
            // screen it ends on is the one past the tutorial.
            road.stretch("race (course 1, retired)");
            reached = road.driver().execute("race 1").rfind("{\"ok\":true", 0) == 0;
            road.step(15 * 60);
            road.tap(kPauseButton, 20);
            road.tap({160, 568 - 220}, 20);         // retire
            road.tap({160 - 70, 568 - 152 - 100});  // yes
            reached = reached && road.until([&] { return home() != nullptr; }, 20);
            road.stretch("home after the race");
            road.step(60);
            // Today's login bonuses, the word that the save waits for the
            // service, and the news.
            for (int popup = 0; reached && popup < 8 && !home()->isIdle(); ++popup) {
                if (shows("LoginBonus"))
                    road.tap(kLoginBonusClose, 90);
                else if (road.shows("次の通信で"))
                    road.tap(kNoticeOk, 60);
                else
                    road.tap(kNewsClose, 60);
            }
            reached = reached && home()->isIdle();
            road.step(120);
            figures["rss_after_race_mb"] = residentMegabytes();
            figures["tex_after_race_mb"] = textureMegabytes();

            road.stretch("home menus");
            for (const Menu& menu : kHomeMenus) {
                if (!reached) break;
                road.tap(menu.open, menu.settle);
                // Its own way out, or the OK of a word it shows first.
                for (hz::Vec2 close : {menu.close, kNoticeOk, menu.close}) {
                    if (!home() || home()->isIdle()) break;
                    road.tap(close, 60);
                }
                if (!road.until([&] { return home() && home()->isIdle(); }, 5)) {
                    std::printf("note the home screen's %s did not close: home is built again\n", menu.name);
                    hz::Director::get().replaceScene(HomeScene::createScene());
                    road.step(120);
                }
            }
            figures["rss_home_menus_mb"] = residentMegabytes();
            figures["tex_home_menus_mb"] = textureMegabytes();

            road.stretch("team screens");
            for (const char* piece : {"party", "character", "gacha", "albums", "reactions", "information"}) {
                road.driver().execute(std::string("gallery ") + piece);
                road.step(90);
            }
            figures["rss_after_team_mb"] = residentMegabytes();
            figures["tex_after_team_mb"] = textureMegabytes();
            hz::Director::get().replaceScene(HomeScene::createScene());
            road.step(4 * 60);
            figures["rss_home_at_last_mb"] = residentMegabytes();
            figures["tex_home_at_last_mb"] = textureMegabytes();
        }
        stretches = road.stretches();
    }
    fs::remove_all(data);
    if (!reached) std::printf("error the road did not reach the home screen\n");
    for (const Stretch& s : stretches) {
        std::printf("stretch %s\n", s.name.c_str());
        std::printf("wall");
        for (double v : s.wall) std::printf(" %.3f", v);
        std::printf("\ncpu");
        for (double v : s.cpu) std::printf(" %.3f", v);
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
            result.stretches.push_back({line.substr(8), {}, {}});
        } else if ((kind == "wall" || kind == "cpu") && !result.stretches.empty()) {
            std::vector<double>& into = kind == "wall" ? result.stretches.back().wall : result.stretches.back().cpu;
            for (double v; in >> v;) into.push_back(v);
        } else if (kind == "figure") {
            std::string key;
            double value = 0;
            in >> key >> value;
            result.figures[key] = value;
        } else if (kind == "error") {
            result.error = line.substr(6);
        } else if (kind == "note") {
            result.notes.push_back(line.substr(5));
        }
    }
    if (result.error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        result.error = "the run ended with status " + std::to_string(status);
    return result;
}

void printFigures(const char* what, const std::vector<double>& v) {
    std::printf("    %-5s p50 %6.1f  p99 %6.1f  max %6.1f ms  over 16.7: %3ld  over 50: %3ld\n", what,
                percentile(v, 50), percentile(v, 99), v.empty() ? 0 : *std::max_element(v.begin(), v.end()),
                over(v, 1000.0 / 60), over(v, 50));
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
    if (argc > 1 && std::strcmp(argv[1], "--one-run") == 0) return runOnce();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 3;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

    std::printf(
        "first run and home: every frame drawn at 60 a second, background work beside the frames, an empty "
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
            printLongest(s);
            wall.insert(wall.end(), s.wall.begin(), s.wall.end());
            cpu.insert(cpu.end(), s.cpu.begin(), s.cpu.end());
            if (!all.contains(s.name)) order.push_back(s.name);
            Stretch& into = all[s.name];
            into.wall.insert(into.wall.end(), s.wall.begin(), s.wall.end());
            into.cpu.insert(into.cpu.end(), s.cpu.begin(), s.cpu.end());
        }
        std::printf("  the whole run: %zu frames\n", wall.size());
        printFigures("wall", wall);
        printFigures("cpu", cpu);
        const auto& f = result.figures;
        auto figure = [&](const char* key) { return f.contains(key) ? f.at(key) : 0.0; };
        std::printf("  launch %.0f ms (before the first frame)\n", figure("launch_ms"));
        std::printf(
            "  resident: at home %.0f MB, after a race %.0f, after the home menus %.0f, after the team screens "
            "%.0f, home again %.0f\n",
            figure("rss_home_mb"), figure("rss_after_race_mb"), figure("rss_home_menus_mb"),
            figure("rss_after_team_mb"), figure("rss_home_at_last_mb"));
        std::printf("  of it textures: %.0f MB, %.0f, %.0f, %.0f, %.0f\n", figure("tex_home_mb"),
                    figure("tex_after_race_mb"), figure("tex_home_menus_mb"), figure("tex_after_team_mb"),
                    figure("tex_home_at_last_mb"));
        std::printf("  still home: %.3f s of CPU per second of game time (%.3f with every frame drawn)\n",
                    figure("still_home_cpu"), figure("still_home_drawn_cpu"));
    }
    std::printf("all %d runs together:\n", runs);
    for (const std::string& name : order) {
        std::printf("  %s: %zu frames\n", name.c_str(), all[name].wall.size());
        printFigures("wall", all[name].wall);
        printFigures("cpu", all[name].cpu);
    }
    return failed ? 1 : 0;
}
