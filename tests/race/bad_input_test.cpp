// Bad data never stops or freezes a race: with master rows missing or out of
// range, cards without skills, an empty rival table, missing pictures or
// cut-ins, the real race either runs past its count-down (and a skill fired
// by a tap does not hold it for ever) or says why and goes home.
#include <gtest/gtest.h>
#include <picojson.h>
#include <zip.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>

#include "BuildSettings.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scenes/StartupFixture.h"
#include "scenes/home/HomeScene.h"

namespace {

using startup_test::StartupFixture;
using Rows = picojson::array;

// These are entry names inside the master-data archive, not paths on disk. They double as keys
// into `master`, where spoilTable looks them up with at(), so a name the archive lacks throws.
constexpr const char* kCards = "json/datas/json_character_datas.json";
constexpr const char* kSkills = "json/datas/json_skil_datas.json";
constexpr const char* kAceSkills = "json/datas/json_ace_skil_datas.json";
constexpr const char* kObjectKinds = "json/datas/json_stage_obj_datas.json";
constexpr const char* kItems = "json/datas/json_item_datas.json";

// Sets `key` of `row` to `value`, keeping the field's kind (text or number).
void setField(picojson::value& row, const std::string& key, const std::string& value) {
    picojson::object& fields = row.get<picojson::object>();
    // A numeric field stays numeric: "999" becomes 999, while a text field, or one the row lacks,
    // gets the string. Only text that reads as a number may be given for a numeric field, since
    // std::stod throws otherwise.
    if (fields.count(key) && fields[key].is<double>())
        fields[key] = picojson::value(std::stod(value));
    else
        fields[key] = picojson::value(value);
}

// Holds the master data in memory as text, from which a spoiled archive is rewritten. Members are
// public because the cases' lambdas and the free helpers below call them from outside.
class BadInputTest : public StartupFixture {
public:
    void SetUp() override {
        StartupFixture::SetUp();
        if (!prepared) return;
        installScreenArchives();
        readMaster();
        // The player is loaded before a case's spoil runs: some cases change the party in memory,
        // and a load after them would undo it.
        Global::getInstance()->loadUserData();
    }

    std::string archivePath() const { return (writable / "data" / "json").string(); }

    // Every entry of the master-data archive, as served.
    void readMaster() {
        int error = 0;
        zip_t* archive = zip_open(archivePath().c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(archive, nullptr);
        // zip_get_name returns memory owned by the archive, so the names are copied before the
        // close. The contents are then read through FileUtils, which is given the path and not
        // this handle.
        std::vector<std::string> names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names.emplace_back(zip_get_name(archive, zip_uint64_t(i), 0));
        zip_close(archive);
        for (const std::string& name : names) {
            auto bytes = hz::FileUtils::get().getFileDataFromZip(archivePath(), name, nullptr);
            ASSERT_TRUE(bytes.has_value()) << name;
            master[name] = std::string(bytes->begin(), bytes->end());
        }
    }

    // Rewrites entry `name` (a JSON array of rows) through `spoil`, and the archive with it.
    void spoilTable(const std::string& name, const std::function<void(Rows&)>& spoil) {
        picojson::value table;
        ASSERT_TRUE(picojson::parse(table, master.at(name)).empty()) << name;
        spoil(table.get<Rows>());
        // The spoiled text replaces the old one, so spoils add up: when a case empties both skill
        // tables, the second rewrite still has the first one empty.
        master[name] = table.serialize();
        writeMaster();
    }

    // Builds the archive anew from the whole of `master`, since truncating drops what the file
    // held. An entry missing from the map would be missing from the game's data too.
    void writeMaster() {
        int error = 0;
        zip_t* archive = zip_open(archivePath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, text] : master) {
            // With 0 as the last argument libzip neither copies nor frees the buffer, and it reads
            // it only at zip_close. The loop's binding must therefore stay a reference into
            // `master`: a copy made for each pass would be gone by then.
            zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
            zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            ASSERT_EQ(
                zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, build_settings::kArchivePassword),
                0);
        }
        ASSERT_EQ(zip_close(archive), 0);
        // Done after the close, once the new file is in place, so that the next read takes the
        // spoiled table and not an entry cached from the old archive.
        hz::FileUtils::get().purgeCachedEntries();
    }

