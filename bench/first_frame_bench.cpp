// The time to the first frame, each run in a fresh process so that nothing is
// cached in it: a bare OpenGL ES window, its own small program (bare_window,
// beside this one) that links SDL and the GL alone and clears and shows one
// frame, against the game launching (view, folders, the splash scene, which
// leaves its pictures, sound, font and drawing warm-up until its first frame
// has been shown) and showing its first frame. Both are timed
// from the start of the process to its end, and by the CPU time the process
// used. The two are warmed, then take turns, who goes first alternating; the
// output gives percentiles and the ratio game / bare per round. The aim is at
// most twice the bare window's time.
#include <GLES2/gl2.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/GLView.h"
#include "scene/Director.h"
#include "services/Host.h"
#include "services/HostCommandLine.h"
#include "ui/AppDelegate.h"

extern char** environ;

namespace {

// Milliseconds since the process started.
double sinceStart() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    static const double start = [] {
        // The process's start, in clock ticks after boot (the 22nd field of its stat).
        std::FILE* stat = std::fopen("/proc/self/stat", "r");
        unsigned long long ticks = 0;
        if (stat) {
            char line[1024] = {};
            if (std::fgets(line, sizeof line, stat)) {
                const char* p = std::strrchr(line, ')');
                for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
                if (p) ticks = std::strtoull(p + 1, nullptr, 10);
            }
            std::fclose(stat);
        }
        return double(ticks) * 1e3 / double(sysconf(_SC_CLK_TCK));
    }();
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6 - start;
}

int gameFirstFrame(bool phases) {
    const double atMain = sinceStart();
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hz-first-frame-" + std::to_string(getpid()));
    hz::HostOptions options;
    options.dataDir = data.string();
    options.packageDir = hz::packageDirBesideProgram();
    hz::Host host(options);
    AppDelegate app;
    if (!host.launch(app)) return 1;
    const double launched = sinceStart();
    host.stepFrame();
    const double stepped = sinceStart();
    host.render();
    const double drawn = sinceStart();
    hz::Director::get().getOpenGLView()->present();
    glFinish();
    const double shown = sinceStart();
    std::filesystem::remove_all(data);
    if (phases)
        std::printf(
            "game's phases, ms from the process's start (clock ticks of 10 ms): main %.1f, launched %.1f, "
            "stepped %.1f, drawn %.1f, presented %.1f\n",
            atMain, launched, stepped, drawn, shown);
    std::fflush(stdout);
    std::_Exit(0);  // what happens after the first frame is not measured
}

struct Run {
    double wallMs = 0, cpuMs = 0;
};

// Starts a program and waits for its end; false when it failed.
bool runChild(const std::string& program, const char* mode, Run& run) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(std::lround(p * double(values.size() - 1))))];
}

constexpr int kWarmRuns = 2;
constexpr int kRounds = 12;

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc == 2 && (std::strcmp(argv[1], "--game") == 0 || std::strcmp(argv[1], "--game-phases") == 0)) {
        freopen("/dev/null", "w", stderr);  // keep the game's log out of the figures
        return gameFirstFrame(std::strcmp(argv[1], "--game-phases") == 0);
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string game = self.string(), bare = (self.parent_path() / "bare_window").string();
    struct Side {
        const char* name;
        std::string program;
        const char* mode;
        std::vector<Run> runs;
    } sides[2] = {{"bare", bare, nullptr, {}}, {"game", game, "--game", {}}};
    std::printf("bare: %s, its own program linking SDL and the GL alone: a window, its context, a clear, a present\n",
                bare.c_str());
    std::printf(
        "game: %s --game: the game's launch (view, folders, the splash scene) and its first frame "
        "stepped, drawn and presented\n",
        game.c_str());
    std::printf("each a fresh process, timed from its start to its end; %d runs each to warm, then %d rounds\n",
                kWarmRuns, kRounds);
    for (int round = -kWarmRuns; round < kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            Side& side = sides[(turn + (round < 0 ? 0 : round)) % 2];
            Run run;
            if (!runChild(side.program, side.mode, run)) {
                std::fprintf(stderr, "%s failed to show its first frame\n", side.name);
                return 1;
            }
            if (round >= 0) side.runs.push_back(run);
        }
    }
    std::vector<double> wallRatios, cpuRatios;
    for (int r = 0; r < kRounds; ++r) {
        wallRatios.push_back(sides[1].runs[std::size_t(r)].wallMs / sides[0].runs[std::size_t(r)].wallMs);
        cpuRatios.push_back(sides[1].runs[std::size_t(r)].cpuMs / sides[0].runs[std::size_t(r)].cpuMs);
    }
    for (const Side& side : sides) {
        std::vector<double> wall, cpu;
        for (const Run& run : side.runs) wall.push_back(run.wallMs), cpu.push_back(run.cpuMs);
        std::printf(
            "  %s  wall ms  min %6.1f  p50 %6.1f  p90 %6.1f  max %6.1f   process CPU ms  p50 %6.1f  max %6.1f\n",
            side.name, percentile(wall, 0), percentile(wall, 0.5), percentile(wall, 0.9), percentile(wall, 1),
            percentile(cpu, 0.5), percentile(cpu, 1));
    }
    std::printf("first frame, game / bare window, wall time:        min %.2f  median %.2f  max %.2f (aim: at most 2)\n",
                percentile(wallRatios, 0), percentile(wallRatios, 0.5), percentile(wallRatios, 1));
    std::printf("first frame, game / bare window, process CPU time: min %.2f  median %.2f  max %.2f\n",
                percentile(cpuRatios, 0), percentile(cpuRatios, 0.5), percentile(cpuRatios, 1));
    return 0;
}
