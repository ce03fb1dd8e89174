// The time to the first frame, each run in a fresh process so that nothing is
// cached: a bare OpenGL ES window that clears and shows one frame, against
// the game launching (view, folders, the splash with its ten shared sheets
// and its logo) and showing its first frame. The aim is at most twice the
// bare window's time.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/GLView.h"
#include "scene/Director.h"
#include "services/Host.h"
#include "services/HostCommandLine.h"
#include "ui/AppDelegate.h"

extern char** environ;

namespace {

std::string gSelf;

int bareWindow() {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 320, 568, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    return 0;
}

int gameFirstFrame() {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hz-first-frame-" + std::to_string(getpid()));
    hz::HostOptions options;
    options.dataDir = data.string();
    options.packageDir = hz::packageDirBesideProgram();
    hz::Host host(options);
    AppDelegate app;
    if (!host.launch(app)) return 1;
    host.stepFrame();
    host.render();
    hz::Director::get().getOpenGLView()->present();
    glFinish();
    std::filesystem::remove_all(data);
    std::_Exit(0);  // what happens after the first frame is not measured
}

void runChild(benchmark::State& state, const char* mode) {
    for (auto _ : state) {
        char* argv[] = {gSelf.data(), const_cast<char*>(mode), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, gSelf.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start a child");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
    }
}

void BareWindowFirstFrame(benchmark::State& state) { runChild(state, "--bare"); }
void GameFirstFrame(benchmark::State& state) { runChild(state, "--game"); }

}  // namespace

BENCHMARK(BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(GameFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return bareWindow();
    if (argc == 2 && std::strcmp(argv[1], "--game") == 0) {
        freopen("/dev/null", "w", stderr);  // keep the game's log out of the figures
        return gameFirstFrame();
    }
    gSelf = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    struct Ratio : benchmark::ConsoleReporter {
        double bare = 0, game = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                if (run.benchmark_name().rfind("BareWindow", 0) == 0) bare = run.GetAdjustedRealTime();
                if (run.benchmark_name().rfind("GameFirst", 0) == 0) game = run.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.bare > 0 && reporter.game > 0)
        std::printf("first frame: game / bare window = %.2f (aim: at most 2)\n", reporter.game / reporter.bare);
    benchmark::Shutdown();
    return 0;
}
