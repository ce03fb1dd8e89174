// The master data: what the sources in content/data/ derive keeps every rule
// the game relies on, and the check refuses data that breaks one, naming the
// file and the row. Each broken fixture below breaks one rule, in a source
// where a designer could, or in a generated file where only a slip of the
// generator could.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "MasterData.h"
#include "support/Files.h"

namespace pack {
namespace {
namespace fs = std::filesystem;
using hz::test::readFile;

// The fixtures below edit copies of these real sources, or of the data derived from them, and
// match their text exactly. Rewording or reformatting a source can therefore leave an edit with
// nothing to replace, which the tests report as a fault of the fixture.
const fs::path kContent = fs::path(HZ_SOURCE_DIR) / "content";

// Each line brings its own line break and indent in front, so the result can follow directly on
// "got" in a message, and an empty list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// A plain, case-sensitive substring search: one matching fault is enough, other faults do not
// matter, and an empty list never matches.
bool mentions(const std::vector<std::string>& faults, const std::string& text) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(text) != std::string::npos; });
}

// Runs `work(i)` for i in [0, count) on a few threads; the cases are
// independent and each takes a second or so under the sanitizers.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    // The threads share this counter. Each fetch_add hands out an index once, so no case runs
    // twice and a slow case holds up only its own thread. Each thread stops at its first index
    // past the end: with 3 cases and 2 threads the counter finishes at 5.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is unknown; the inner max still gives one
    // thread then. The cap of 8 bounds how many cases are in progress, and so how many copies of
    // the data exist at once.
    const unsigned n = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < n; ++t) {
        // The lambda refers to `next`, `count` and `work` in this frame, which is valid because
        // the function joins every thread before it returns. `work` must not let an exception out:
        // on a std::thread that ends the whole process.
        threads.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
        });
    }
    // After the joins, all that the workers wrote is visible to the caller, so it can read their
    // results without a lock.
    for (std::thread& thread : threads) thread.join();
}

// Derives the data at the first call and shares that one object between the tests. Initialisation
// of a local static is thread-safe, so workers may make the first call together: one generates,
// the others wait. The result is const; a test that wants to break something takes a copy.
const MasterData& generated() {
    static const MasterData data = generateMasterData(kContent);
    return data;
}

// This is also the baseline for the broken cases below: the untouched data has no faults, so a
// fault found there comes from the edit.
TEST(MasterData, TheSourcesKeepEveryRule) {
    const std::vector<std::string> faults = checkMasterData(generated());
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(MasterData, TheSameSourcesGiveTheSameBytes) {
    // Calls the generator afresh, because generated() would only return the object it is compared
    // with. Paths and contents must both be equal, so output that varied from one call to the next
    // would show here.
    const MasterData again = generateMasterData(kContent);
    EXPECT_EQ(again.files, generated().files);
}

TEST(MasterData, ThePackStepPlacesTheFilesInTheJsonArchive) {
    std::map<std::string, std::string> outputs;
    std::map<std::string, ArchiveEntries> archives;
    std::vector<std::string> faults;
    // The step reports through its three reference arguments: files to write, archives to build
    // and faults. The faults are checked first, so that a failure prints them and not just a
    // missing archive.
    packMasterData(kContent, outputs, archives, faults);
    ASSERT_TRUE(faults.empty()) << joined(faults);
    // Stops the test here if the count is wrong, before the lookup by name below.
    ASSERT_EQ(archives.size(), 1u);
    const ArchiveEntries& json = archives.at("json");
    EXPECT_EQ(json.size(), generated().files.size());
    // Entry names keep their own "json/" folder inside the archive that is also called "json".
    // That is why the unpacked path below has it twice: "unpacked/", then the archive "json/",
    // then the entry "json/stages/json_stage_map_01.json".
    EXPECT_EQ(json.at("json/datas/json_item_datas.json"), generated().files.at("json/datas/json_item_datas.json"));
    EXPECT_EQ(outputs.at("unpacked/json/json/stages/json_stage_map_01.json"),
              generated().files.at("json/stages/json_stage_map_01.json"));

    // Content without data (only pictures) packs no master data.
    const fs::path bare = fs::temp_directory_path() / fmt::format("hz_master_bare_{}", getpid());
    // Makes a content folder that has "sheets" but no "data". The empty maps passed in below must
    // come back empty, without even an archive that has no entries.
    fs::create_directories(bare / "sheets");
    std::map<std::string, std::string> none;
    std::map<std::string, ArchiveEntries> noArchives;
    packMasterData(bare, none, noArchives, faults);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noArchives.empty());
    fs::remove_all(bare);
}

