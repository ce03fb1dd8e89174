// A writable folder of its own for each test, a clock that stands still, the
// player's records emptied, and a hand-written master-data archive made with
// the build's password when a test asks for one.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "BuildSettings.h"
#include "core/Clock.h"
#include "core/MissingAssets.h"
#include "core/Object.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "files/KeyValueStore.h"

namespace data_test {
namespace fs = std::filesystem;

// 2023-11-14 22:13:20 UTC.
inline constexpr double kNow = 1700000000;

// A card row of the master file, with the keys every card has.
inline std::string cardRow(int id, int rare = 3, int suitable = 0, int stamina = 300) {
    // The doubled braces are fmt's escape for the literal braces of the JSON. name_index runs from
    // 1 to 21 and starts again: id 21 gives 20 % 21 + 1 = 21, id 22 gives 1.
    return fmt::format(
        R"({{"id":{0},"name_index":{1},"img_name":"ch/ch_{0:04}.png","stand_img_name":"st/st_{0:04}.png",)"
        R"("face_img_name":"face/face.png","face_img_index":{0},"face_home_img_name":"face/home.png",)"
        R"("ktin_img_name":"ktin_{0}","school_index":1,"rare":{2},"cost":7.9,"suitable_no":{3},)"
        R"("ace_skil_index":0,"skil_index":{0},"stamina":{4},"sprint":200,"climber":180,"spirit":150,)"
        R"("acceleration":1.5,"deceleration":0.1,"sp_stamina_dec_travel":3,"sp_stamina_dec_acc":5,)"
        R"("cl_stamina_dec_travel":4,"cl_stamina_dec_acc":6,"stamina_recovery":2,"home_serif_json":"serif_{0}.json"}})",
        id, (id - 1) % 21 + 1, rare, suitable, stamina);
}

inline std::string itemRow(int id, const std::string& name = "item") {
    return fmt::format(
        R"({{"id":{},"name":"{}","explanation":"e","img_name":"item/items.png","src_x":0,"src_y":64,"src_w":64,)"
        R"("src_h":64,"item_efficacy_type":3,"item_target_type":0,"value":1}})",
        id, name);
}

// The course before is id - 1, so course 1 names 0. The extra text lands right behind the value
// 1.25, so further keys have to start with a comma. No text is escaped here or in itemRow.
inline std::string courseRow(int id, int group = 1, const std::string& start = "", const std::string& extra = "") {
    return fmt::format(
        R"({{"id":{0},"name":"大会{0}","stage_map_name":"map_{0}.json","stage_objs_name":"objs_{0}.json",)"
        R"("stage_rival_name":"rival_{0}.json","road_distance":12345.9,"middle_result":6000,"temperature":20,)"
        R"("hidden":1,"pos_x":100.5,"pos_y":200.25,"before_stage_index":{1},"group_index":{2},)"
        R"("start_time":"{3}","end_time":"","reward_name":"reward","drop_album_json":"albums_{0}.json",)"
        R"("exp_modulus":1.25{4}}})",
        id, id - 1, group, start, extra);
}

// Joins rows into the text of a master file.
inline std::string array(std::initializer_list<std::string> rows) {
    std::string text = "[";
    // A size above 1 means something follows the opening bracket, so the first row gets no comma.
    // With no rows the result is an empty array.
    for (const std::string& row : rows) text += (text.size() > 1 ? "," : "") + row;
    return text + "]";
}

// Lets go of the records a test made.
class PoolFixture : public ::testing::Test {
protected:
    void TearDown() override { hz::AutoreleasePool::drain(); }
};

// File access, key-value store, Global and clock source are shared by the whole process, so both
// SetUp and TearDown bring them back to a known state. A derived fixture that overrides either has
// to call it.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name keep tests that run at the same time apart; what an
        // earlier run left under the same name is removed below.
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_data_{}_{}_{}", ::getpid(), test->test_suite_name(), test->name());
        fs::remove_all(root);
        writable = root / "writable";
        fs::create_directories(writable);
        hz::FileUtils& files = hz::FileUtils::get();
        files.setPackagePath((root / "package").string());
        files.setWritablePath(writable.string());
        files.setSearchPaths({writable.string()});
        hz::KeyValueStore::get().reset();
        hz::MissingAssets::clear();
        clock.install();
        // With no files at all, a load empties every block.
        global().localLoad_all_user_data();
        global().setStageBringSthItem({});
    }

    void TearDown() override {
        // The order matters: a load while the files still exist would bring the test's records
        // back, and the pool is drained after the load has let go of them.
        fs::remove_all(root);
        global().localLoad_all_user_data();  // with no files: lets go of this test's records
        global().setStageBringSthItem({});
        hz::AutoreleasePool::drain();
        // The clock is a member of the fixture and is destroyed soon after this, so the source
        // must not outlive it.
        hz::Clock::setSource({});
        hz::KeyValueStore::get().reset();
    }

    static Global& global() { return *Global::getInstance(); }
    static UserParameter& user() { return *Global::getInstance()->getUserParam(); }

    // The master-data archive "data/json", every entry AES-256 encrypted.
    void writeArchive(const std::map<std::string, std::string>& entries,
                      const char* password = build_settings::kArchivePassword) {
        // An ASSERT that fails here leaves this function but not the test that called it, so a
        // test that needs the archive has to check for a fatal failure itself.
        fs::create_directories(writable / "data");
        const std::string path = (writable / "data" / "json").string();
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, text] : entries) {
            // libzip keeps a pointer to the text and makes no copy, so the entries have to live
            // until zip_close, which reads and writes them.
            zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
            zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
        hz::FileUtils::get().purgeCachedEntries();
    }

    // A file that cannot be opened gives an empty text, just like an empty file; exists tells the
    // two apart.
    std::string readRaw(const std::string& name) const {
        std::ifstream in(writable / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Replaces the whole file. The unnamed stream closes at the end of the statement, so the bytes
    // can be read back at once. A missing folder is not created.
    void writeRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream(writable / name, std::ios::binary) << bytes;
    }
    bool exists(const std::string& name) const { return fs::exists(writable / name); }

    fs::path root;
    fs::path writable;
    hz::ManualClock clock{kNow};
};

}  // namespace data_test
