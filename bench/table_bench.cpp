// A table view of 300 cells, each a row as the game's lists build them (a
// background, a separator, a line of text and a button), scrolled from its
// first cell to its last and back, one step and one drawing a frame, into the
// phone's frame. Each frame ends with glFinish, so the time includes the GPU's
// work. The end-to-end run reports the mean and slowest frame, and "of_frame",
// the share of the 16.7 ms frame that the mean takes.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "BenchView.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "text/Label.h"
#include "widgets/TableView.h"

namespace {

constexpr long kCells = 300;
constexpr hz::Size kCellSize{320, 64};
constexpr hz::Size kViewSize{320, 480};
constexpr float kPointsPerFrame = 24;  // a brisk scroll: the whole list in 800 frames
constexpr const char* kFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

hz::Sprite* block(hz::Size size, hz::Color3B color) {
    hz::Sprite* sprite = hz::Sprite::create();
    sprite->setTextureRect(hz::Rect(0, 0, size.width, size.height));
    sprite->setColor(color);
    return sprite;
}

class Rows : public hz::TableViewDataSource {
public:
    long numberOfCellsInTableView(hz::TableView*) override { return kCells; }
    hz::Size cellSizeForTable(hz::TableView*, long) override { return kCellSize; }
    hz::TableViewCell* tableCellAtIndex(hz::TableView*, long index) override {
        hz::TableViewCell* cell = hz::TableViewCell::create();
        hz::Sprite* background = block(kCellSize, index % 2 ? hz::Color3B{255, 255, 255} : hz::Color3B{166, 166, 166});
        background->setAnchorPoint(hz::Vec2(0, 0));
        cell->addChild(background);
        hz::Sprite* separator = block(hz::Size(kCellSize.width, 1), hz::Color3B::kBlack);
        separator->setAnchorPoint(hz::Vec2(0, 0));
        cell->addChild(separator);
        hz::Label* text =
            hz::Label::createWithTTF(fmt::format("プレゼント {} 個目：コイン ×{}", index + 1, index * 10), kFont, 24);
        text->setScale(0.5f);
        text->setTextColor(hz::Color4B(0, 0, 0, 255));
        text->setPosition(hz::Vec2(120, 32));
        cell->addChild(text);
        auto* button = hz::MenuItemSprite::create(block({60, 40}, {80, 160, 255}), block({60, 40}, {40, 80, 128}),
                                                  [](hz::Node*) {});
        button->setPosition(hz::Vec2(270, 32));
        hz::Menu* menu = hz::Menu::create({button});
        menu->setSwallowTouches(false);
        menu->setPosition(hz::Vec2(0, 0));
        cell->addChild(menu);
        return cell;
    }
};

struct World {
    Rows rows;
    hz::TableView* table = nullptr;
    void (*finish)() = nullptr;
};

World& world() {
    static World w;
    return w;
}

bool setUp() {
    World& w = world();
    if (!bench::openView()) return false;
    hz::Director& director = hz::Director::get();
    hz::Scene* scene = hz::Scene::create();
    w.table = hz::TableView::create(&w.rows, kViewSize);
    w.table->setPosition(0, 44);
    scene->addChild(w.table);
    director.runWithScene(scene);
    director.step();
    w.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return w.finish != nullptr;
}

// One frame of the scroll per iteration, turning at either end.
void BM_TableScrollFrame(benchmark::State& state) {
    World& w = world();
    hz::Director& director = hz::Director::get();
    const float top = w.table->minContainerOffset().y, bottom = w.table->maxContainerOffset().y;
    float y = top, direction = 1;
    long built = 0;
    for (auto _ : state) {
        y += direction * kPointsPerFrame;
        if (y >= bottom || y <= top) {
            y = y >= bottom ? bottom : top;
            direction = -direction;
        }
        w.table->setContentOffset(hz::Vec2(0, y));
        director.step();
        director.render();
        w.finish();
        built += long(w.table->visibleCells().size());
    }
    state.counters["cells_shown"] = benchmark::Counter(double(built), benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = director.getRenderer()->drawCallsLastFrame();
}
BENCHMARK(BM_TableScrollFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole list, first cell to last, as one run of frames.
void BM_TableScrollEndToEnd(benchmark::State& state) {
    World& w = world();
    hz::Director& director = hz::Director::get();
    const float top = w.table->minContainerOffset().y, bottom = w.table->maxContainerOffset().y;
    long frames = 0;
    double seconds = 0, slowest = 0;
    for (auto _ : state) {
        for (float y = top; y < bottom + kPointsPerFrame; y += kPointsPerFrame, ++frames) {
            auto start = std::chrono::steady_clock::now();
            w.table->setContentOffset(hz::Vec2(0, std::min(y, bottom)));
            director.step();
            director.render();
            w.finish();
            double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += frame;
            slowest = std::max(slowest, frame);
        }
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["ms_per_frame"] = seconds * 1000 / double(std::max(frames, 1L));
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["of_frame"] = seconds / double(std::max(frames, 1L)) / (1.0 / 60);
}
BENCHMARK(BM_TableScrollEndToEnd)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runFrameBenchmarks(argc, argv, setUp, "the view"); }
