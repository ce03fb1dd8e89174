// The game's memory over a long session, through the real game, its Java
// activity and its service: a new player brought home, then 50 races of
// varied courses (most played a little and retired from the pause menu,
// every fifth played to its end, a lead never relieved until the game is
// over and given up), each back on the home screen; then 200 screen changes,
// the home screen's menus opened and closed in turn. The process's own
// resident size (VmRSS) is read after every tenth race and every fiftieth
// screen change, beside the textures and the game objects alive; at the end
// the least, the most and the last reading and the growth from the first to
// the last, the most a race held (read every frame of it; a race that holds
// more than all before it is named) and the most the process was resident at
// any moment, with where it was reached. The aim: under 400 MB and flat.
//
// With --grown, the session starts from a copy of a data folder that the bot
// has grown (`playtest --data DIR --bot SHOTS --bot-races 150`): a player with
// a grown collection and party. Its races are played to their ends by the
// race thumb and through their results, the resident size read every frame;
// each race prints the most it held and where (loading, race, result), the
// first also where its memory goes once that most has been reached (the
// textures by sheet, the heap, the mappings of the process), and the end
// where the most of the whole session (VmHWM) was reached.
//
//   memory_bench [--races N] [--changes N] [--grown DIR]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameRoad.h"
#include "RacePlayer.h"
#include "core/Object.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "race/TestRun.h"
#include "race/result/GoalResult.h"
#include "scene/Director.h"
#include "team/cards/LevelUpWindow.h"
#include "team/gacha/LimitBreakManager.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_road;

double megabytes(std::size_t bytes) { return double(bytes) / (1 << 20); }

// Where the memory of the process goes now: the textures by sheet (a group
// of sheets of one kind together), the heap and the process's mappings.
void printBreakdown(const char* when) {
    std::printf("where the memory goes (%s): VmRSS %.1f MB\n", when, residentMegabytes());
    // The textures: cut-ins, run sheets and reactions of all racers each a
    // group; the others by name.
    std::map<std::string, std::pair<std::size_t, int>> groups;
    std::size_t cached = 0;
    const std::regex person("chara/(ktin|ch)_[0-9]+(_run)?(_reaction)?\\.png");
    for (const hz::TextureCache::Listed& texture : hz::TextureCache::get().listTextures()) {
        std::string name = texture.key.substr(
            texture.key.rfind("/package/") == std::string::npos ? 0 : texture.key.rfind("/package/") + 9);
        std::smatch m;
        if (std::regex_match(name, m, person))
            name = "chara/" + m[1].str() + "_*" + m[2].str() + m[3].str() + ".png";
        else if (name.rfind("stage/", 0) == 0)
            name = "stage/* (the course)";
        else if (name.rfind("face/", 0) == 0)
            name = "face/*";
        else if (name.rfind("chara/stand_", 0) == 0)
            name = "chara/stand_*";
        if (!texture.held) name += " (unused)";
        groups[name].first += texture.bytes;
        ++groups[name].second;
        cached += texture.bytes;
    }
    std::vector<std::pair<std::string, std::pair<std::size_t, int>>> sorted(groups.begin(), groups.end());
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second.first > b.second.first; });
    std::printf("  textures %.1f MB: %.1f in the cache, %.1f outside it (glyphs, atlas pages)\n",
                megabytes(hz::Texture::liveBytes()), megabytes(cached), megabytes(hz::Texture::liveBytes() - cached));
    for (const auto& [name, size] : sorted)
        if (size.first >= (512u << 10))
            std::printf("    %6.1f MB  %3d  %s\n", megabytes(size.first), size.second, name.c_str());
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  heap: %.1f MB in use, %.1f MB free inside it, %.1f MB in mapped blocks\n", megabytes(heap.uordblks),
                megabytes(heap.fordblks), megabytes(heap.hblkhd));
    // The resident size of the mappings, by what they map.
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, double> mapped;
    std::string line, what;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            if (path.empty())
                what = "anonymous (the heaps of threads, the GL's textures, the Java VM)";
            else if (path[0] == '[')
                what = path;
            else
                what = path.substr(path.rfind('/') + 1) + (perms[2] == 'x' ? " (code)" : "");
        } else if (line.rfind("Rss:", 0) == 0) {
            mapped[what] += std::strtod(line.c_str() + 4, nullptr) / 1024;
        }
    }
    std::vector<std::pair<std::string, double>> bySize(mapped.begin(), mapped.end());
    std::sort(bySize.begin(), bySize.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::printf("  resident by mapping:\n");
    for (const auto& [name, size] : bySize)
        if (size >= 2) std::printf("    %6.1f MB  %s\n", size, name.c_str());
}

