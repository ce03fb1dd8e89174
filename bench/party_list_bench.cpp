// The party editor's card list with every one of the 210 cards owned,
// scrolled from its first row to its last, one step and one drawing a frame
// into the phone's frame, on the game's own content. Each frame ends with
// glFinish, so the time includes the GPU's work. Reports the mean and the
// slowest frame, the frames over the 16.7 ms budget and "of_frame", the share
// of the budget the mean takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "BenchView.h"
#include "core/BackgroundWork.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Renderer.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "team/TeamParts.h"
#include "team/party/PartySelectScene.h"
#include "ui/InfoTable.h"
#include "widgets/TableView.h"

namespace {
namespace fs = std::filesystem;

constexpr float kPointsPerFrame = 16;  // a brisk finger: the 43 rows in about 170 frames

struct World {
    PartySelectScene* editor = nullptr;
    hz::TableView* table = nullptr;
    void (*finish)() = nullptr;
};
World& world() {
    static World w;
    return w;
}

bool setUp() {
    const fs::path content = HZ_BENCH_CONTENT;
    const fs::path root = fs::temp_directory_path() / fmt::format("hz_party_bench_{}", ::getpid());
    fs::create_directories(root / "data");
    for (const char* archive : {"json", "system", "face"})
        fs::copy_file(content.parent_path() / "served" / "data" / archive, root / "data" / archive,
                      fs::copy_options::overwrite_existing);
    hz::FileUtils& files = hz::FileUtils::get();
    files.setPackagePath(content.string() + "/");
    files.setWritablePath(root.string() + "/");

    if (!bench::openView()) return false;
    hz::Director& director = hz::Director::get();
    hz::Scene* scene = hz::Scene::create();
    director.runWithScene(scene);
    director.step();

    Global::getInstance()->loadUserData();
    UserParameter* user = Global::getInstance()->getUserParam();
    const hz::HandleVector<CharacterParameter> masters = team::masterList<CharacterParameter>(
        JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
    for (CharacterParameter* master : masters) {
        if (user->searchUserCharacter_chID(int(master->getCh_ID()))) continue;
        CharacterUserParameter* card = CharacterUserParameter::create();
        card->setChID(int(master->getCh_ID()));
        card->setUserRecordID(int(user->getUserCharacters().size()) + 1);
        card->setChParam(master);
        user->addUserCharacter(card);
    }
    if (user->getUserCharacters().size() < 210) return false;
    World& w = world();
    w.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!w.finish) return false;
    w.editor = PartySelectScene::create(nullptr);
    scene->addChild(w.editor);
    for (int i = 0; i < 60; ++i) {  // slid in and drawn once, as the player sees it open
        hz::BackgroundWork::waitIdle(5);
        director.step();
        director.render();
        w.finish();
    }
    w.table = w.editor->getCharacterTable()->getTableView();
    return w.table != nullptr;
}

void BM_PartyListScroll(benchmark::State& state) {
    World& w = world();
    hz::Director& director = hz::Director::get();
    const float top = w.table->minContainerOffset().y, bottom = w.table->maxContainerOffset().y;
    long frames = 0;
    double seconds = 0, slowest = 0;
    long late = 0;
    for (auto _ : state) {
        for (float y = top; y < bottom + kPointsPerFrame; y += kPointsPerFrame, ++frames) {
            auto start = std::chrono::steady_clock::now();
            w.table->setContentOffset(hz::Vec2(0, std::min(y, bottom)));
            director.step();
            director.render();
            w.finish();
            const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += frame;
            slowest = std::max(slowest, frame);
            if (frame > 1.0 / 60) ++late;
        }
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["ms_per_frame"] = seconds * 1000 / double(std::max(frames, 1L));
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["over_budget"] = benchmark::Counter(double(late), benchmark::Counter::kAvgIterations);
    state.counters["of_frame"] = seconds / double(std::max(frames, 1L)) / (1.0 / 60);
    state.counters["drawCalls"] = director.getRenderer()->drawCallsLastFrame();
}
BENCHMARK(BM_PartyListScroll)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runFrameBenchmarks(argc, argv, setUp, "the editor with every card"); }
