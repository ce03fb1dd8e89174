// The round trip of one request through the whole link: the backend client,
// JNI, the Java activity, HTTP on loopback, the game service and SQLite, and
// back to the game thread. Request 14 (the app state, no session) and request
// 3 with a full save (every block filled, about the size of a player's save
// well into the game).
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "BackendLink.h"
#include "BenchView.h"
#include "MedianReporter.h"
#include "core/BackgroundWork.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserItem.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

namespace fs = std::filesystem;

fs::path gFolder;
int gFinished = 0;

// Steps the game until the request has finished; false when it did not.
bool finish(int before) {
    for (int i = 0; i < 6000 && gFinished == before; ++i) {
        hz::BackgroundWork::waitIdle(30);
        hz::Director::get().step();
    }
    return gFinished > before;
}

bool request(bool (ZUZAzuvaveManager::*start)()) {
    ZUZAzuvaveManager* client = ZUZAzuvaveManager::getInstance();
    const int before = gFinished;
    if (!(client->*start)() || !finish(before)) return false;
    client->close();
    return true;
}

bool setUp() {
    if (!bench::openView()) return false;
    hz::Director& director = hz::Director::get();
    gFolder = fs::temp_directory_path() / fmt::format("hz-roundtrip-{}", ::getpid());
    fs::remove_all(gFolder);
    fs::create_directories(gFolder);
    hz::FileUtils::get().setWritablePath(gFolder.string() + "/");
    BackendLinkOptions options;
    options.dataDir = gFolder.string();
    options.urlOpener.clear();
    options.cheapPasswords = true;
    if (!BackendLink::start(options)) return false;
    hz::Scene* scene = hz::Scene::create();
    director.runWithScene(scene);
    director.step();
    ZUZAzuvaveManager* client = ZUZAzuvaveManager::getInstance();
    scene->addChild(client);
    client->setConnectFinishCallback([](int) { ++gFinished; });
    if (!request(&ZUZAzuvaveManager::connect_user_registration) || !request(&ZUZAzuvaveManager::connect_user_login))
        return false;
    // A save well into the game: 300 cards and 150 kinds of items.
    Global* global = Global::getInstance();
    if (!global->loadUserData()) return false;
    UserParameter* user = global->getUserParam();
    for (int i = 0; i < 300; ++i) {
        CharacterUserParameter* card = CharacterUserParameter::create();
        card->setUserRecordID(1000 + i);
        card->setChID(1 + i % 120);
        card->setChLevel(1 + i % 99);
        user->addUserCharacter(card);
    }
    for (int i = 0; i < 150; ++i) {
        UserItem* item = UserItem::create();
        item->setRecordID(1 + i);
        item->setItemID(1 + i);
        item->setNumber(99);
        user->addUserItem(item);
    }
    std::size_t bytes = 0;
    for (SaveBlock block : kAllSaveBlocks) bytes += global->blockText(block).size();
    fmt::print("a full save: {} bytes in ten blocks\n", bytes);
    return request(&ZUZAzuvaveManager::connect_save_user_data);
}

void BM_AppStateRoundTrip(benchmark::State& state) {
    for (auto _ : state)
        if (!request(&ZUZAzuvaveManager::connect_load_appState)) state.SkipWithError("request 14 did not finish");
}
// The service answers at most 600 requests a minute without a session from
// one address: five runs of 100 stay below that.
BENCHMARK(BM_AppStateRoundTrip)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_FullSaveRoundTrip(benchmark::State& state) {
    for (auto _ : state)
        if (!request(&ZUZAzuvaveManager::connect_save_user_data)) state.SkipWithError("request 3 did not finish");
}
BENCHMARK(BM_FullSaveRoundTrip)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    if (argc == 1) args.insert(args.end(), {repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (!setUp()) {
        fmt::print(stderr, "the backend link did not start\n");
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ZUZAzuvaveManager::purgeInstance();
    hz::Director::get().reset();
    BackendLink::stop();
    std::error_code ignored;
    fs::remove_all(gFolder, ignored);
    return 0;
}
