// 100 keyframe players of a busy cut-in (12 parts cut from one sheet, a few
// of them additive, keys every 12 frames) spread over the screen, each at its
// own point of the animation: the step that advances them, the drawing of
// them into the view's frame (ending with glFinish, so that the GPU's work
// counts), and a whole frame of both. The last lines give each as a share of
// the 16.7 ms a frame may take.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchView.h"
#include "animation/KeyframeData.h"
#include "animation/KeyframeLibrary.h"
#include "animation/KeyframePlayer.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
namespace fs = std::filesystem;

constexpr int kPlayers = 100;
constexpr int kParts = 12;
constexpr int kFrames = 60;  // two seconds at 30 frames a second
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

void (*gFinish)() = nullptr;

// A 256 x 256 sheet of 16 cells of 64 x 64, each its own colour with a soft edge.
bool writeSheet(const fs::path& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < 256; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < 256; ++x) {
            const int cell = (y / 64) * 4 + x / 64;
            const float dx = float(x % 64) / 32 - 1, dy = float(y % 64) / 32 - 1;
            const float edge = 1 - (dx * dx + dy * dy);
            row[x * 4] = std::uint8_t(cell * 16);
            row[x * 4 + 1] = std::uint8_t(255 - cell * 12);
            row[x * 4 + 2] = std::uint8_t(x);
            row[x * 4 + 3] = std::uint8_t(edge <= 0 ? 0 : edge >= 1 ? 255 : edge * 255);
        }
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

hz::KeyframeData cutIn() {
    hz::KeyframeAnimation animation{"cut_in", 30, kFrames, {320, 240}, {}};
    for (int p = 0; p < kParts; ++p) {
        hz::KeyframePart part{fmt::format("part{}", p), "bench_sheet.png", p % 4 == 3, {}};
        for (int frame = 0; frame < kFrames; frame += 12) {
            const float t = float(frame) / kFrames;
            hz::KeyframeValues v;
            v.cut = hz::Rect(float((p + frame / 12) % 4 * 64), float(p / 4 * 64), 64, 64);
            v.position = hz::Vec2(float(p * 20 - 120) * (1 - t), float(p % 3 * 40 - 40) * t);
            v.scaleX = v.scaleY = 0.5f + t * 2;
            v.rotation = float(p * 30) * t;
            v.opacity = std::uint8_t(255 - frame * 3);
            v.color = {255, std::uint8_t(200 + frame), 255};
            part.keys.push_back({frame, v});
        }
        animation.parts.push_back(std::move(part));
    }
    return {{animation}};
}

bool setUp() {
    const fs::path root = fs::temp_directory_path() / fmt::format("hz_keyframe_bench_{}", ::getpid());
    fs::create_directories(root / "spriteAnime");
    if (!writeSheet(root / "bench_sheet.png")) return false;
    std::string why;
    const std::vector<std::uint8_t> bytes = cutIn().serialise(why);
    if (bytes.empty()) {
        fmt::print(stderr, "the animation does not serialise: {}\n", why);
        return false;
    }
    std::ofstream(root / "spriteAnime" / "bench_cut_in.ssbp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    hz::FileUtils::get().setPackagePath(root.string());
    hz::FileUtils::get().setWritablePath((root / "writable").string());

    if (!bench::openView()) return false;
    hz::Director& director = hz::Director::get();
    hz::Scene* scene = hz::Scene::create();
    director.runWithScene(scene);
    director.step();
    // One step between players, so that each is at its own point of the animation.
    for (int i = 0; i < kPlayers; ++i) {
        hz::KeyframePlayer* player = hz::KeyframePlayer::create();
        if (!player->setData("bench_cut_in") || !player->play("cut_in", 0)) return false;
        player->setPosition(float(i % 10) * 32 + 16, float(i / 10) * 56 + 28);
        player->setScale(0.25f);
        scene->addChild(player);
        director.step();
    }
    director.render();  // the first frame makes the renderer the benchmarks draw with
    gFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    fs::remove_all(root);  // the set and its sheet are loaded
    return gFinish != nullptr;
}

void BM_StepPlayers(benchmark::State& state) {
    hz::Director& director = hz::Director::get();
    for (auto _ : state) director.step();
    state.SetItemsProcessed(state.iterations() * kPlayers);
}

void BM_DrawPlayers(benchmark::State& state) {
    hz::Director& director = hz::Director::get();
    for (auto _ : state) {
        director.getRenderer()->invalidate();  // the same frame each time: draw it anyway
        director.render();
        gFinish();
    }
    state.counters["drawCalls"] = director.getRenderer()->drawCallsLastFrame();
    state.SetItemsProcessed(state.iterations() * kPlayers);
}

void BM_StepAndDrawPlayers(benchmark::State& state) {
    hz::Director& director = hz::Director::get();
    for (auto _ : state) {
        director.step();
        director.render();
        gFinish();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}

BENCHMARK(BM_StepPlayers)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlayers)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAndDrawPlayers)->UseRealTime()->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time (milliseconds) for the summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        fmt::print(stderr, "cannot set up the players: {}\n", SDL_GetError());
        return 1;
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, ms] : reporter.milliseconds)
        fmt::print("{}: {:.3f} ms, {:.1f} % of the {:.1f} ms frame\n", name, ms, 100 * ms / kFrameBudgetMs,
                   kFrameBudgetMs);
    hz::Director::get().reset();
    hz::KeyframeLibrary::get().removeAllData();
    benchmark::Shutdown();
    return 0;
}