// ---- broken sources ----

struct Edit {
    std::string file;  // under content/data/
    // Literal text, not a pattern: `from` must match the source byte for byte, spaces and quotes
    // included. An empty `to` deletes it, as the beginners' offer case does.
    std::string from, to;
    int count = 1;  // occurrences to replace, the first ones; 0 for all
};

// The edits are applied in order and each is written back before the next, so several edits of one
// file add up. `rule` serves only to label a failure.
struct SourceCase {
    const char* rule;
    std::vector<Edit> edits;
    // Being a part of the message, it can stop short of figures that depend on tuning, as "the
    // starting party costs" does.
    std::string fault;  // a fault must contain this
};

// A copy of the sources (with the map the courses are placed on) in a
// folder of its own, edited and packed.
class SourceCopy {
public:
    // The process id keeps test runs that overlap apart, and `n`, the index of the case, keeps
    // apart the cases that run on several threads of one process. Two live copies with the same
    // `n` would share a folder.
    explicit SourceCopy(std::size_t n)
        : _root(fs::temp_directory_path() / fmt::format("hz_master_{}_{}", getpid(), n)) {
        // A run that was killed may have left a folder of this name. It has to go first, since the
        // copies below do not overwrite and would fail on files that exist.
        fs::remove_all(_root);
        // copy_file does not create the folders above its target, so they are made here, and the
        // root for the data folder with them.
        fs::create_directories(_root / "sheets" / "package");
        fs::copy(kContent / "data", _root / "data", fs::copy_options::recursive);
        fs::copy_file(kContent / "sheets" / "package" / "hz_sys_05.svg",
                      _root / "sheets" / "package" / "hz_sys_05.svg");
    }
    ~SourceCopy() { fs::remove_all(_root); }

    // False when the edit's text is not in the file.
    bool apply(const Edit& edit) {
        const fs::path path = _root / "data" / edit.file;
        std::string text = readFile(path);
        int done = 0;
        // The search goes on behind the inserted text, so a replacement that contains `from` is
        // not replaced again and the loop ends. With count 0, changing "a" to "ab" in "aa" gives
        // "abab": the second search starts at 2, past the first "ab".
        for (std::size_t at = text.find(edit.from); at != std::string::npos && (edit.count == 0 || done < edit.count);
             at = text.find(edit.from, at + edit.to.size())) {
            text.replace(at, edit.from.size(), edit.to);
            ++done;
        }
        // Binary mode keeps the line ends as they were read. The stream is a temporary, closed at
        // the end of this statement, so the file is complete on disk before the next edit or
        // pack() reads it.
        std::ofstream(path, std::ios::binary) << text;
        // One replacement is enough for true, whatever `count` asks for.
        return done > 0;
    }

    // Runs the real pack step on the edited copy, reading the sources from disk again. What it
    // would write stays in local maps and is dropped; the caller gets the faults.
    std::vector<std::string> pack() {
        std::map<std::string, std::string> outputs;
        std::map<std::string, ArchiveEntries> archives;
        std::vector<std::string> faults;
        packMasterData(_root, outputs, archives, faults);
        if (!faults.empty() && !archives.empty()) faults.push_back("faults, and an archive all the same");
        return faults;
    }

private:
    fs::path _root;
};

