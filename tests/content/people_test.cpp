// The people's pictures, drawn from the runner for the real master data:
// every picture a card names is there at the size the game cuts, with
// something drawn in every cut; every cut lies inside its sheet; every cut-in
// plays its three animations from its sheet; people differ at a glance and
// rarity shows on the card; the pack places the files where the game looks
// and makes the same bytes every time; bad sources are refused by name.
#include <cairo.h>
#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "MasterData.h"
#include "PackPictures.h"
#include "People.h"
#include "animation/KeyframeData.h"

namespace pack {
namespace {
namespace fs = std::filesystem;

using namespace pack::test;

class PeopleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        master = new MasterData(generateMasterData(kContent));
        built = new std::map<std::string, PeopleFile>();
        decoded = new std::map<std::string, std::unique_ptr<Image>>();
        for (PeopleFile& file : buildPeople(kContent, master->files, 0)) (*built)[file.path] = std::move(file);
    }
    static void TearDownTestSuite() {
        delete decoded;
        delete built;
        delete master;
    }

    static const PeopleFile& file(const std::string& path) {
        static const PeopleFile none;
        auto found = built->find(path);
        EXPECT_NE(found, built->end()) << "nothing made for " << path;
        return found == built->end() ? none : found->second;
    }
    // Decoded once: cards share their sheets.
    static const Image& image(const std::string& path) {
        auto found = decoded->find(path);
        if (found == decoded->end()) found = decoded->emplace(path, std::make_unique<Image>(file(path).bytes)).first;
        return *found->second;
    }

    static MasterData* master;
    static std::map<std::string, PeopleFile>* built;
    static std::map<std::string, std::unique_ptr<Image>>* decoded;
};

MasterData* PeopleTest::master = nullptr;
std::map<std::string, PeopleFile>* PeopleTest::built = nullptr;
std::map<std::string, std::unique_ptr<Image>>* PeopleTest::decoded = nullptr;

TEST_F(PeopleTest, EveryPictureACardNamesIsThereWithSomethingInEveryCut) {
    std::vector<int> balloons;
    for (const picojson::value& row : rows(master->files, "json/datas/json_reaction_datas.json"))
        balloons.push_back(integer(row, "serif_img_index"));
    std::map<int, std::string> raceFaces;
    for (const picojson::value& row : rows(master->files, "json/datas/json_character_common_datas.json"))
        raceFaces[integer(row, "id")] = text(row, "rece_icon_name");
    const picojson::array cards = rows(master->files, "json/datas/json_character_datas.json");
    ASSERT_GE(cards.size(), 201u);

    std::set<std::string> shared;  // sheets of a person, looked at once
    for (const picojson::value& card : cards) {
        SCOPED_TRACE("card " + std::to_string(integer(card, "id")));
        if (shared.insert(text(card, "img_name")).second) {
            // The run sheet: four frames across, four rows (so more than 256 high).
            const Image& run = image(text(card, "img_name"));
            ASSERT_TRUE(run.ok());
            EXPECT_EQ(run.width() % 4, 0);
            EXPECT_GT(run.height(), 256);
            EXPECT_EQ(run.height() % 4, 0);
            const int fw = run.width() / 4, fh = run.height() / 4;
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col) EXPECT_GT(run.coverage({col * fw, row * fh, fw, fh}), 0.05);
            // Its reaction twin: the balloons and the face-off picture.
            std::string reactionName = text(card, "img_name");
            reactionName.replace(reactionName.size() - 4, 4, "_reaction.png");
            const Image& reaction = image(reactionName);
            ASSERT_TRUE(reaction.ok());
            for (int cell : balloons) EXPECT_GT(reaction.coverage({64 * cell, 0, 64, 256}), 0.3) << "balloon " << cell;
            ASSERT_TRUE(reaction.holds({768, 0, 256, 256}));
            EXPECT_GT(reaction.coverage({768, 0, 256, 256}), 0.5);
        }
        // The standing picture is the card, opaque to its rounded corners.
        const Image& stand = image(text(card, "stand_img_name"));
        ASSERT_TRUE(stand.ok());
        EXPECT_EQ(stand.width(), 512);
        EXPECT_EQ(stand.height(), 1024);
        EXPECT_GT(stand.coverage({0, 0, 512, 1024}), 0.95);
        // The face icon, 128 x 128, eight to a row.
        const int index = integer(card, "face_img_index");
        const Box face{index % 8 * 128, index / 8 * 128, 128, 128};
        const Image& faces = image(text(card, "face_img_name"));
        ASSERT_TRUE(faces.holds(face));
        EXPECT_GT(faces.coverage(face), 0.8);
        // The home face of the card's person.
        const int n = integer(card, "name_index");
        const Box home{(n - 1) % 8 * 128, (n - 1) / 8 * 128, 128, 128};
        const Image& homes = image(text(card, "face_home_img_name"));
        ASSERT_TRUE(homes.holds(home));
        EXPECT_GT(homes.coverage(home), 0.6);
        // The race face of the person, and the cut-in file.
        const Image& race = image(raceFaces.at(n));
        ASSERT_TRUE(race.holds({0, 0, 160, 128}));
        // Filled where the race shows it, at the screen's edge: the left 118.
        EXPECT_GT(race.coverage({0, 0, 118, 128}), 0.8);
        EXPECT_FALSE(file("spriteAnime/" + text(card, "ktin_img_name") + ".ssbp").bytes.empty());
    }
}

TEST_F(PeopleTest, EveryCutLiesInsideItsSheet) {
    for (const auto& [path, file] : *built) {
        if (file.cuts.empty()) continue;
        const Image picture(file.bytes);
        ASSERT_TRUE(picture.ok()) << path;
        EXPECT_EQ(picture.width(), file.width) << path;
        EXPECT_EQ(picture.height(), file.height) << path;
        for (const Cut& cut : file.cuts)
            EXPECT_TRUE(picture.holds({cut.x, cut.y, cut.width, cut.height})) << path << ": " << cut.name;
    }
}