    StageInfo* courseOne() {
        RowTable rows = JsonParse::stageData_jsonParser(
            JsonParse::loadZipJsonFile("json/datas/json_stage_datas.json", JsonParse::kMasterArchive));
        return StageInfo::parseMapData(rows.at(1));
    }

    static bool showsText(const std::string& text) {
        bool found = false;
        if (hz::Scene* scene = hz::Director::get().getRunningScene())
            scene->walkInDrawingOrder([&](hz::Node& node, int) {
                hz::Node::Description d;
                node.describe(d);
                found = found || (node.isVisibleInTree() && d.text.find(text) != std::string::npos);
            });
        return found;
    }

    // createScene takes no argument: the course is handed over through the progress record left in
    // Global, which is put in place first. Call this after the spoil, since courseOne reads the
    // archive at each call.
    void startRace() {
        StageInfo* stage = courseOne();
        UserStageInfo* progress = UserStageInfo::create();
        progress->setStageIndex(1);
        progress->setStageInfo(stage);
        Global::getInstance()->getStageBringSthItem()->userStageInfo = progress;
        runScene(TestRun::createScene());
    }

    // The race is set up, counts down and runs; a skill fired by a tap on
    // the lead's face plays (or cannot) and the race goes on.
    void expectRaces() {
        ASSERT_TRUE(pumpUntil([] { return TestRun::running() && TestRun::running()->isSetUp(); }, 900))
            << "the race is set up";
        StageManager* stage = StageManager::getInstance();
        stepSeconds(11);
        ASSERT_FALSE(stage->isInterval()) << "the count-down ended";
        stepSeconds(2);
        const int running = stage->getDistance();
        EXPECT_GT(running, 0);
        Character* lead = CharacterManager::getInstance()->getPlayer();
        ASSERT_NE(lead, nullptr);
        // A lead left without a skill has nothing to fire; the tap is then skipped and only the
        // running is checked.
        if (SkilObject* skill = lead->getSkil()) {
            skill->addSkilActivationTimer(1000000);
            tap(302, 105.5f);
        }
        stepSeconds(8);
        EXPECT_GT(stage->getDistance(), running + 100) << "the race was not held for ever";
        EXPECT_FALSE(stage->isGoal()) << "nor run at a speed the data cannot give";
        EXPECT_NE(TestRun::running(), nullptr);
    }

    void expectGoesHome() {
        ASSERT_TRUE(pumpUntil([] { return TestRun::running() != nullptr; }, 10));
        ASSERT_TRUE(pumpUntil([&] { return showsText("ホームに戻ります"); }, 60)) << "the notice says why";
        EXPECT_FALSE(TestRun::running()->isSetUp());
        stepFrames(30);  // the notice opens
        tap(160, 284 - 60);
        ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }, 120)) << "home";
        // A refused race must not leave its StageManager behind for the next race to find.
        EXPECT_EQ(StageManager::peekInstance(), nullptr);
    }

    std::map<std::string, std::string> master;
};

// `races` chooses which of the two outcomes is checked; `spoil` runs after SetUp and before the
// race starts.
struct Case {
    const char* what;
    bool races;
    std::function<void(BadInputTest&)> spoil;
};

void eachRow(BadInputTest& test, const std::string& table, const std::function<void(picojson::value&)>& change);

class BadInputCases : public BadInputTest, public ::testing::WithParamInterface<int> {};

const std::vector<Case>& cases();

TEST_P(BadInputCases, TheRaceRunsOrSaysWhyAndGoesHome) {
    if (!prepared) return;
    const Case& c = cases()[std::size_t(GetParam())];
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.spoil(*this));
    startRace();
    if (c.races)
        expectRaces();
    else
        expectGoesHome();
}

void eachRow(BadInputTest& test, const std::string& table, const std::function<void(picojson::value&)>& change) {
    test.spoilTable(table, [&](Rows& rows) {
        for (picojson::value& row : rows) change(row);
    });
}

