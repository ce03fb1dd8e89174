// What labels cost to lay out, with the glyph chain (the Latin face, the own
// font, emoji) and with the own font alone: setting the text a label already
// shows (the status bar does it every frame), a short text that changes every
// frame (a count), a line that mixes Latin letters, kana and an emoji, and a
// long text of a terms page. Glyphs are rendered before timing starts, as
// they are after a screen's first frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/GLView.h"
#include "scene/Director.h"
#include "text/FontAtlas.h"
#include "text/Label.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";
constexpr const char* kMixed = "Émile😀 さんのコイン 1,234枚 (10.50%)";

// Argument 0: the own font alone; 1: the default chain.
void useChain(const benchmark::State& state) {
    hz::FontCache::setChain(state.range(0) ? hz::FontCache::defaultChain()
                                           : std::vector<hz::ChainFace>{hz::ChainFace{{}, {}}});
}

std::string longText() {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += fmt::format("第{}条（Terms）本サービスの利用者は、ヒバリ坂の規約に同意するものとします。Version 1.{}\n",
                            i, i);
    return text;
}

void BM_SetTheSameText(benchmark::State& state) {
    useChain(state);
    hz::Handle<hz::Label> label(hz::Label::createWithTTF("12,345", kFont, 24));
    for (auto _ : state) label->setString("12,345");
    state.counters["layouts"] = double(label->getLayoutCount());
}

void BM_ChangeAShortText(benchmark::State& state) {
    useChain(state);
    hz::Handle<hz::Label> label(hz::Label::createWithTTF("0:59", kFont, 24));
    const std::string texts[] = {"0:59", "0:58"};
    label->setString(texts[1]);
    int i = 0;
    for (auto _ : state) label->setString(texts[++i & 1]);
}

void BM_ChangeAMixedLine(benchmark::State& state) {
    useChain(state);
    const std::string texts[] = {kMixed, std::string(kMixed) + " "};
    hz::Handle<hz::Label> label(hz::Label::createWithTTF(texts[0], kFont, 24));
    label->enableOutline(hz::Color4B(0, 0, 0, 255), 2);
    int i = 0;
    for (auto _ : state) label->setString(texts[++i & 1]);
}

void BM_LayOutALongText(benchmark::State& state) {
    useChain(state);
    const std::string texts[] = {longText(), longText() + "。"};
    hz::Handle<hz::Label> label(hz::Label::createWithTTF(texts[0], kFont, 24, hz::Size(560, 0)));
    int i = 0;
    for (auto _ : state) label->setString(texts[++i & 1]);
    state.counters["lines"] = label->getLineCount();
}

// The first emoji, accented letter and kana of a fresh font cache: the
// faces of the chain open and the glyphs render.
void BM_FirstGlyphsOfEachFace(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? "ひ" : state.range(0) == 1 ? "é" : "😀";
    for (auto _ : state) {
        hz::FontCache::purge();
        hz::Handle<hz::Label> label(hz::Label::createWithTTF(text, kFont, 24));
        label->enableOutline(hz::Color4B(0, 0, 0, 255), 2);
    }
}

BENCHMARK(BM_SetTheSameText)->Arg(0)->Arg(1);
BENCHMARK(BM_FirstGlyphsOfEachFace)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeAShortText)->Arg(0)->Arg(1);
BENCHMARK(BM_ChangeAMixedLine)->Arg(0)->Arg(1);
BENCHMARK(BM_LayOutALongText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    // Glyph pages are textures: a view gives the GL context.
    hz::GLView* view = hz::GLView::create("bench");
    if (!view) {
        fmt::print(stderr, "cannot open a view: {}\n", SDL_GetError());
        return 1;
    }
    hz::Director::get().setOpenGLView(view);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
