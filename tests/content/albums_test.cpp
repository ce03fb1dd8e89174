// The album and item pictures, drawn for the real master data and placed by
// the pack step: every album and item row finds its picture in its archive
// with something drawn in its rectangle, and so does every album's list
// icon; the bonus pictures are where the race cuts them; no two albums, and
// no two notebooks, look alike; bad scene sources are refused by name.
#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "Albums.h"
#include "MasterData.h"
#include "PackPictures.h"

namespace pack {
namespace {
namespace fs = std::filesystem;

using namespace pack::test;

// The pack step run once on the real sources; pictures are looked up as the
// game names them, in the archive of their folder.
class AlbumsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        master = new MasterData(generateMasterData(kContent));
        outputs = new std::map<std::string, std::string>();
        archives = new std::map<std::string, ArchiveEntries>();
        decoded = new std::map<std::string, std::unique_ptr<Image>>();
        (*archives)["json"] = master->files;
        std::vector<std::string> faults;
        packAlbums(kContent, 0, *outputs, *archives, faults);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
    static void TearDownTestSuite() {
        delete decoded;
        delete archives;
        delete outputs;
        delete master;
    }

    // The picture the game asks for as `path`, from its archive; the same
    // bytes as the unpacked file.
    static const Image* image(const std::string& path) {
        auto found = decoded->find(path);
        if (found != decoded->end()) return found->second.get();
        const std::string archive = path.substr(0, path.find('/'));
        auto entries = archives->find(archive);
        if (entries == archives->end() || !entries->second.contains(path)) {
            ADD_FAILURE() << "no " << path << " in the archive " << archive;
            return nullptr;
        }
        const std::string& bytes = entries->second.at(path);
        EXPECT_EQ(outputs->at("unpacked/" + archive + "/" + path), bytes) << path;
        auto picture = std::make_unique<Image>(bytes);
        EXPECT_TRUE(picture->ok()) << path;
        return decoded->emplace(path, std::move(picture)).first->second.get();
    }