// The pointer to member picks the object table or the rival table; either name comes from course
// one, the course startRace runs.
std::string courseTable(BadInputTest& test, std::string (StageInfo::*name)() const) {
    return "json/stages/" + (test.courseOne()->*name)();
}

// The table is a local static, built at the first call. The suite's instantiation below needs its
// size during static initialisation, and the test keeps a reference into it, so it must neither
// depend on the order of globals nor be rebuilt.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"no card has a skill or an ace skill", true,
         [](BadInputTest& t) {
             eachRow(t, kCards, [](picojson::value& row) {
                 setField(row, "skil_index", "0");
                 setField(row, "ace_skil_index", "0");
             });
         }},
        {"the skill tables are empty", true,
         [](BadInputTest& t) {
             // The rows go but the entry stays, as an empty array, while the cards still name
             // their skills by index.
             t.spoilTable(kSkills, [](Rows& rows) { rows.clear(); });
             t.spoilTable(kAceSkills, [](Rows& rows) { rows.clear(); });
         }},
        {"skill values out of range", true,
         [](BadInputTest& t) {
             eachRow(t, kSkills, [](picojson::value& row) {
                 setField(row, "motion_time", "-5");
                 setField(row, "value", "1e30");
                 setField(row, "efficacy_range", "999");
                 setField(row, "necessary_distance", "-1");
             });
         }},
        {"party levels out of range", true,
         [](BadInputTest&) {
             for (const auto& owned : Global::getInstance()->getUserParam()->getPartyUserCharacters()) {
                 owned->setChLevel(100000);
                 owned->setSkilLevel(-3);
             }
         }},
        {"the lead's card has no master row", true,
         [](BadInputTest&) {
             // Only the first member loses its row, so the others can still race; the next case
             // takes the row from the whole party and expects the way home.
             Global::getInstance()->getUserParam()->getPartyUserCharacters().front()->setChID(987654);
         }},
        {"no card of the party has a master row", false,
         [](BadInputTest&) {
             for (const auto& owned : Global::getInstance()->getUserParam()->getPartyUserCharacters())
                 owned->setChID(987654);
         }},
        {"the pictures and cut-ins of the cards are missing", true,
         [](BadInputTest& t) {
             eachRow(t, kCards, [](picojson::value& row) {
                 setField(row, "img_name", "chara/none_such.png");
                 setField(row, "face_img_name", "chara/none_such_face.png");
                 setField(row, "ktin_img_name", "none_such_cut_in");
             });
         }},
        {"the object kinds name missing pictures", true,
         [](BadInputTest& t) {
             eachRow(t, kObjectKinds, [](picojson::value& row) { setField(row, "name", "system/none_such.png"); });
         }},
        {"placed objects name kinds that do not exist", true,
         [](BadInputTest& t) {
             eachRow(t, courseTable(t, &StageInfo::getStageObjectTableName),
                     [](picojson::value& row) { setField(row, "item_index", "999"); });
         }},
        {"rivals name cards that do not exist", true,
         [](BadInputTest& t) {
             // The rows remain and only their cards are unknown, so a race is expected; with no
             // rows at all, in the next case, it is not.
             eachRow(t, courseTable(t, &StageInfo::getStageRivalTableName),
                     [](picojson::value& row) { setField(row, "character_index", "987654"); });
         }},
        {"the rival table is empty", false,
         [](BadInputTest& t) {
             t.spoilTable(courseTable(t, &StageInfo::getStageRivalTableName), [](Rows& rows) { rows.clear(); });
         }},
        {"the item table is empty", true,
         [](BadInputTest& t) { t.spoilTable(kItems, [](Rows& rows) { rows.clear(); }); }},
    };
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputCases, ::testing::Range(0, int(cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest does not accept spaces or punctuation in these names, so
                             // such characters are dropped and the next letter is raised: "the
                             // lead's card has no master row" becomes TheLeadSCardHasNoMasterRow.
                             // Names must also be unique, so two descriptions may not reduce to
                             // the same one.
                             std::string name;
                             bool upper = true;
                             for (char c : std::string(cases()[std::size_t(info.param)].what)) {
                                 // std::isalnum is undefined for negative values, which a plain
                                 // char can hold, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
                                 upper = false;
                             }
                             return name;
                         });

}  // namespace
