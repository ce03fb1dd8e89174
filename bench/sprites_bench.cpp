// 10,000 sprites of a few textures, scattered over the screen, drawn through
// the scene graph into the view's frame, against the same sprites copied by
// SDL's own renderer into an offscreen window of the same size. Each frame
// ends with glFinish, so the time includes the GPU's work. The last line
// gives the ratio of our time to SDL's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include "MedianReporter.h"

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/GLView.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kTextures = 4;
constexpr int kSide = 16;  // points; the frame has two pixels to a point
// Consecutive sprites share a texture in runs, as the pieces of one sheet do.
constexpr int kRun = 100;
constexpr float kDesignWidth = 320, kDesignHeight = 568;

struct Placement {
    float x, y;  // centre, design points, y up
    int texture;
};

// A soft disc in a different colour for each texture.
std::vector<std::uint8_t> texturePixels(int index) {
    std::vector<std::uint8_t> rgba;
    const int n = kSide;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
            float edge = 1.0f - (dx * dx + dy * dy) * 4.0f;
            auto alpha = static_cast<std::uint8_t>(edge <= 0 ? 0 : edge >= 1 ? 255 : edge * 255);
            rgba.insert(rgba.end(),
                        {std::uint8_t(64 * index + 40), std::uint8_t(255 - 50 * index), std::uint8_t(x * 16), alpha});
        }
    }
    return rgba;
}

struct World {
    std::vector<Placement> placements;
    hz::GLView* view = nullptr;
    SDL_GLContext ourContext = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::vector<SDL_Texture*> sdlTextures;
    void (*finish)() = nullptr;
    std::string sdlDriver;
};

World& world() {
    static World w;
    return w;
}

bool setUp() {
    World& w = world();
    std::mt19937 random(20260105);
    std::uniform_real_distribution<float> across(0, kDesignWidth), up(0, kDesignHeight);
    for (int i = 0; i < kSprites; ++i) w.placements.push_back({across(random), up(random), i / kRun % kTextures});

    // Ours: the scene graph into the view's frame.
    w.view = hz::GLView::create("bench");
    if (!w.view) return false;
    w.ourContext = SDL_GL_GetCurrentContext();
    w.view->setDesignResolutionSize(kDesignWidth, kDesignHeight, hz::ResolutionPolicy::ShowAll);
    hz::Director& director = hz::Director::get();
    director.setOpenGLView(w.view);
    hz::Scene* scene = hz::Scene::create();
    std::vector<hz::Texture*> textures;
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(hz::Texture::createWithPixels(texturePixels(t).data(), kSide, kSide));
    for (const Placement& p : w.placements) {
        hz::Sprite* sprite = hz::Sprite::createWithTexture(textures[std::size_t(p.texture)]);
        sprite->setPosition(p.x, p.y);
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.step();
    w.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));

    // SDL's: the same copies into a window of the frame's size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    w.sdlWindow = SDL_CreateWindow("bench-sdl", 0, 0, 640, 1136, SDL_WINDOW_HIDDEN);
    if (!w.sdlWindow) return false;
    w.sdlRenderer = SDL_CreateRenderer(w.sdlWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!w.sdlRenderer) {
        fmt::print(stderr, "no SDL renderer: {}\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(w.sdlRenderer, &info);
    w.sdlDriver = info.name;
    for (int t = 0; t < kTextures; ++t) {
        SDL_Texture* texture =
            SDL_CreateTexture(w.sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        std::vector<std::uint8_t> pixels = texturePixels(t);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        w.sdlTextures.push_back(texture);
    }
    return true;
}

void BM_SceneGraphSprites(benchmark::State& state) {
    World& w = world();
    hz::Director& director = hz::Director::get();
    for (auto _ : state) {
        SDL_GL_MakeCurrent(w.view->getWindow(), w.ourContext);
        director.getRenderer()->invalidate();  // the same frame each time: draw it anyway
        director.render();
        w.finish();
    }
    state.counters["drawCalls"] = director.getRenderer()->drawCallsLastFrame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SdlRendererSprites(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(w.sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(w.sdlRenderer);
        for (const Placement& p : w.placements) {
            // SDL's rectangles are pixels from the top left.
            const SDL_FRect target{(p.x - kSide / 2.0f) * 2, (kDesignHeight - p.y - kSide / 2.0f) * 2, kSide * 2.0f,
                                   kSide * 2.0f};
            SDL_RenderCopyF(w.sdlRenderer, w.sdlTextures[std::size_t(p.texture)], nullptr, &target);
        }
        SDL_RenderFlush(w.sdlRenderer);  // leaves SDL's context current
        w.finish();
    }
    state.SetLabel(w.sdlDriver);
    state.SetItemsProcessed(state.iterations() * kSprites);
}

BENCHMARK(BM_SceneGraphSprites)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Both renderers share the machine's cores with whatever else runs: by
    // default, alternate them over several repetitions and compare medians.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5", interleave = "--benchmark_enable_random_interleaving=true",
                aggregates = "--benchmark_report_aggregates_only=true";
    if (argc == 1) args.insert(args.end(), {repetitions.data(), interleave.data(), aggregates.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (!setUp()) {
        fmt::print(stderr, "cannot set up the views: {}\n", SDL_GetError());
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.timeOf("BM_SceneGraphSprites"), theirs = reporter.timeOf("BM_SdlRendererSprites");
    if (ours > 0 && theirs > 0) fmt::print("ours / SDL ({}): {:.3f}\n", world().sdlDriver, ours / theirs);
    benchmark::Shutdown();
    return 0;
}
