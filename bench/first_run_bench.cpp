// The frame times of a new player's first run, splash to home, through the
// real game, its Java activity and its service, every frame drawn and shown
// as the window does (software GL here). Reports the longest frame of each
// stretch of the road and of the whole; the aim is no frame over 100 ms.
// Then the cost of the home screen left alone: the process's CPU time (all
// threads, the rasterizer's too) for five seconds of game time, per second,
// and the same with every frame drawn, as before frames that are the last
// one again were left undrawn.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "Driver.h"
#include "graphics/Renderer.h"
#include "scene/Director.h"

namespace {

struct Stretch {
    const char* name;
    double longest = 0;
    long frames = 0;
};

class Road {
public:
    explicit Road(const std::filesystem::path& data) {
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = HZ_BENCH_CONTENT;
        options.drawEachFrame = true;
        _driver = std::make_unique<playtest::Driver>(options);
        _started = _driver->start();
    }
    bool started() const { return _started; }

    // Frames until `holds`, at most `seconds` of game time, into `stretch`.
    bool until(Stretch& stretch, const std::function<bool()>& holds, int seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (holds()) return true;
            step(stretch);
        }
        return holds();
    }
    void step(Stretch& stretch, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _driver->frames(1);
            stretch.longest = std::max(stretch.longest, _driver->lastFrameSeconds());
            ++stretch.frames;
        }
    }
    bool shows(const char* text) { return !hz::Director::get().isInTransition() && _driver->showsText(text); }
    bool takesTapAt(hz::Vec2 point) { return _driver->takesTapAt(point); }
    void tap(Stretch& stretch, hz::Vec2 at) {
        _driver->down(at);
        _driver->up(at);
        step(stretch, 6);
    }
    // CPU seconds of the whole process per second of game time, over
    // `seconds`; with `everyFrameDrawn`, as if no frame were the last again.
    double cpuPerGameSecond(int seconds, bool everyFrameDrawn) {
        const double before = cpuSeconds();
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (everyFrameDrawn) hz::Director::get().getRenderer()->invalidate();
            _driver->frames(1);
        }
        return (cpuSeconds() - before) / seconds;
    }
    static double cpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    bool type(const std::string& text) { return _driver->execute("type " + text).rfind("{\"ok\":true", 0) == 0; }

private:
    std::unique_ptr<playtest::Driver> _driver;
    bool _started = false;
};

void FirstRun(benchmark::State& state) {
    Stretch splash{"splash and title"}, download{"download"}, name{"name, terms, privacy"}, home{"home"};
    double stillHome = 0, stillHomeDrawn = 0;
    for (auto _ : state) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("hz-first-run-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(data);
        {
            Road road(data);
            if (!road.started()) {
                state.SkipWithError("the game did not start");
                return;
            }
            bool reached = road.until(
                splash, [&] { return road.shows("Tap Start"); }, 10);
            if (reached) {
                road.tap(splash, {160, 300});
                reached = road.until(
                    download, [&] { return road.shows("プレイヤー名を入力してください"); }, 120);
            }
            if (reached) {
                road.tap(name, {165, 284});
                reached = road.type("ひばり🏃さか");
                road.tap(name, {160, 194});
                // Each legal page slides in before it takes a tap.
                for (int page = 0; page < 2 && reached; ++page) {
                    reached = road.until(
                        name,
                        [&] {
                            return road.takesTapAt({228, 39});
                        },
                        2);
                    road.tap(name, {228, 39});
                }
                reached = reached && road.until(
                                         home, [&] { return road.shows("ころころランナーズへ"); }, 10);
                road.step(home, 120);
                if (reached) {
                    stillHome = road.cpuPerGameSecond(5, false);
                    stillHomeDrawn = road.cpuPerGameSecond(5, true);
                }
            }
            if (!reached) state.SkipWithError("the road did not reach the home screen");
        }
        std::filesystem::remove_all(data);
    }
    double longest = 0;
    for (const Stretch* stretch : {&splash, &download, &name, &home}) {
        state.counters[std::string(stretch->name) + " ms"] = stretch->longest * 1000;
        longest = std::max(longest, stretch->longest);
    }
    state.counters["longest ms"] = longest * 1000;
    state.counters["still home CPU s/s"] = stillHome;
    state.counters["drawn anyway CPU s/s"] = stillHomeDrawn;
    std::printf(
        "first run: longest frame %.1f ms (splash %.1f, download %.1f, name pages %.1f, home %.1f; aim: "
        "at most 100)\n",
        longest * 1000, splash.longest * 1000, download.longest * 1000, name.longest * 1000, home.longest * 1000);
    std::printf("still home: %.3f s of CPU per second of game time (%.3f with every frame drawn)\n", stillHome,
                stillHomeDrawn);
}

}  // namespace

BENCHMARK(FirstRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