struct Reading {
    std::string when;
    double rss, textures;
    long objects;
};

class Session : public GameRoad {
public:
    explicit Session(const fs::path& data) : GameRoad(data, false) {
        // The most resident at any moment of a race, read every frame, and
        // where the most of the whole session was reached.
        eachFrame([this] {
            const double most = statusMegabytes("VmHWM:");
            if (most > _mostAtAnyMoment) {
                _mostAtAnyMoment = most;
                _mostWhere = where();
            }
            if (!TestRun::running()) return;
            const double rss = residentMegabytes();
            if (rss <= _racePeak) return;
            _racePeak = rss;
            _racePeakWhere = where();
            _racePeakTextures = megabytes(hz::Texture::liveBytes());
            if (_breakdownDue && rss > _breakdownAt + 2) {
                _breakdownAt = rss;
                _breakdown = true;
            }
        });
    }
    const std::string& mostWhere() const { return _mostWhere; }

    // A player who has been here before: the title, the check of the
    // downloads and the home screen's popups.
    bool reachHomeAgain() {
        if (!until([&] { return shows("Tap Start"); }, 10)) return fail("the title did not come");
        tap({160, 300});
        return until([&] { return home() != nullptr; }, 120, 10) && settleHome();
    }

    // Race `number` of a grown player on `course`: played to its end by the
    // race thumb and through its result. Prints the most the race held.
    bool raceToTheEnd(int number, int course) {
        _racePeak = 0;
        _breakdownDue = number == 0;
        const std::string answer = driver().execute("race " + std::to_string(course));
        if (answer.rfind("{\"ok\":true", 0) != 0) return fail("race " + std::to_string(course) + ": " + answer);
        if (!until([&] { return TestRun::running() != nullptr && TestRun::running()->isSetUp(); }, 60, 5))
            return fail("the race did not start");
        _thumb.playToTheEnd(300);
        const bool goal = TestRun::running() && TestRun::running()->isGoalReached();
        if (!throughTheResult()) return false;
        if (!settleHome()) return false;
        frames(60);
        std::printf("race %2d, course %2d (%s): most resident %.1f MB (%s, textures %.1f MB); at home %.1f MB\n",
                    number + 1, course, goal ? "goal" : "game over", _racePeak, _racePeakWhere.c_str(),
                    _racePeakTextures, residentMegabytes());
        _racePeaks.push_back(_racePeak);
        return true;
    }
    const std::vector<double>& racePeaks() const { return _racePeaks; }