TEST(BrokenSource, IsRefusedNamingTheRow) {
    // Most faults name the generated file although the edit is in a source: a change to cards.json
    // is reported under this path. The last cases, where a source does not parse, lacks a key or
    // names something that does not exist, name the source itself.
    const std::string cards = "json/datas/json_character_datas.json";
    const std::string courses = "json/datas/json_stage_datas.json";
    // Some expected figures follow from the edit. With 21 people, 9 versions each give 21 x 9 =
    // 189 cards, where 10 gave 210; the rarity list is shortened to nine entries to match.
    // Lowering a share from 50 to 49 makes the tiers add up to 99, so they cover rolls 0 to 98 and
    // leave out 99. Switching off the first 12 skill-up items leaves the 8 that the message
    // counts.
    const SourceCase cases[] = {
        {"at least 201 cards",
         {{"cards.json", "\"versions\": 10", "\"versions\": 9"},
          {"cards.json", "[1, 1, 1, 2, 2, 2, 3, 3, 4, 5]", "[1, 1, 1, 2, 2, 2, 3, 4, 5]"}},
         cards + ": holds 189 cards; the game needs at least 201"},
        {"the starting party fits the cost limit",
         {{"cards.json", "\"cost\": [12, 16]", "\"cost\": [22, 26]"}},
         cards + ": the starting party costs"},
        {"climbers for the tutorial's chain combo",
         {{"people.json", "\"short\": \"かなで\", \"school\": 1, \"terrain\": \"climb\"",
           "\"short\": \"かなで\", \"school\": 1, \"terrain\": \"flat\""},
          {"people.json", "\"short\": \"まどか\", \"school\": 2, \"terrain\": \"all\"",
           "\"short\": \"まどか\", \"school\": 2, \"terrain\": \"flat\""},
          {"people.json", "\"short\": \"うみ\", \"school\": 3, \"terrain\": \"climb\"",
           "\"short\": \"うみ\", \"school\": 3, \"terrain\": \"flat\""},
          {"people.json", "\"short\": \"みお\", \"school\": 1, \"terrain\": \"climb\"",
           "\"short\": \"みお\", \"school\": 1, \"terrain\": \"flat\""}},
         "needs two climbers or all-rounders for the tutorial's chain combo"},
        {"every active skill type",
         {{"skills.json", "{\"id\": 29, \"type\": 15,", "{\"id\": 29, \"type\": 14,"}},
         "json/datas/json_skil_datas.json: no card carries an active skill of type 15"},
        {"every range code",
         {{"skills.json", "\"range\": 3,", "\"range\": 0,", 0}},
         "no card carries a skill of range 3"},
        {"every condition code",
         {{"skills.json", "\"condition\": 7", "\"condition\": 0", 0}},
         "no card carries a skill of condition 7"},
        {"32 tournament courses",
         {{"courses.json", "{\"id\": 8, \"name\": \"てっぺん\",",
           "{\"id\": 8, \"name\": \"てっぺん\", \"courses\": 3,"}},
         courses + ": holds 31 tournament courses"},
        {"three rival teams with a card to win",
         {{"courses.json", "\"rivals\": {\"teams\": [3, 3]", "\"rivals\": {\"teams\": [2, 3]"}},
         courses + ", row 1 (id 1): it has 2 rival teams"},
        {"object kind 4 is the gold coin",
         {{"stage_objects.json", "{\"id\": 4, \"key\": \"gold\", \"class\": 10402",
           "{\"id\": 4, \"key\": \"gold\", \"class\": 10401"}},
         "object kind 4 must be the gold coin"},
        {"a wall", {{"stage_objects.json", "\"class\": 20000", "\"class\": 20003"}}, "lacks a wall (20000)"},
        {"most people have a skill-up item",
         {{"people.json", "\"skill_up\": true", "\"skill_up\": false", 12}},
         "only 8 of 21 people have a skill-up item"},
        {"tiers cover 0 to 99",
         {{"gacha.json", "{\"rarity\": 2, \"share\": 50}", "{\"rarity\": 2, \"share\": 49}"}},
         "json/datas/json_gatsha_probability_02.json: tier ranges cover roll 99 0 times"},
        {"a beginners' offer", {{"gacha.json", "\"beginners_days\": 7,", ""}}, "offers no beginners' draw"},
        {"the tutorial's draw costs at most 30",
         {{"gacha.json", "\"price\": 30, \"rarity\": 3}", "\"price\": 40, \"rarity\": 3}"}},
         "json/datas/json_gatsha_datas_tutorial.json, row 1 (id 1): button 1 must cost at most 30 gold coins"},
        {"missions of all 29 types",
         {{"missions.json", "{\"type\": 29,", "{\"type\": 28,", 0}},
         "holds no mission of type 29"},
        {"all five login rewards",
         {{"login_bonus.json", "{\"gives\": \"card\", \"card\": 170, \"level\": 1}",
           "{\"gives\": \"gold\", \"number\": 1}"}},
         "no campaign gives reward type 4"},
        {"shop rows for both tabs",
         {{"shop.json",
           "\"tickets\": [{\"value\": 5, \"price\": 10}, {\"value\": 12, \"price\": 20}, {\"value\": 35, \"price\": "
           "50}]",
           "\"tickets\": []"}},
         "holds no row for the ticket tab"},
        {"reactions of all three types",
         {{"reactions.json", "{\"id\": 3, \"type\": 3,", "{\"id\": 3, \"type\": 2,"}},
         "holds no reaction of type 3"},
        {"on offer from 2020",
         {{"game.json", "\"start\": \"2020-01-01 00:00:00\"", "\"start\": \"2021-01-01 00:00:00\""}},
         "json/datas/json_gatsha_datas.json, row 2 (id 2): is on offer from 2021-01-01 00:00:00"},
        {"the starting party wins course 1",
         {{"courses.json", "\"rarity\": [1, 1], \"level\": [1, 4], \"terrains\": [\"all\", \"all\", \"all\"]",
           "\"rarity\": [3, 3], \"level\": [20, 20], \"terrains\": [\"all\", \"all\", \"all\"]"}},
         courses + ", row 1 (id 1): balance: the starting party, rotated, must win"},
        {"a lead never relieved runs out",
         {{"cards.json", "\"stamina\": 600,", "\"stamina\": 6000,"}},
         courses + ", row 1 (id 1): balance: a lead who is never relieved must run out of stamina"},
        {"a race lasts one to two minutes",
         {{"courses.json", "\"length\": [30000, 32500]", "\"length\": [14000, 14500]"},
          {"courses.json", "\"party\": {\"rarity\": 2, \"level\": 20}}", "\"party\": {\"rarity\": 2, \"level\": 90}}"}},
         courses + ", row 9 (id 9): balance: a race must last one to two minutes"},
        {"the last course needs rare cards",
         {{"courses.json", "\"party\": {\"rarity\": 4, \"level\": 40}}", "\"party\": {\"rarity\": 3, \"level\": 99}}"}},
         courses + ", row 32 (id 32): balance: the last course must need rare"},
        {"weak cards cannot win the last course",
         {{"courses.json", "\"rarity\": [4, 5], \"level\": [32, 30]", "\"rarity\": [1, 1], \"level\": [1, 1]"}},
         courses + ", row 32 (id 32): balance: a party of rarity 2 at level 20 must not win here"},
        {"a source is JSON",
         {{"people.json", "{\"id\": 3, \"name\"", "{\"id\": 3 \"name\""}},
         "people.json: syntax error at line"},
        {"a source entry has its keys",
         {{"people.json", "\"short\": \"しずく\", \"school\": 1, \"terrain\": \"all\",",
           "\"short\": \"しずく\", \"school\": 1,"}},
         "people.json: people[2]: \"terrain\" is missing"},
        {"a source names what exists",
         {{"albums.json", "\"people\": [1, 9]", "\"people\": [1, 99]"}},
         "albums.json: pairs[0]: \"people\" [1] is 99, outside 1 to 21"},
    };
    const std::size_t count = std::size(cases);
    // Sized before the threads start and never resized while they run. Each case writes only to
    // its own element, so no lock is needed.
    std::vector<std::vector<std::string>> faults(count);
    inParallel(count, [&](std::size_t i) {
        // Lives for one case, so its folder is removed before this thread takes the next.
        SourceCopy copy(i);
        for (const Edit& edit : cases[i].edits) {
            // An edit that finds no text is recorded as the fault, and the pack step is then
            // skipped. The failure below thus says which text is gone from the source, not merely
            // that the expected fault did not appear.
            if (!copy.apply(edit)) faults[i].push_back(edit.file + " holds no " + edit.from);
        }
        if (faults[i].empty()) faults[i] = copy.pack();
    });
    // Results are judged after all cases have run, so failures appear in the order of the table
    // and one failing case does not hide the others.
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(mentions(faults[i], cases[i].fault))
            << cases[i].rule << ": expected a fault with \"" << cases[i].fault << "\", got" << joined(faults[i]);
    }
}