TEST_F(PeopleTest, CutInsPlayTheirThreeAnimationsFromTheirSheets) {
    int cutIns = 0;
    for (const auto& [path, file] : *built) {
        if (!path.ends_with(".ssbp")) continue;
        ++cutIns;
        const std::string name = fs::path(path).stem().string();
        std::string why;
        std::optional<hz::KeyframeData> data =
            hz::KeyframeData::parse(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size(), why);
        ASSERT_TRUE(data) << path << ": " << why;
        for (const char* suffix : {"_a", "_b", "_c"}) {
            const hz::KeyframeAnimation* animation = data->find(name + suffix);
            ASSERT_NE(animation, nullptr) << path << " has no " << name << suffix;
            EXPECT_GE(animation->duration(), 0.5) << name << suffix;
            EXPECT_LE(animation->duration(), 1.5) << name << suffix;
            for (const hz::KeyframePart& part : animation->parts) {
                const Image& sheet = image(part.image);
                ASSERT_TRUE(sheet.ok()) << part.image;
                for (const hz::KeyframeKey& key : part.keys) {
                    const hz::Rect& c = key.values.cut;
                    EXPECT_TRUE(sheet.holds({int(c.origin.x), int(c.origin.y), int(c.size.width), int(c.size.height)}))
                        << name << suffix << ": " << part.name << " at frame " << key.frame;
                }
            }
        }
    }
    EXPECT_EQ(cutIns, 21);
}

TEST_F(PeopleTest, PeopleDifferAtAGlanceAndRarityShowsOnTheCard) {
    // Any two home faces are far apart: two people who differ only in the
    // shape of their eyes come to under 2, the closest two of ours to 11.
    const Image& homes = image("face/icon_face_h_001.png");
    for (int a = 0; a < 21; ++a) {
        for (int b = a + 1; b < 21; ++b) {
            const Box first{a % 8 * 128, a / 8 * 128, 128, 128}, second{b % 8 * 128, b / 8 * 128, 128, 128};
            EXPECT_GT(homes.difference(first, homes, second), 8.0) << "people " << a + 1 << " and " << b + 1;
        }
    }
    // The frame of a standing picture has the colour of the card's rarity,
    // the same for every person.
    std::map<int, std::uint32_t> frameByRarity;
    for (const picojson::value& card : rows(master->files, "json/datas/json_character_datas.json")) {
        const Image& stand = image(text(card, "stand_img_name"));
        const std::uint32_t frame = stand.pixel(10, 512);
        auto [at, fresh] = frameByRarity.emplace(integer(card, "rare"), frame);
        EXPECT_EQ(at->second, frame) << "card " << integer(card, "id");
    }
    ASSERT_EQ(frameByRarity.size(), 5u);
    for (auto a = frameByRarity.begin(); a != frameByRarity.end(); ++a)
        for (auto b = std::next(a); b != frameByRarity.end(); ++b)
            EXPECT_NE(a->second, b->second) << "rarities " << a->first << " and " << b->first;
}

TEST_F(PeopleTest, ThePackPlacesTheSameBytesWhereTheGameLooks) {
    std::map<std::string, std::string> outputs;
    std::map<std::string, ArchiveEntries> archives;
    archives["json"] = master->files;
    std::vector<std::string> faults;
    packPeople(kContent, 3, outputs, archives, faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    for (const auto& [path, file] : *built) {
        const std::size_t slash = path.find('/');
        if (path.ends_with(".ssbp")) {
            EXPECT_EQ(outputs["package/" + path], file.bytes) << path;
        } else {
            const std::string archive = path.substr(0, slash);
            EXPECT_EQ(outputs["unpacked/" + archive + "/" + path], file.bytes) << path;
            EXPECT_EQ(archives[archive][path], file.bytes) << path;
        }
    }
    EXPECT_TRUE(outputs.contains("unpacked/contact/ch_01_run.png"));
}

// A copy of the people's sources with one change, and the master data.
class BadSourceTest : public BadSources {
protected:
    BadSourceTest() : BadSources("people", {"runner.svg", "people.json"}) {}
};

TEST_F(BadSourceTest, IsRefusedNamingTheFileAndTheEntry) {
    static const MasterData data = generateMasterData(kContent);
    const Case cases[] = {
        {"people.json",
         R"("id": 5, "hair": "tails")",
         R"("id": 5, "hair": "mohawk")",
         {"people.json", "people[4]", "\"hair\"", "hair-mohawk"}},
        {"people.json",
         R"("skin": "#ffe0c2")",
         R"("skin": "pink")",
         {"people.json", "people[0]", "\"skin\"", "colour"}},
        {"people.json",
         R"({"pose": "hop", "face": "joy"})",
         R"({"pose": "dab", "face": "joy"})",
         {"people.json", "cards[5]", "\"pose\""}},
        {"people.json", R"("id": 21, "hair")", R"("id": 22, "hair")", {"people.json", "no look for person 21"}},
        {"runner.svg", R"(<g id="head">)", R"(<g id="head">></g>)", {"runner.svg", "does not parse"}},
        {"runner.svg", R"(data-role="kit-shade")", R"(data-role="kit-dark")", {"runner.svg", "kit-shade"}},
        {"runner.svg", R"(<g id="torso">)", R"(<g id="shirt">)", {"runner.svg", "no part \"torso\""}},
    };
    expectRefused(cases, [&](const fs::path& content) { buildPeople(content, data.files, 2); });
}

}  // namespace
}  // namespace pack