    // Race `number` of the session on `course`: played a while and retired,
    // or (every fifth) run to its end and given up.
    bool race(int number, int course) {
        _racePeak = 0;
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
        _racePeaks.push_back(_racePeak);
        if (_racePeak > _mostInARace) {
            _mostInARace = _racePeak;
            std::printf("race %2d, course %2d: the most resident in a race so far, %.1f MB (%s, textures %.1f MB)\n",
                        number + 1, course, _racePeak, _racePeakWhere.c_str(), _racePeakTextures);
        }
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
    GoalResult* result() {
        return TestRun::running() ? dynamic_cast<GoalResult*>(TestRun::running()->getResult()) : nullptr;
    }
    // The result's phases, its notices and windows, as a player taps
    // through them, to the home screen.
    bool throughTheResult() {
        const float cy = hz::Director::get().getWinSize().height / 2;
        return until(
                   [&] {
                       takeBreakdown();
                       if (!TestRun::running()) return true;
                       GoalResult* goal = result();
                       if (shows("コンティニューしますか")) {
                           tap(kGiveUp, 20);
                       } else if (!goal || ZUZAzuvaveManager::getInstance()->getErrorWindow()) {
                           // Under way, or the error window's retry that the loopback service answers.
                       } else if (LimitBreakManager* notices = goal->getLimitBreakManager();
                                  notices && notices->getIsAction()) {
                           if (LevelUpWindow* window = notices->getWindow(); window && window->getConfirmButton())
                               tap(centreOf(*window->getConfirmButton()), 30);
                       } else if (goal->getViewer()) {
                           tap({160, 46});
                       } else if (auto* window = dynamic_cast<LevelUpWindow*>(goal->getWindow())) {
                           if (window->getConfirmButton()) tap(centreOf(*window->getConfirmButton()), 30);
                       } else if (goal->getPhase() == 1 && goal->getChildren().size() > 3 && !goal->getWindow()) {
                           frames(70);  // the score counted up
                           if (!goal->getWindow()) tap({220, cy - 150});
                       } else if (goal->getPhase() == 2 && goal->getPhaseMenu() && goal->getPhaseMenu()->isEnabled() &&
                                  goal->getPhaseMenu()->isVisible() && !goal->getPhaseMenu()->getChildren().empty()) {
                           frames(40);
                           tap(centreOf(*goal->getPhaseMenu()->getChildren().front()));
                       }
                       if (shows("結果を保存できませんでした")) tap({160, 224});
                       frames(10);
                       return false;
                   },
                   120, 10) ||
               fail("the result did not lead home");
    }
    std::string where() {
        if (!TestRun::running()) return home() ? "home" : "a screen change";
        if (result()) return "result phase " + std::to_string(result()->getPhase());
        return TestRun::running()->isSetUp() ? "race" : "loading";
    }
    void takeBreakdown() {
        if (!_breakdown) return;
        _breakdown = false;
        printBreakdown(_racePeakWhere.c_str());
    }
    static hz::Vec2 centreOf(hz::Node& node) {
        const hz::Rect box = node.getBoundingBox();
        return node.getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }

    std::vector<Reading> _readings;
    playtest::RacePlayer _thumb{driver()};
    double _racePeak = 0, _racePeakTextures = 0, _breakdownAt = 0, _mostAtAnyMoment = 0, _mostInARace = 0;
    std::string _racePeakWhere, _mostWhere;
    bool _breakdownDue = false, _breakdown = false;
    std::vector<double> _racePeaks;
};

void summarise(const char* what, const std::vector<Reading>& readings, std::size_t from, std::size_t to) {
    to = std::min(to, readings.size());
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
    std::string grown;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--races") == 0) races = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--changes") == 0) changes = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--grown") == 0) grown = argv[i + 1];
    }
    std::printf("memory over %d races and %d screen changes of %s (aim: under 400 MB, flat)\n", races, changes,
                grown.empty() ? "a new player" : ("the grown player of " + grown).c_str());

    const fs::path data = fs::temp_directory_path() / ("hz-memory-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    if (!grown.empty()) {
        std::error_code error;
        fs::copy(grown, data, fs::copy_options::recursive, error);
        if (error) {
            std::printf("error cannot copy %s: %s\n", grown.c_str(), error.message().c_str());
            return 1;
        }
    }
    bool done = false;
    std::vector<Reading> readings;
    std::size_t racesFrom = 0, changesFrom = 0;
    {
        Session session(data);
        if (!session.driver().start()) {
            std::printf("error the game did not start: %s\n", session.driver().error().c_str());
            return 1;
        }
        done = grown.empty() ? session.reachHome("はしる") : session.reachHomeAgain();
        if (done) {
            session.frames(120);
            session.read("home");
        }
        racesFrom = session.readings().size();
        for (int race = 0; done && race < races; ++race) {
            // Courses spread over the chain of 32.
            const int course = 1 + (race * 7) % 32;
            done = grown.empty() ? session.race(race, course) : session.raceToTheEnd(race, course);
            if (done && (race + 1) % 10 == 0) session.read("after race " + std::to_string(race + 1));
        }
        changesFrom = session.readings().size();
        if (done && changesFrom > 0) --changesFrom;  // from the last reading of the races
        for (int change = 0; done && change < changes; ++change) {
            done = session.openAndClose(kHomeMenus[std::size_t(change) % std::size(kHomeMenus)]);
            if (done && (change + 1) % 50 == 0) session.read("after screen change " + std::to_string(change + 1));
        }
        readings = session.readings();
        if (!session.racePeaks().empty()) {
            const auto [least, most] = std::minmax_element(session.racePeaks().begin(), session.racePeaks().end());
            std::printf("the most resident in a race (and its result): %.1f MB at the least, %.1f at the most\n",
                        *least, *most);
        }
        // The readings are taken on the home screen; a race holds more.
        std::printf("the most resident at any moment, races included (VmHWM): %.1f MB, reached in %s\n",
                    statusMegabytes("VmHWM:"), session.mostWhere().c_str());
    }
    fs::remove_all(data);
    summarise("races", readings, racesFrom > 0 ? racesFrom - 1 : 0, changesFrom + 1);
    summarise("screen changes", readings, changesFrom, readings.size());
    summarise("the whole session", readings, 0, readings.size());
    return done ? 0 : 1;
}