    static MasterData* master;
    static std::map<std::string, std::string>* outputs;
    static std::map<std::string, ArchiveEntries>* archives;
    static std::map<std::string, std::unique_ptr<Image>>* decoded;
};

MasterData* AlbumsTest::master = nullptr;
std::map<std::string, std::string>* AlbumsTest::outputs = nullptr;
std::map<std::string, ArchiveEntries>* AlbumsTest::archives = nullptr;
std::map<std::string, std::unique_ptr<Image>>* AlbumsTest::decoded = nullptr;

TEST_F(AlbumsTest, EveryAlbumAndItemRowFindsItsPictureDrawnInsideItsRectangle) {
    const picojson::array albums = rows(master->files, "json/datas/json_bond_album_datas.json");
    ASSERT_FALSE(albums.empty());
    for (const picojson::value& album : albums) {
        const int id = integer(album, "id");
        SCOPED_TRACE("album " + std::to_string(id));
        const Image* picture = image(text(album, "fileName"));
        ASSERT_TRUE(picture);
        const Box cut = rectangle(album);
        ASSERT_TRUE(picture->holds(cut));
        EXPECT_GT(picture->coverage(cut), 0.99);  // a scene, edge to edge
        // The list finds its icon by the album's id.
        const Image* icons = image(fmt::format("album/icon_album_{:03}.png", (id - 1) / 45 + 1));
        ASSERT_TRUE(icons);
        EXPECT_EQ(icons->width(), 1000);
        EXPECT_EQ(icons->height(), 1008);
        EXPECT_GT(icons->coverage({(id - 1) % 5 * 200, (id - 1) % 45 / 5 * 112, 200, 112}), 0.95);
    }
    const picojson::array items = rows(master->files, "json/datas/json_item_datas.json");
    ASSERT_FALSE(items.empty());
    for (const picojson::value& item : items) {
        SCOPED_TRACE("item " + std::to_string(integer(item, "id")));
        const Image* picture = image(text(item, "img_name"));
        ASSERT_TRUE(picture);
        const Box cut = rectangle(item);
        ASSERT_TRUE(picture->holds(cut));
        EXPECT_GT(picture->coverage(cut), 0.25);
    }
    // The race cuts the black-many bonus pictures from fixed places, and
    // loads one more picture that it never cuts.
    const Image* bonus = image("album/album_00_001.png");
    ASSERT_TRUE(bonus);
    for (const Box& cut : {Box{464, 256, 456, 256}, Box{0, 512, 456, 256}, Box{464, 512, 456, 256}}) {
        ASSERT_TRUE(bonus->holds(cut));
        EXPECT_GT(bonus->coverage(cut), 0.99);
    }
    const Image* preloaded = image("album/album_01_001.png");
    ASSERT_TRUE(preloaded);
    EXPECT_GT(preloaded->coverage({0, 0, preloaded->width(), preloaded->height()}), 0.3);
    EXPECT_TRUE(outputs->contains("unpacked/contact/bond_001.png"));
}

TEST_F(AlbumsTest, NoTwoAlbumsAndNoTwoNotebooksLookAlike) {
    // Two albums of one scene with different people come to 8 or more, the
    // same picture twice to 0; two notebooks of one school, to 3.5 or more.
    const picojson::array albums = rows(master->files, "json/datas/json_bond_album_datas.json");
    for (std::size_t a = 0; a < albums.size(); ++a) {
        const Image* first = image(text(albums[a], "fileName"));
        ASSERT_TRUE(first);
        for (std::size_t b = a + 1; b < albums.size(); ++b) {
            const Image* second = image(text(albums[b], "fileName"));
            ASSERT_TRUE(second);
            EXPECT_GT(first->difference(rectangle(albums[a]), *second, rectangle(albums[b]), 4), 4.0)
                << "albums " << integer(albums[a], "id") << " and " << integer(albums[b], "id");
        }
    }
    std::vector<picojson::value> notebooks;
    for (const picojson::value& item : rows(master->files, "json/datas/json_item_datas.json"))
        if (integer(item, "item_target_type") == 1) notebooks.push_back(item);
    ASSERT_GE(notebooks.size(), 2u);
    for (std::size_t a = 0; a < notebooks.size(); ++a) {
        for (std::size_t b = a + 1; b < notebooks.size(); ++b) {
            const Image* first = image(text(notebooks[a], "img_name"));
            const Image* second = image(text(notebooks[b], "img_name"));
            ASSERT_TRUE(first && second);
            EXPECT_GT(first->difference(rectangle(notebooks[a]), *second, rectangle(notebooks[b]), 1), 2.0)
                << "items " << integer(notebooks[a], "id") << " and " << integer(notebooks[b], "id");
        }
    }
}

// A copy of the album sources with one change, beside the real people and data.
class BadSceneTest : public BadSources {
protected:
    BadSceneTest() : BadSources("albums", {"props.svg", "scenes.json"}, {"people", "data", "sheets"}) {}
};

TEST_F(BadSceneTest, IsRefusedNamingTheFileAndTheEntry) {
    static const MasterData data = generateMasterData(kContent);
    const Case cases[] = {
        {"scenes.json",
         R"("pieces": ["sky-day", "land-road", "arch-start"])",
         R"("pieces": ["sky-day", "land-moon", "arch-start"])",
         {"scenes.json", "scenes[0]", "\"pieces\"", "land-moon", "props.svg"}},
        {"scenes.json",
         R"({"part": "spark-rival")",
         R"({"part": "spark-rivals")",
         {"scenes.json", "scenes[0].front[0]", "\"part\"", "spark-rivals"}},
        {"scenes.json",
         R"("poses": ["point"], "faces": ["dare"]})",
         R"("poses": ["moonwalk"], "faces": ["dare"]})",
         {"scenes.json", "scenes[0].people[0]", "\"poses\"", "moonwalk"}},
        {"scenes.json", R"("school": "school")", R"("school": "schol")", {"scenes.json", "\"school\"", "schol"}},
        {"scenes.json", R"({"person": 9, "x": 140)", R"({"person": 99, "x": 140)", {"scenes.json", "99"}},
        {"props.svg", R"(<g id="cloud">)", R"(<g id="cloud">></g>)", {"props.svg", "does not parse"}},
    };
    expectRefused(cases, [&](const fs::path& content) { buildAlbums(content, data.files, 2); });
}

}  // namespace
}  // namespace pack
