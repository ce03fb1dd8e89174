// The road pictures, drawn for the real master data and placed by the pack
// step: every road, side and foreground name of the background tables is in
// its archive at its size; every picture tiles top to bottom; a theme's flat,
// climb and goal area tell apart; the foreground leaves most of its columns
// clear; bad theme sources are refused by name.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <picojson.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "MasterData.h"
#include "PackPictures.h"
#include "Stage.h"

namespace pack {
namespace {
namespace fs = std::filesystem;

using namespace pack::test;

class StageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        master = new MasterData(generateMasterData(kContent));
        outputs = new std::map<std::string, std::string>();
        archives = new std::map<std::string, ArchiveEntries>();
        (*archives)["json"] = master->files;
        std::vector<std::string> faults;
        packStage(kContent, 0, *outputs, *archives, faults);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
    static void TearDownTestSuite() {
        delete archives;
        delete outputs;
        delete master;
    }

    // The picture the game asks for as `path`, from the archive of its folder.
    static std::unique_ptr<Image> image(const std::string& path) {
        const std::string archive = path.substr(0, path.find('/'));
        auto entries = archives->find(archive);
        if (entries == archives->end() || !entries->second.contains(path)) {
            ADD_FAILURE() << "no " << path << " in the archive " << archive;
            return nullptr;
        }
        auto picture = std::make_unique<Image>(entries->second.at(path));
        EXPECT_TRUE(picture->ok()) << path;
        return picture;
    }

    // The names of one background table, by row id.
    static std::map<int, std::string> names(const char* table) {
        std::map<int, std::string> found;
        for (const picojson::value& row : rows(master->files, fmt::format("json/names/json_bg_{}_names.json", table)))
            found[integer(row, "id")] = text(row, "name");
        return found;
    }

    // The share of the pixels of the top row that differ from those of the
    // bottom row by more than a softened edge would.
    static double seam(const Image& picture) {
        int apart = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t top = picture.pixel(x, 0), bottom = picture.pixel(x, picture.height() - 1);
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int((top >> shift) & 0xff) - int((bottom >> shift) & 0xff)) > 32) {
                    ++apart;
                    break;
                }
            }
        }
        return double(apart) / picture.width();
    }

    static MasterData* master;
    static std::map<std::string, std::string>* outputs;
    static std::map<std::string, ArchiveEntries>* archives;
};

MasterData* StageTest::master = nullptr;
std::map<std::string, std::string>* StageTest::outputs = nullptr;
std::map<std::string, ArchiveEntries>* StageTest::archives = nullptr;

TEST_F(StageTest, EveryBackgroundNameIsItsPictureAtItsSizeAndTiles) {
    const std::map<int, std::string> roads = names("road");
    ASSERT_FALSE(roads.empty());
    for (const auto& [id, path] : roads) {
        SCOPED_TRACE(path);
        const std::unique_ptr<Image> road = image(path);
        ASSERT_TRUE(road);
        EXPECT_EQ(road->width(), 512);
        EXPECT_EQ(road->height(), 512);
        EXPECT_GT(road->coverage({0, 0, 512, 512}), 0.999);  // nothing behind shows through
        EXPECT_LT(seam(*road), 0.02);
        EXPECT_TRUE(outputs->contains("unpacked/" + path.substr(0, path.find('/')) + "/" + path));
    }
    for (const char* table : {"side", "layer"}) {
        const std::map<int, std::string> strips = names(table);
        ASSERT_FALSE(strips.empty()) << table;
        for (const auto& [id, path] : strips) {
            SCOPED_TRACE(path);
            const std::unique_ptr<Image> strip = image(path);
            ASSERT_TRUE(strip);
            EXPECT_GE(strip->width(), 256);
            EXPECT_GE(strip->height(), 512);
            EXPECT_LT(seam(*strip), 0.02);
            for (const Box& column : {Box{0, 0, 128, 512}, Box{128, 0, 128, 512}}) {
                const double covered = strip->coverage(column);
                // Behind the runners the columns are solid; in front, mostly clear.
                if (std::string(table) == "side") {
                    EXPECT_GT(covered, 0.999);
                } else {
                    EXPECT_GT(covered, 0.02);
                    EXPECT_LT(covered, 0.5);
                }
            }
        }
    }
}

TEST_F(StageTest, FlatClimbAndGoalAreaOfEachThemeTellApart) {
    // A theme's three pieces share kerbs and texture; what tells them apart
    // (darker steps and chevrons, checkers) comes to 12 or more.
    const std::map<int, std::string> roads = names("road");
    for (const auto& [id, path] : roads) {
        if (!path.ends_with("_flat.png")) continue;
        const std::string stem = path.substr(0, path.size() - std::string("flat.png").size());
        const std::unique_ptr<Image> flat = image(path), climb = image(stem + "climb.png"),
                                     goal = image(stem + "goal.png");
        ASSERT_TRUE(flat && climb && goal) << path;
        const Box all{0, 0, 512, 512};
        EXPECT_GT(flat->difference(all, *climb, all, 2), 12.0) << path;
        EXPECT_GT(flat->difference(all, *goal, all, 2), 12.0) << path;
        EXPECT_GT(climb->difference(all, *goal, all, 2), 12.0) << path;
    }
}

TEST_F(StageTest, ANameTheDataGivesThatNoThemeDrawsIsRefused) {
    MasterFiles files = master->files;
    std::string& table = files.at("json/names/json_bg_side_names.json");
    table.insert(table.find('{'), R"({"id": 99, "name": "stage/bg_side_99.png"},)");
    try {
        buildStage(kContent, files, 2);
        ADD_FAILURE() << "a side picture nobody draws was taken";
    } catch (const PackError& error) {
        EXPECT_NE(std::string(error.what()).find("json_bg_side_names.json"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("bg_side_99"), std::string::npos) << error.what();
    }
}

// A copy of the stage sources with one change, beside the real data.
class BadThemeTest : public BadSources {
protected:
    BadThemeTest() : BadSources("stage", {"pieces.svg", "themes.json"}, {"data", "sheets"}) {}
};

TEST_F(BadThemeTest, IsRefusedNamingTheFileAndTheEntry) {
    static const MasterData data = generateMasterData(kContent);
    const Case cases[] = {
        {"themes.json", R"({"piece": "house")", R"({"piece": "hose")", {"themes.json", "themes[0].side", "hose"}},
        {"themes.json",
         R"("piece": "pavement", "every": 32)",
         R"("piece": "pavement", "every": 30)",
         {"themes.json", "\"every\"", "512"}},
        {"themes.json",
         R"("surface": "#ddd3c2")",
         R"("surface": "grey")",
         {"themes.json", "themes[0].road", "surface"}},
        {"themes.json", R"("on": ["flat"])", R"("on": ["flats"])", {"themes.json", "\"on\"", "flats"}},
        {"themes.json", R"("id": 8,)", R"("id": 9,)", {"themes.json", "theme"}},
        {"themes.json", R"("columns": "left")", R"("columns": "middle")", {"themes.json", "\"columns\""}},
        {"pieces.svg", R"(id="climb-chevron")", R"(id="climb-arrow")", {"pieces.svg", "climb-chevron"}},
        {"pieces.svg", R"(<g id="house">)", R"(<g id="house">></g>)", {"pieces.svg", "does not parse"}},
    };
    expectRefused(cases, [&](const fs::path& content) { buildStage(content, data.files, 2); });
}

}  // namespace
}  // namespace pack
