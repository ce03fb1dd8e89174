// 10,000 moving sprites of four textures, drawn through the scene graph into
// the view's frame, against the same sprites copied by SDL's own renderer
// into a hidden window of the same size, on the same GL driver.
//
// Two scenes: the textures in runs of 100 sprites, as the pieces of one sheet
// come, and the textures interleaved at random, which defeats batching by
// texture. Every sprite moves every frame on both sides, along the same path.
// Both sides are warmed up first (the driver compiles its shader variants on
// first use), then their repetitions are interleaved in rounds, each side
// drawing a run of frames in turn, first one then the other. Each frame ends
// with glFinish, so its time includes the rasterizing. The output gives, for
// each scene, both sides' frame times (percentiles of wall time, of the
// drawing thread's CPU time and of the whole process's, which counts the
// driver's rasterizing threads and shows their work when the wall is noisy) and the ratio ours / SDL's per round (min,
// median, max); then whether both pictures of one frame match pixel for pixel.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/GLView.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kTextures = 4;
constexpr int kSide = 16;  // points; the frame has two pixels to a point
constexpr int kRun = 100;  // sprites of one texture in a row, in the scene of runs
constexpr float kDesignWidth = 320, kDesignHeight = 568;
constexpr int kWarmFrames = 40;
constexpr int kRounds = 16;
constexpr int kFramesPerRound = 8;

struct Mover {
    float x, y;    // start, design points, y up
    float vx, vy;  // points a frame
    int texture;
};

// Where a sprite is at frame `t`: it bounces between the screen's edges.
float bounce(float start, float speed, int t, float length) {
    float p = std::fmod(start + speed * float(t), 2 * length);
    if (p < 0) p += 2 * length;
    return p > length ? 2 * length - p : p;
}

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

