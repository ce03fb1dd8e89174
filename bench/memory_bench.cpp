// The game's memory over a long session, through the real game, its Java
// activity and its service: a new player brought home, then 50 races of
// varied courses (most played a little and retired from the pause menu,
// every fifth played to its end, a lead never relieved until the game is
// over and given up), each back on the home screen; then 200 screen changes,
// the home screen's menus opened and closed in turn. The process's own
// resident size (VmRSS) is read after every tenth race and every fiftieth
// screen change, beside the textures and the game objects alive; at the end
// the least, the most and the last reading and the growth from the first to
// the last. The aim: under 400 MB and flat.
//
//   memory_bench [--races N] [--changes N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Driver.h"
#include "core/Object.h"
#include "graphics/Texture.h"
#include "race/TestRun.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"

namespace {

namespace fs = std::filesystem;

// Resident size of this process, in megabytes.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
    }
    return 0;
}

HomeScene* home() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<HomeScene*>(child.get())) return screen;
    return nullptr;
}

bool showsClass(const char* name) {
    bool found = false;
    if (hz::Scene* scene = hz::Director::get().getRunningScene())
        scene->walkInDrawingOrder(
            [&](hz::Node& node, int) { found = found || (node.isVisibleInTree() && node.describeClass() == name); });
    return found;
}

struct Reading {
    std::string when;
    double rss, textures;
    long objects;
};

// A menu of the home screen: where it opens, how long it takes to settle and
// where it closes (as the first run's benchmark opens them).
struct Menu {
    const char* name;
    hz::Vec2 open;
    int settle;
    hz::Vec2 close;
};

const Menu kHomeMenus[] = {
    {"items", {290, 500}, 40, {298, 480}},       {"presents", {255, 500}, 40, {298, 490}},
    {"ticket shop", {220, 500}, 40, {298, 480}}, {"coin shop", {295, 546}, 40, {298, 480}},
    {"gacha", {271, 265}, 60, {298, 430}},       {"albums", {80, 458}, 60, {298, 490}},
    {"reactions", {28, 458}, 60, {298, 480}},    {"notices", {132, 458}, 60, {290, 476}},
    {"options", {236, 458}, 60, {298, 480}},     {"card", {75, 80}, 60, {28, 500}},
};

constexpr hz::Vec2 kLoginBonusClose{298, 490};
constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr hz::Vec2 kNewsClose{290, 476};
constexpr hz::Vec2 kPauseButton{28, 538};
constexpr hz::Vec2 kRetire{160, 568 - 220};
constexpr hz::Vec2 kYes{160 - 70, 568 - 152 - 100};
constexpr hz::Vec2 kGiveUp{160 + 70, 568 - 152 - 100};

class Session {
public:
    explicit Session(const fs::path& data) {
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = HZ_BENCH_CONTENT;
        _driver = std::make_unique<playtest::Driver>(options);
    }
    playtest::Driver& driver() { return *_driver; }

    bool until(const std::function<bool()>& holds, int seconds, int every = 1) {
        for (int frame = 0; frame < seconds * 60; frame += every) {
            if (holds()) return true;
            _driver->frames(every);
        }
        return holds();
    }
    bool shows(const char* text) { return !hz::Director::get().isInTransition() && _driver->showsText(text); }
    void tap(hz::Vec2 at, int after = 6) {
        _driver->tap(at);
        _driver->frames(after);
    }

    bool reachHome() {
        if (!until([&] { return shows("Tap Start"); }, 10)) return fail("the title did not come");
        tap({160, 300});
        if (!until([&] { return shows("プレイヤー名を入力してください"); }, 600, 10))
            return fail("the name page did not come");
        _driver->tap({165, 284});
        _driver->execute("type はしる");
        tap({160, 194});
        for (int page = 0; page < 2; ++page) {
            if (!until([&] { return _driver->takesTapAt({228, 39}); }, 10)) return fail("a legal page did not open");
            tap({228, 39});
        }
        if (!until([&] { return shows("ころころランナーズへ"); }, 10)) return fail("the home screen did not come");
        _driver->frames(120);
        return true;
    }

    // Today's popups on the home screen, as a player closes them.
    bool settleHome() {
        if (!until([&] { return home() != nullptr; }, 20)) return fail("the home screen did not come back");
        _driver->frames(60);
        for (int popup = 0; popup < 8 && home() && !home()->isIdle(); ++popup) {
            if (showsClass("LoginBonus"))
                tap(kLoginBonusClose, 90);
            else if (shows("次の通信で"))
                tap(kNoticeOk, 60);
            else
                tap(kNewsClose, 60);
        }
        if (!until([&] { return home() && home()->isIdle(); }, 5)) return fail("the home screen stayed busy");
        return true;
    }

