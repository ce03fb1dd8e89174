// The master data the content pack ships reads through the game's own readers
// with every row kept. Skipped when the content has not been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/master/JsonParse.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using hz::test::readFile;

// Starts from the package that HZ_TEST_CONTENT names: for /a/out/pack the result is
// /a/out/unpacked/json/json. An unset or empty variable gives an empty path, which the test below
// takes as content not built.
fs::path shippedJsonFolder() {
    const char* package = std::getenv("HZ_TEST_CONTENT");
    if (!package || !*package) return {};
    return fs::path(package).parent_path() / "unpacked" / "json" / "json";
}

TEST(ShippedMasterData, EveryFileReadsWithAllItsRows) {
    fs::path folder = shippedJsonFolder();
    if (folder.empty() || !fs::exists(folder / "datas")) GTEST_SKIP() << "the content is not built";

    struct Case {
        const char* file;
        std::function<RowTable(const std::string&)> read;
        // Compared exactly, so a dropped row and an extra one both fail; the numbers have to
        // change whenever the shipped content gains or loses rows.
        std::size_t rows;
    } cases[] = {
        {"datas/json_character_datas.json", JsonParse::character_jsonParser, 210},
        {"datas/json_character_common_datas.json", JsonParse::character_common_jsonParser, 21},
        {"datas/json_stage_datas.json", JsonParse::stageData_jsonParser, 32},
        {"datas/json_item_datas.json", JsonParse::item_jsonParser, 23},
        {"datas/json_bond_album_datas.json", JsonParse::bondAlbum_jsonParser, 62},
        {"datas/json_mission_datas.json", JsonParse::mission_jsonParser, 69},
        {"datas/json_gatsha_datas.json", JsonParse::gatsha_jsonParser, 3},
        {"names/json_school_names.json", JsonParse::schoolNames_jsonParser, 3},
    };
    for (const Case& c : cases) {
        std::string text = readFile(folder / c.file);
        // An empty text ends the whole test, so files further down the table go unread; a wrong
        // row count only records a failure and lets the loop go on.
        ASSERT_FALSE(text.empty()) << c.file;
        EXPECT_EQ(c.read(text).size(), c.rows) << c.file;
    }
}

}  // namespace