std::vector<Mover> makeMovers(bool interleaved) {
    std::mt19937 random(20260105);
    std::uniform_real_distribution<float> across(0, kDesignWidth), up(0, kDesignHeight), speed(-3, 3);
    std::uniform_int_distribution<int> anyTexture(0, kTextures - 1);
    std::vector<Mover> movers;
    for (int i = 0; i < kSprites; ++i) {
        Mover m{across(random), up(random), speed(random), speed(random), i / kRun % kTextures};
        if (interleaved) m.texture = anyTexture(random);
        movers.push_back(m);
    }
    return movers;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// All threads of the process: the driver's rasterizing threads too.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Times {
    std::vector<double> wall, cpu, process;  // milliseconds a frame
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t index = std::min(values.size() - 1, std::size_t(std::lround(p * double(values.size() - 1))));
    return values[index];
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

class Bench {
public:
    bool setUp();
    // Draws one scene's frame `t` on one side; false when nothing was drawn.
    bool drawOurs(int t);
    bool drawSdl(int t);
    void useScene(bool interleaved);
    bool readOurs(std::vector<unsigned char>& rgba);
    bool readSdl(std::vector<unsigned char>& rgba);
    const std::string& sdlDriver() const { return _sdlDriver; }
    int ourDrawCalls() const { return hz::Director::get().getRenderer()->drawCallsLastFrame(); }

private:
    struct SceneSet {
        std::vector<Mover> movers;
        hz::Handle<hz::Scene> scene;
        std::vector<hz::Sprite*> sprites;
    };

    hz::GLView* _view = nullptr;
    SDL_GLContext _ourContext = nullptr;
    void (*_finish)() = nullptr;
    SDL_Window* _sdlWindow = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::vector<SDL_Texture*> _sdlTextures;
    std::string _sdlDriver;
    SceneSet _scenes[2];
    SceneSet* _current = nullptr;
};

bool Bench::setUp() {
    _view = hz::GLView::create("bench");
    if (!_view) return false;
    _ourContext = SDL_GL_GetCurrentContext();
    _view->setDesignResolutionSize(kDesignWidth, kDesignHeight, hz::ResolutionPolicy::ShowAll);
    hz::Director& director = hz::Director::get();
    director.setOpenGLView(_view);
    std::vector<hz::Texture*> textures;
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(hz::Texture::createWithPixels(texturePixels(t).data(), kSide, kSide));
    for (int s = 0; s < 2; ++s) {
        SceneSet& set = _scenes[s];
        set.movers = makeMovers(s == 1);
        set.scene = hz::Scene::create();
        for (const Mover& m : set.movers) {
            hz::Sprite* sprite = hz::Sprite::createWithTexture(textures[std::size_t(m.texture)]);
            sprite->setPosition(m.x, m.y);
            set.scene->addChild(sprite);
            set.sprites.push_back(sprite);
        }
    }
    _finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL's renderer on the same GL as ours, OpenGL ES 2 (its default here would be desktop GL).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    _sdlWindow = SDL_CreateWindow("bench-sdl", 0, 0, 640, 1136, SDL_WINDOW_HIDDEN);
    if (!_sdlWindow) return false;
    _sdlRenderer = SDL_CreateRenderer(_sdlWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!_sdlRenderer) {
        fmt::print(stderr, "no SDL renderer: {}\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(_sdlRenderer, &info);
    _sdlDriver = info.name;
    for (int t = 0; t < kTextures; ++t) {
        SDL_Texture* texture =
            SDL_CreateTexture(_sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        std::vector<std::uint8_t> pixels = texturePixels(t);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        _sdlTextures.push_back(texture);
    }
    return true;
}

void Bench::useScene(bool interleaved) {
    _current = &_scenes[interleaved ? 1 : 0];
    SDL_GL_MakeCurrent(_view->getWindow(), _ourContext);
    hz::Director& director = hz::Director::get();
    if (director.getRunningScene())
        director.replaceScene(_current->scene.get());
    else
        director.runWithScene(_current->scene.get());
    director.step();
}

bool Bench::drawOurs(int t) {
    SDL_GL_MakeCurrent(_view->getWindow(), _ourContext);
    for (std::size_t i = 0; i < _current->movers.size(); ++i) {
        const Mover& m = _current->movers[i];
        _current->sprites[i]->setPosition(bounce(m.x, m.vx, t, kDesignWidth), bounce(m.y, m.vy, t, kDesignHeight));
    }
    bool drawn = hz::Director::get().render();
    _finish();
    return drawn;
}

bool Bench::drawSdl(int t) {
    SDL_SetRenderDrawColor(_sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_sdlRenderer);
    for (const Mover& m : _current->movers) {
        const float x = bounce(m.x, m.vx, t, kDesignWidth), y = bounce(m.y, m.vy, t, kDesignHeight);
        // SDL's rectangles are pixels from the top left.
        const SDL_FRect target{(x - kSide / 2.0f) * 2, (kDesignHeight - y - kSide / 2.0f) * 2, kSide * 2.0f,
                               kSide * 2.0f};
        SDL_RenderCopyF(_sdlRenderer, _sdlTextures[std::size_t(m.texture)], nullptr, &target);
    }
    SDL_RenderFlush(_sdlRenderer);  // leaves SDL's context current
    _finish();
    return true;
}

bool Bench::readOurs(std::vector<unsigned char>& rgba) {
    SDL_GL_MakeCurrent(_view->getWindow(), _ourContext);
    return _view->readFrame(rgba);
}

bool Bench::readSdl(std::vector<unsigned char>& rgba) {
    rgba.assign(std::size_t(640) * 1136 * 4, 0);
    if (SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 640 * 4) != 0) return false;
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

void timeFrame(Times& times, int t, const std::function<bool(int)>& draw) {
    const double wall = wallSeconds(), cpu = threadSeconds(), process = processSeconds();
    draw(t);
    times.wall.push_back((wallSeconds() - wall) * 1e3);
    times.cpu.push_back((threadSeconds() - cpu) * 1e3);
    times.process.push_back((processSeconds() - process) * 1e3);
}

void printTimes(const char* side, const Times& times) {
    fmt::print(
        "  {:<5} wall ms  p50 {:7.2f}  p90 {:7.2f}  p99 {:7.2f}  max {:7.2f}   drawing thread CPU ms  p50 {:7.2f}  "
        "p90 {:7.2f}  max {:7.2f}   process CPU ms  p50 {:7.2f}  p90 {:7.2f}  max {:7.2f}\n",
        side, percentile(times.wall, 0.5), percentile(times.wall, 0.9), percentile(times.wall, 0.99),
        percentile(times.wall, 1.0), percentile(times.cpu, 0.5), percentile(times.cpu, 0.9), percentile(times.cpu, 1.0),
        percentile(times.process, 0.5), percentile(times.process, 0.9), percentile(times.process, 1.0));
}

void printRatio(const char* what, const std::vector<double>& ratios) {
    fmt::print("  ours / SDL, {:<17} min {:.3f}  median {:.3f}  max {:.3f}  (over {} rounds)\n", what,
               percentile(ratios, 0), median(ratios), percentile(ratios, 1), ratios.size());
}

void runScene(Bench& bench, bool interleaved) {
    bench.useScene(interleaved);
    const std::function<bool(int)> ours = [&](int t) { return bench.drawOurs(t); };
    const std::function<bool(int)> sdl = [&](int t) { return bench.drawSdl(t); };
    Times warm;
    for (int t = 0; t < kWarmFrames; ++t) {
        timeFrame(warm, t, ours);
        timeFrame(warm, t, sdl);
    }
    Times ourTimes, sdlTimes;
    std::vector<double> wallRatios, cpuRatios, processRatios;
    int t = kWarmFrames;
    for (int round = 0; round < kRounds; ++round) {
        Times ourRound, sdlRound;
        const int start = t;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (round % 2 == 0);  // who goes first alternates
            for (int f = 0; f < kFramesPerRound; ++f)
                timeFrame(oursNow ? ourRound : sdlRound, start + f, oursNow ? ours : sdl);
        }
        t += kFramesPerRound;
        wallRatios.push_back(median(ourRound.wall) / median(sdlRound.wall));
        cpuRatios.push_back(median(ourRound.cpu) / median(sdlRound.cpu));
        processRatios.push_back(median(ourRound.process) / median(sdlRound.process));
        ourTimes.wall.insert(ourTimes.wall.end(), ourRound.wall.begin(), ourRound.wall.end());
        ourTimes.cpu.insert(ourTimes.cpu.end(), ourRound.cpu.begin(), ourRound.cpu.end());
        ourTimes.process.insert(ourTimes.process.end(), ourRound.process.begin(), ourRound.process.end());
        sdlTimes.wall.insert(sdlTimes.wall.end(), sdlRound.wall.begin(), sdlRound.wall.end());
        sdlTimes.cpu.insert(sdlTimes.cpu.end(), sdlRound.cpu.begin(), sdlRound.cpu.end());
        sdlTimes.process.insert(sdlTimes.process.end(), sdlRound.process.begin(), sdlRound.process.end());
    }
    fmt::print("{} ({} draw calls a frame on our side):\n",
               interleaved ? "textures interleaved at random" : "textures in runs of 100", bench.ourDrawCalls());
    printTimes("ours", ourTimes);
    printTimes("SDL", sdlTimes);
    printRatio("wall time:", wallRatios);
    printRatio("thread CPU time:", cpuRatios);
    printRatio("process CPU time:", processRatios);

    // The same frame on both sides, compared pixel for pixel.
    const int frame = t;
    bench.drawOurs(frame);
    bench.drawSdl(frame);
    std::vector<unsigned char> a, b;
    if (!bench.readOurs(a) || !bench.readSdl(b) || a.size() != b.size()) {
        fmt::print("  pictures: cannot read them back\n");
        return;
    }
    std::size_t differ = 0;
    int largest = 0;
    for (std::size_t p = 0; p < a.size(); p += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[p + std::size_t(c)]) - int(b[p + std::size_t(c)])));
        differ += d != 0;
        largest = std::max(largest, d);
    }
    if (differ == 0)
        fmt::print("  pictures: frame {} is the same on both sides, pixel for pixel\n", frame);
    else
        fmt::print("  pictures: frame {} differs in {} of {} pixels, by at most {} in a channel\n", frame, differ,
                   a.size() / 4, largest);
}

