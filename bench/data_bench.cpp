// Reading and building the 210 card records of the master data out of the
// encrypted archive, as every screen that needs them does, against picojson
// parsing the same entry alone. The last lines give the ratios: both read
// from the archive; both from the entry's text; and the whole read from the
// archive against picojson's parse of the text.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <unistd.h>
#include <zip.h>
#include "MedianReporter.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "files/FileUtils.h"

namespace {
namespace fs = std::filesystem;

constexpr int kCards = 210;
constexpr const char* kEntry = "json/datas/json_character_datas.json";

// Cards shaped as the game's: 21 people in three schools, five rarities.
std::string cardFile() {
    std::string text = "[";
    for (int id = 1; id <= kCards; ++id) {
        int person = (id - 1) % 21 + 1;
        text += fmt::format(
            R"({}{{"id":{},"name_index":{},"img_name":"ch/ch_{:04}.png","stand_img_name":"stand/st_{:04}.png",)"
            R"("face_img_name":"face/face_{:02}.png","face_img_index":{},"face_home_img_name":"face/home.png",)"
            R"("ktin_img_name":"ktin_{:04}","school_index":{},"rare":{},"cost":{},"suitable_no":{},)"
            R"("ace_skil_index":{},"skil_index":{},"stamina":{},"sprint":{},"climber":{},"spirit":{},)"
            R"("acceleration":{},"deceleration":{},"sp_stamina_dec_travel":{},"sp_stamina_dec_acc":{},)"
            R"("cl_stamina_dec_travel":{},"cl_stamina_dec_acc":{},"stamina_recovery":{},)"
            R"("home_serif_json":"json_home_serif_{:02}.json"}})",
            id == 1 ? "" : ",", id, person, id, id, person, id % 64, id, (person - 1) / 7 + 1, (id - 1) / 42 + 1,
            5 + id % 12, id % 3, id % 5 == 0 ? id : 0, id, 300 + id, 200 + id % 50, 180 + id % 40, 150 + id % 30,
            1.5 + (id % 10) * 0.125, 0.75 + (id % 7) * 0.0625, 3 + id % 4, 5 + id % 4, 4 + id % 4, 6 + id % 4,
            2 + id % 3, person);
    }
    return text + "]";
}

struct World {
    fs::path folder;
    std::string text;
};

World& world() {
    static World w;
    return w;
}

bool setUp() {
    World& w = world();
    w.folder = fs::temp_directory_path() / fmt::format("hz_data_bench_{}", ::getpid());
    fs::create_directories(w.folder / "data");
    w.text = cardFile();
    const std::string path = (w.folder / "data" / "json").string();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    zip_source_t* source = zip_source_buffer(archive, w.text.data(), w.text.size(), 0);
    zip_int64_t index = zip_file_add(archive, kEntry, source, ZIP_FL_ENC_UTF_8);
    if (index < 0 ||
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                build_settings::kArchivePassword) != 0 ||
        zip_close(archive) != 0)
        return false;
    hz::FileUtils::get().setWritablePath(w.folder.string());
    return JsonParse::loadZipJsonFile(kEntry, JsonParse::kMasterArchive) == w.text;
}

void BM_PicojsonParseEntry(benchmark::State& state) {
    for (auto _ : state) {
        picojson::value value;
        std::string error = picojson::parse(value, world().text);
        benchmark::DoNotOptimize(value);
    }
}

int buildCards(const std::string& text) {
    int built = 0;
    for (const auto& [id, row] : JsonParse::character_jsonParser(text))
        built += CharacterParameter::parseMapData(row) != nullptr;
    hz::AutoreleasePool::drain();
    return built;
}

void BM_ReadAndBuildCards(benchmark::State& state) {
    for (auto _ : state) {
        int built = buildCards(JsonParse::loadZipJsonFile(kEntry, JsonParse::kMasterArchive));
        if (built != kCards) state.SkipWithError("cards missing");
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_BuildCardsFromText(benchmark::State& state) {
    for (auto _ : state) {
        if (buildCards(world().text) != kCards) state.SkipWithError("cards missing");
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_ReadEntryAndPicojsonParse(benchmark::State& state) {
    for (auto _ : state) {
        picojson::value value;
        std::string error = picojson::parse(value, JsonParse::loadZipJsonFile(kEntry, JsonParse::kMasterArchive));
        benchmark::DoNotOptimize(value);
    }
}

void BM_ReadEntry(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(JsonParse::loadZipJsonFile(kEntry, JsonParse::kMasterArchive));
}

BENCHMARK(BM_PicojsonParseEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndBuildCards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCardsFromText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEntryAndPicojsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEntry)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5", interleave = "--benchmark_enable_random_interleaving=true",
                aggregates = "--benchmark_report_aggregates_only=true";
    if (argc == 1) args.insert(args.end(), {repetitions.data(), interleave.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (!setUp()) {
        fmt::print(stderr, "cannot write the card archive\n");
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double parse = reporter.timeOf("BM_PicojsonParseEntry");
    const double readAndParse = reporter.timeOf("BM_ReadEntryAndPicojsonParse");
    const double whole = reporter.timeOf("BM_ReadAndBuildCards"), rows = reporter.timeOf("BM_BuildCardsFromText");
    if (readAndParse > 0 && whole > 0)
        fmt::print("from the archive, records / picojson parse: {:.3f}\n", whole / readAndParse);
    if (parse > 0 && rows > 0) fmt::print("from the text, records / picojson parse: {:.3f}\n", rows / parse);
    if (parse > 0 && whole > 0)
        fmt::print("records from the archive / picojson parse of the text: {:.3f}\n", whole / parse);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(world().folder, ignored);
    return 0;
}