// ---- broken data ----

struct DataCase {
    const char* rule;
    std::string entry;
    // `to` may use $1 to put back what the first group matched. The patterns rely on the generator
    // writing one row per line: [^\n]* runs on within the row but cannot reach into the next.
    std::string pattern, to;  // a regular expression, replaced at its first match (or all with `all`)
    // Rows are counted from 1 whatever their ids are, so the first item drop is "row 1 (id 0)".
    std::string fault;
    // Needed where a single remaining row would still satisfy the rule: "no item has efficacy type
    // 3" is true only once every such row has changed.
    bool all = false;
};

// These cases edit the generated text in memory and call the check directly, without the generator
// or the disk, because they concern slips that editing a source would not produce.
TEST(BrokenData, IsRefusedNamingTheRow) {
    const std::string cards = "json/datas/json_character_datas.json";
    const std::string courses = "json/datas/json_stage_datas.json";
    // The edits leave valid JSON, so that the rule is what fails and not the parsing. Card 5 goes
    // with the line break before it and its own trailing comma; people 20 and 21 end their list,
    // so the comma before them goes instead, and 21 - 2 = 19 remain. The comma after an id in a
    // pattern keeps "id": 5 from matching 50.
    const DataCase cases[] = {
        {"card ids run from 1", cards, R"(\n\{"id": 5, [^\n]*)", "",
         cards + ": card ids must run from 1 without gaps; 5 is missing"},
        {"at least 20 people", "json/datas/json_character_common_datas.json",
         R"(,\n\{"id": 20, [^\n]*\n\{"id": 21, [^\n]*)", "",
         "json/datas/json_character_common_datas.json: holds 19 people; the game needs at least 20"},
        {"six different starting people", cards, R"(\{"id": 8, "name_index": 8,)", R"({"id": 8, "name_index": 1,)",
         "the starting cards 1, 8, 15, 32, 39 and 46 must be six different people"},
        {"a card has its person's school", cards, R"re((\{"id": 30, [^\n]*)"school_index": 2)re",
         R"re($1"school_index": 3)re", cards + ", row 30 (id 30): person 9 attends school 2, but the card says 3"},
        {"courses form a chain", courses, R"re((\{"id": 10, [^\n]*)"before_stage_index": 9)re",
         R"re($1"before_stage_index": 3)re", courses + ", row 10 (id 10): must be opened by course 9"},
        {"courses come in groups", courses, R"re((\{"id": 6, [^\n]*)"group_index": 2)re", R"re($1"group_index": 1)re",
         "course 6 returns to group 1"},
        {"buttons lie apart on the map", courses, R"re((\{"id": 5, [^\n]*)"pos_x": [0-9.]+, "pos_y": [0-9.]+)re",
         R"re($1"pos_x": 25.5, "pos_y": 86.0)re", courses + ", row 5 (id 5): its button covers that of course 1"},
        {"the middle result at 10,000 or beyond", courses, R"re((\{"id": 3, [^\n]*)"middle_result": \d+)re",
         R"re($1"middle_result": 9000)re", courses + ", row 3 (id 3): its middle result 9000 lies before 10,000"},
        {"a course ends in a goal area", "json/stages/json_stage_map_01.json", R"("cource_index": 2)",
         R"("cource_index": 0)", courses + ", row 1 (id 1): its road must end in a goal area", true},
        {"chips cover the road", "json/stages/json_stage_map_02.json", R"(,\n\{[^\n]*\}\n\]\n$)", "\n]\n",
         courses + ", row 2 (id 2): its road of"},
        {"album-drop ids run from 1", "json/stages/json_stage_drop_albums_04.json", R"(\{"id": 1,)", R"({"id": 9,)",
         "json/stages/json_stage_drop_albums_04.json: album-drop ids must run from 1 without gaps; 1 is missing"},
        {"item-drop ids run from 0", "json/stages/json_stage_drop_items_04.json", R"(\{"id": 0,)", R"({"id": 7,)",
         "json/stages/json_stage_drop_items_04.json: item-drop ids must run from 0 without gaps; 0 is missing"},
        {"an item of efficacy type 3", "json/datas/json_item_datas.json", R"("item_efficacy_type": 3)",
         R"("item_efficacy_type": 1)", "no item has efficacy type 3", true},
        {"prizes cover 0 to 99", "json/datas/json_gatsha_list_03_3.json", R"("range_min": 0,)", R"("range_min": 1,)",
         "json/datas/json_gatsha_list_03_3.json: prize ranges cover roll 0 0 times"},
        {"the tutorial's draw gives a new card", "json/datas/json_gatsha_list_tutorial.json", R"("item_id": \d+)",
         R"("item_id": 8)", "may give card 8, which the player owns already"},
        {"tips", "json/datas/json_tips.json", R"([\s\S]*)", "[]\n", "json/datas/json_tips.json: holds no tips"},
        {"albums of type 2", "json/datas/json_bond_album_datas.json", R"("album_type": 2)", R"("album_type": 3)",
         "holds no album of type 2", true},
        {"a row has every key", cards, R"("cost": \d+, )", "", cards + ", row 1 (id 1): lacks \"cost\""},
        {"a key has its type", cards, R"("rare": 1)", R"("rare": "1")",
         cards + ", row 1 (id 1): \"rare\" must be a number"},
        {"item drops name items", "json/stages/json_stage_drop_items_05.json", R"("item_id": \d+)", R"("item_id": 999)",
         "json/stages/json_stage_drop_items_05.json, row 1 (id 0): names item 999 of"},
        {"event rewards ask for what the event drops", "json/datas/json_event_reward_datas.json",
         R"("target_item_index": \d+)", R"("target_item_index": 1)", "which the event course never drops"},
        {"objects name kinds", "json/stages/json_stage_objs_01.json", R"("item_index": \d+)", R"("item_index": 99)",
         "json/stages/json_stage_objs_01.json, row 1 (id 1): names an object kind that does not exist"},
        {"the tutorial climbs after its flat start", "json/stages/json_tutorial_stage_map.json", R"("cource_index": 1)",
         R"("cource_index": 0)", "the tutorial must start flat and then climb", true},
    };
    const std::size_t count = std::size(cases);
    std::vector<std::vector<std::string>> faults(count);
    inParallel(count, [&](std::size_t i) {
        const DataCase& c = cases[i];
        // A copy for each case: the generated data is shared by all the threads and by the other
        // tests, so it must stay as it is.
        MasterData data = generated();
        // A reference into the copy, so that assigning to `text` below changes the data that the
        // check is given.
        std::string& text = data.files[c.entry];
        const std::string before = text;
        // Replacing only the first match matters for the tips, too: [\s\S]* matches the whole text
        // and then once more, empty, at its end, so replacing all matches would write "[]" twice.
        text =
            std::regex_replace(text, std::regex(c.pattern), c.to,
                               c.all ? std::regex_constants::format_default : std::regex_constants::format_first_only);
        // If the pattern matched nothing, or put back the same text, the check is not run and this
        // message stands in for its faults. A fixture that no longer fits the generated format is
        // thus reported as such.
        faults[i] = text == before ? std::vector<std::string>{"the fixture changed nothing"} : checkMasterData(data);
    });
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(mentions(faults[i], cases[i].fault))
            << cases[i].rule << ": expected a fault with \"" << cases[i].fault << "\", got" << joined(faults[i]);
    }
    // A file the courses name must be there.
    MasterData data = generated();
    // Takes the entry out altogether, which an edit in the table cannot do: that changes a file's
    // text but leaves its name in the map.
    data.files.erase("json/stages/json_stage_rival_07.json");
    EXPECT_TRUE(mentions(checkMasterData(data), "json/stages/json_stage_rival_07.json: is missing"));
}

}  // namespace
}  // namespace pack