// The frames counted when one side runs alone under an instruction counter
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect=countedFrames).
[[gnu::noinline]] void countedFrames(Bench& bench, bool ours, int first, int count) {
    for (int t = first; t < first + count; ++t) ours ? bench.drawOurs(t) : bench.drawSdl(t);
}

}  // namespace

// With no arguments, both sides in turns, as above. With `ours|sdl
// runs|interleaved N`, one side alone: warmed, then N frames in countedFrames.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Bench bench;
    if (argc == 4) {
        const bool ours = std::string(argv[1]) == "ours", interleaved = std::string(argv[2]) == "interleaved";
        if (!bench.setUp()) return 1;
        bench.useScene(interleaved);
        for (int t = 0; t < kWarmFrames / 4; ++t) ours ? bench.drawOurs(t) : bench.drawSdl(t);
        countedFrames(bench, ours, kWarmFrames, std::atoi(argv[3]));
        if (ours) fmt::print("{} draw calls a frame\n", bench.ourDrawCalls());
        return 0;
    }
    if (!bench.setUp()) {
        fmt::print(stderr, "cannot set up the views: {}\n", SDL_GetError());
        return 1;
    }
    fmt::print(
        "ours: {} Sprite nodes of one scene, moved by setPosition, drawn by Director::render into the view's "
        "640x1136 frame buffer, then glFinish\n",
        kSprites);
    fmt::print(
        "SDL:  the same {} sprites moved the same way, SDL_RenderCopyF each through SDL_Renderer ({}) into a "
        "hidden 640x1136 window, SDL_RenderFlush, then glFinish\n",
        kSprites, bench.sdlDriver());
    fmt::print("each side warmed for {} frames, then {} rounds of {} frames a side, the first side alternating\n\n",
               kWarmFrames, kRounds, kFramesPerRound);
    runScene(bench, false);
    runScene(bench, true);
    return 0;
}