    // Race `number` of the session on `course`: played a while and retired,
    // or (every fifth) run to its end and given up.
    bool race(int number, int course) {
        const std::string answer = _driver->execute("race " + std::to_string(course));
        if (answer.rfind("{\"ok\":true", 0) != 0) return fail("race " + std::to_string(course) + ": " + answer);
        if (!until([&] { return TestRun::running() != nullptr && !hz::Director::get().isInTransition(); }, 30, 5))
            return fail("the race did not start");
        if (number % 5 == 4) {
            if (!until([&] { return shows("コンティニューしますか"); }, 300, 30))
                return fail("the race of course " + std::to_string(course) + " did not end");
            _driver->frames(20);
            tap(kGiveUp);
        } else {
            _driver->frames(600 + 120 * (number % 7));
            tap(kPauseButton, 20);
            tap(kRetire, 20);
            if (!until([&] { return shows("本当にリタイアしますか"); }, 5))
                return fail("the retire window did not open");
            _driver->frames(20);
            tap(kYes);
        }
        if (!until([&] { return TestRun::running() == nullptr; }, 20)) return fail("the race did not end");
        return settleHome();
    }

    bool openAndClose(const Menu& menu) {
        tap(menu.open, menu.settle);
        for (hz::Vec2 close : {menu.close, kNoticeOk, menu.close}) {
            if (!home() || home()->isIdle()) break;
            tap(close, 60);
        }
        if (!until([&] { return home() && home()->isIdle(); }, 5)) {
            if (std::getenv("HZ_MEMORY_SHOTS"))
                _driver->shot(std::string(std::getenv("HZ_MEMORY_SHOTS")) + "/" + menu.name + ".png");
            // As the first run's benchmark does: the home screen built again.
            if (_stuck.insert(menu.name).second)
                std::printf("note the home screen's %s did not close: home is built again\n", menu.name);
            hz::Director::get().replaceScene(HomeScene::createScene());
            _driver->frames(120);
            return settleHome();
        }
        return true;
    }

    void read(const std::string& when) {
        _readings.push_back(
            {when, residentMegabytes(), double(hz::Texture::liveBytes()) / (1 << 20), hz::Object::liveCount()});
        const Reading& r = _readings.back();
        std::printf("%-28s VmRSS %7.1f MB   textures %6.1f MB   objects %7ld\n", r.when.c_str(), r.rss, r.textures,
                    r.objects);
    }
    const std::vector<Reading>& readings() const { return _readings; }

    bool fail(const std::string& why) {
        std::printf("error %s\n", why.c_str());
        return false;
    }

private:
    std::unique_ptr<playtest::Driver> _driver;
    std::vector<Reading> _readings;
    std::set<std::string> _stuck;
};

void summarise(const char* what, const std::vector<Reading>& readings, std::size_t from, std::size_t to) {
    if (from >= to) return;
    double least = readings[from].rss, most = least;
    for (std::size_t i = from; i < to; ++i)
        least = std::min(least, readings[i].rss), most = std::max(most, readings[i].rss);
    std::printf(
        "%s: VmRSS min %.1f MB, max %.1f, last %.1f; growth %+.1f MB (textures %+.1f MB, objects %+ld) from %s to "
        "%s\n",
        what, least, most, readings[to - 1].rss, readings[to - 1].rss - readings[from].rss,
        readings[to - 1].textures - readings[from].textures, readings[to - 1].objects - readings[from].objects,
        readings[from].when.c_str(), readings[to - 1].when.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int races = 50, changes = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--races") == 0) races = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--changes") == 0) changes = std::max(0, std::atoi(argv[i + 1]));
    }
    std::printf("memory over %d races and %d screen changes (aim: under 400 MB, flat)\n", races, changes);

    const fs::path data = fs::temp_directory_path() / ("hz-memory-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    bool done = false;
    std::vector<Reading> readings;
    std::size_t racesFrom = 0, changesFrom = 0;
    {
        Session session(data);
        if (!session.driver().start()) {
            std::printf("error the game did not start: %s\n", session.driver().error().c_str());
            return 1;
        }
        done = session.reachHome();
        if (done) session.read("home");
        racesFrom = session.readings().size();
        for (int race = 0; done && race < races; ++race) {
            // Courses spread over the chain of 32.
            const int course = 1 + (race * 7) % 32;
            done = session.race(race, course);
            if (done && (race + 1) % 10 == 0) session.read("after race " + std::to_string(race + 1));
        }
        changesFrom = session.readings().size();
        if (done && changesFrom > 0) --changesFrom;  // from the last reading of the races
        for (int change = 0; done && change < changes; ++change) {
            done = session.openAndClose(kHomeMenus[std::size_t(change) % std::size(kHomeMenus)]);
            if (done && (change + 1) % 50 == 0) session.read("after screen change " + std::to_string(change + 1));
        }
        readings = session.readings();
    }
    fs::remove_all(data);
    summarise("races", readings, racesFrom > 0 ? racesFrom - 1 : 0, changesFrom + 1);
    summarise("screen changes", readings, changesFrom, readings.size());
    summarise("the whole session", readings, 0, readings.size());
    return done ? 0 : 1;
}
