// The game's memory over a long session, through the real game, its Java
// activity and its service: a new player brought home, then 50 races of
// varied courses (most played a little and retired from the pause menu,
// every fifth played to its end, a lead never relieved until the game is
// over and given up), each back on the home screen; then 200 screen changes,
// the home screen's menus opened and closed in turn. The process's own
// resident size (VmRSS) is read after every tenth race and every fiftieth
// screen change, beside the textures and the game objects alive; at the end
// the least, the most and the last reading and the growth from the first to
// the last, and the most the process was resident at any moment. The aim:
// under 400 MB and flat.
//
//   memory_bench [--races N] [--changes N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRoad.h"
#include "core/Object.h"
#include "graphics/Texture.h"
#include "race/TestRun.h"
#include "scene/Director.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_road;

struct Reading {
    std::string when;
    double rss, textures;
    long objects;
};

class Session : public GameRoad {
public:
    explicit Session(const fs::path& data) : GameRoad(data, false) {}

    // Race `number` of the session on `course`: played a while and retired,
    // or (every fifth) run to its end and given up.
    bool race(int number, int course) {
        const std::string answer = driver().execute("race " + std::to_string(course));
        if (answer.rfind("{\"ok\":true", 0) != 0) return fail("race " + std::to_string(course) + ": " + answer);
        if (!until([&] { return TestRun::running() != nullptr && !hz::Director::get().isInTransition(); }, 30, 5))
            return fail("the race did not start");
        if (number % 5 == 4) {
            if (!until([&] { return shows("コンティニューしますか"); }, 300, 30))
                return fail("the race of course " + std::to_string(course) + " did not end");
            frames(20);
            tap(kGiveUp);
        } else {
            frames(600 + 120 * (number % 7));
            tap(kPauseButton, 20);
            tap(kRetire, 20);
            if (!until([&] { return shows("本当にリタイアしますか"); }, 5))
                return fail("the retire window did not open");
            frames(20);
            tap(kYes);
        }
        if (!until([&] { return TestRun::running() == nullptr; }, 20)) return fail("the race did not end");
        return settleHome();
    }

    void read(const std::string& when) {
        _readings.push_back(
            {when, residentMegabytes(), double(hz::Texture::liveBytes()) / (1 << 20), hz::Object::liveCount()});
        const Reading& r = _readings.back();
        std::printf("%-28s VmRSS %7.1f MB   textures %6.1f MB   objects %7ld\n", r.when.c_str(), r.rss, r.textures,
                    r.objects);
    }
    const std::vector<Reading>& readings() const { return _readings; }

private:
    std::vector<Reading> _readings;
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
        done = session.reachHome("はしる");
        if (done) {
            session.frames(120);
            session.read("home");
        }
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
        // The readings are taken on the home screen; a race holds more.
        std::printf("the most resident at any moment, races included (VmHWM): %.1f MB\n", statusMegabytes("VmHWM:"));
    }
    fs::remove_all(data);
    summarise("races", readings, racesFrom > 0 ? racesFrom - 1 : 0, changesFrom + 1);
    summarise("screen changes", readings, changesFrom, readings.size());
    summarise("the whole session", readings, 0, readings.size());
    return done ? 0 : 1;
}
