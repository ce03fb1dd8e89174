// Reading the 210 card records of the master data, against picojson parsing
// the same text. The archive entry is read once, outside both sides: what is
// compared is the JSON read alone.
//
// Sides: picojson::parse of the text into its values; our reader
// (JsonParse::character_jsonParser) from the text to the cards' rows; and the
// same with the 210 records built from the rows (CharacterParameter). Each
// side is warmed up, then the sides take turns in rounds, each timing a run
// of reads, who goes first alternating. The output gives each side's
// percentiles and, per round, the ratio of its median to picojson's: min,
// median and max.
#include <fmt/format.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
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
constexpr int kWarmReads = 50;
constexpr int kRounds = 15;
constexpr int kReadsPerRound = 40;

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

// The text as the game reads it: out of the encrypted master archive.
bool readThroughArchive(fs::path folder, const std::string& text, std::string& read) {
    fs::create_directories(folder / "data");
    const std::string path = (folder / "data" / "json").string();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_int64_t index = zip_file_add(archive, kEntry, source, ZIP_FL_ENC_UTF_8);
    if (index < 0 ||
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                build_settings::kArchivePassword) != 0 ||
        zip_close(archive) != 0)
        return false;
    hz::FileUtils::get().setWritablePath(folder.string());
    read = JsonParse::loadZipJsonFile(kEntry, JsonParse::kMasterArchive);
    return read == text;
}

double nowMicroseconds() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(std::lround(p * double(values.size() - 1))))];
}

struct Side {
    const char* name;
    std::function<bool()> read;  // false when the cards did not come out whole
    std::vector<double> times;   // microseconds a read
    std::vector<double> roundMedians;
};

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / fmt::format("hz_data_bench_{}", ::getpid());
    std::string text;
    if (!readThroughArchive(folder, cardFile(), text)) {
        fmt::print(stderr, "cannot write and read the card archive\n");
        return 1;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    Side sides[] = {
        {"picojson::parse of the text",
         [&] {
             picojson::value value;
             return picojson::parse(value, text).empty() && value.get<picojson::array>().size() == kCards;
         },
         {},
         {}},
        {"our reader, text to rows", [&] { return JsonParse::character_jsonParser(text).size() == kCards; }, {}, {}},
        {"our reader and the 210 records",
         [&] {
             int built = 0;
             for (const auto& [id, row] : JsonParse::character_jsonParser(text))
                 built += CharacterParameter::parseMapData(row) != nullptr;
             hz::AutoreleasePool::drain();
             return built == kCards;
         },
         {},
         {}},
    };
    fmt::print("the same {} bytes of text (read once out of the AES archive, outside the timing) on each side:\n",
               text.size());
    for (Side& side : sides) {
        for (int i = 0; i < kWarmReads; ++i)
            if (!side.read()) {
                fmt::print(stderr, "{}: the cards did not come out whole\n", side.name);
                return 1;
            }
    }
    const std::size_t count = std::size(sides);
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t turn = 0; turn < count; ++turn) {
            Side& side = sides[(turn + std::size_t(round)) % count];  // who goes first turns round
            std::vector<double> times;
            for (int i = 0; i < kReadsPerRound; ++i) {
                const double start = nowMicroseconds();
                side.read();
                times.push_back(nowMicroseconds() - start);
            }
            side.times.insert(side.times.end(), times.begin(), times.end());
            side.roundMedians.push_back(percentile(times, 0.5));
        }
    }
    for (const Side& side : sides)
        fmt::print("  {:<32} us  p10 {:8.1f}  p50 {:8.1f}  p90 {:8.1f}  p99 {:8.1f}  max {:8.1f}\n", side.name,
                   percentile(side.times, 0.1), percentile(side.times, 0.5), percentile(side.times, 0.9),
                   percentile(side.times, 0.99), percentile(side.times, 1));
    for (std::size_t s = 1; s < count; ++s) {
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round)
            ratios.push_back(sides[s].roundMedians[std::size_t(round)] / sides[0].roundMedians[std::size_t(round)]);
        fmt::print("  {} / picojson: min {:.3f}  median {:.3f}  max {:.3f}  (over {} rounds of {} reads)\n",
                   sides[s].name, percentile(ratios, 0), percentile(ratios, 0.5), percentile(ratios, 1), kRounds,
                   kReadsPerRound);
    }
    return 0;
}
