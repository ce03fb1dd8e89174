// The check of the master data: every file parsed back as the game reads it,
// every row of the format its readers expect, and every rule the game's code
// takes for granted of the data. A fault names the file and the row.
#include <fmt/format.h>
#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "MasterData.h"
#include "MasterDataBalance.h"
#include "MasterDataSources.h"

namespace pack {

namespace {

// The JSON type a key must have. Int and UInt take whole numbers that fit an int, UInt from 0 up;
// Float takes any number, whole or not; Flag takes true or false; Text takes a string, which may
// be empty.
enum class Kind { Int, UInt, Float, Flag, Text };

// One key of a row format. An optional key may be absent, but when it is there its type is checked
// like the others, and the checks that use it ask has() first.
struct Key {
    const char* name;
    Kind kind;
    bool optional = false;
};

using Format = std::vector<Key>;

// Short names that keep the format tables below readable. They must stand before the tables, which
// are built from them.
constexpr Kind I = Kind::Int, U = Kind::UInt, F = Kind::Float, B = Kind::Flag, T = Kind::Text;

// The row formats, with each key's JSON type as the game's readers take it.
const Format kCard = {{"id", U},
                      {"name_index", U},
                      {"img_name", T},
                      {"stand_img_name", T},
                      {"face_img_name", T},
                      {"face_img_index", I},
                      {"face_home_img_name", T},
                      {"ktin_img_name", T},
                      {"school_index", U},
                      {"rare", I},
                      {"cost", I},
                      {"suitable_no", I},
                      {"ace_skil_index", I},
                      {"skil_index", I},
                      {"stamina", U},
                      {"sprint", U},
                      {"climber", U},
                      {"spirit", U},
                      {"acceleration", F},
                      {"deceleration", F},
                      {"sp_stamina_dec_travel", I},
                      {"sp_stamina_dec_acc", I},
                      {"cl_stamina_dec_travel", I},
                      {"cl_stamina_dec_acc", I},
                      {"stamina_recovery", I},
                      {"home_serif_json", T}};
const Format kPerson = {{"id", I},
                        {"name", T},
                        {"rece_icon_name", T},
                        {"my_item_id", I},
                        {"sp_reaction_anim_flag", B},
                        {"sp_reaction_condition_type", I},
                        {"sp_reaction_tgt_id", I}};
const Format kSkill = {{"id", I},
                       {"name", T},
                       {"explanation", T},
                       {"efficacy_type", I},
                       {"efficacy_range", I},
                       {"motion_condition_no", I},
                       {"stamina_consumption", I},
                       {"motion_time", I},
                       {"value", F},
                       {"necessary_distance", I}};
// "src_h" is a Float here, so an album's height may carry a fraction, while its other picture
// values must be whole.
const Format kAlbum = {{"id", I},
                       {"fileName", T},
                       {"src_x", I},
                       {"src_y", I},
                       {"src_w", I},
                       {"src_h", F},
                       {"bonus_value", I},
                       {"property_ch_index", I},
                       {"combination_ch_index", I},
                       {"name", T},
                       {"explanation", T},
                       {"album_type", I}};
// "reward_type" is a Float in this file. eventCourse() therefore reads it with real() and cuts it
// to an int itself, so 2.0 counts as type 2.
const Format kEventReward = {{"id", I},
                             {"reward_img_name", T},
                             {"src_x", I},
                             {"src_y", I},
                             {"src_w", I},
                             {"src_h", I},
                             {"target_ch_index", I},
                             {"target_item_index", I},
                             {"required_number", I},
                             {"reward_type", F},
                             {"reward_item_id", I},
                             {"reward_number", I},
                             {"name", T},
                             {"explanation", T}};
const Format kItem = {
    {"id", I},    {"name", T},  {"explanation", T},        {"img_name", T},         {"src_x", I}, {"src_y", I},
    {"src_w", I}, {"src_h", I}, {"item_efficacy_type", I}, {"item_target_type", I}, {"value", I}};
const Format kTips = {{"id", I}, {"group", I}, {"name", T}, {"msg", T}};
const Format kBanner = {{"id", I},
                        {"title_img_name", T},
                        {"title_img_src_x", I},
                        {"title_img_src_y", I},
                        {"title_img_src_w", I},
                        {"title_img_src_h", I},
                        {"main_img_name", T},
                        {"main_img_src_x", I},
                        {"main_img_src_y", I},
                        {"main_img_src_w", I},
                        {"main_img_src_h", I},
                        {"btn1_coin_type", I},
                        {"btn1_drop_cnt", I},
                        {"btn1_play_number", I},
                        {"btn1_decision_rare", I},
                        {"btn2_coin_type", I},
                        {"btn2_drop_cnt", I},
                        {"btn2_play_number", I},
                        {"btn2_decision_rare", I},
                        {"start_time", T},
                        {"end_time", T},
                        {"player_play_day", I},
                        {"gatsha_name", T},
                        {"gatsha_probability_json", T}};
const Format kTier = {{"id", I}, {"rare", I}, {"range_min", I}, {"range_max", I}, {"list_datas_json", T}};
const Format kPrize = {{"id", I}, {"item_id", I}, {"value", I}, {"rare", I}, {"range_min", I}, {"range_max", I}};
// "product_id" may be left out of a store row. When it is given it must still be a text.
const Format kStore = {{"id", I},    {"item_type", I},  {"value", I},
                       {"price", I}, {"price_type", I}, {"product_id", T, true}};
const Format kMission = {{"id", I},    {"name", T},        {"explanation", T},  {"type", I},
                         {"value", I}, {"reward_type", I}, {"reward_number", I}};
const Format kReaction = {{"id", I},          {"name", T},
                          {"explanation", T}, {"picture_book_open", B},
                          {"draw_time", I},   {"serif_img_index", I},
                          {"incidence", I},   {"reaction_type", I}};
const Format kCampaign = {{"id", I},       {"login_bonus_type", I}, {"reward_list_json", T}, {"start_date", T},
                          {"end_date", T}, {"reward_max", I},       {"explanation", T}};
const Format kLoginReward = {{"id", I}, {"item_type", I}, {"item_id", I}, {"value", I}};
// Both the tournament file and the event file are read with this format, which is why
// courseFiles() can serve the two of them. The three optional keys at the end are checked there
// when a row has them.
const Format kCourse = {{"id", U},
                        {"name", T},
                        {"stage_map_name", T},
                        {"stage_objs_name", T},
                        {"stage_rival_name", T},
                        {"road_distance", U},
                        {"middle_result", I},
                        {"temperature", I},
                        {"hidden", I},
                        {"pos_x", F},
                        {"pos_y", F},
                        {"before_stage_index", I},
                        {"group_index", I},
                        {"start_time", T},
                        {"end_time", T},
                        {"reward_name", T},
                        {"drop_album_json", T},
                        {"exp_modulus", F},
                        {"drop_item_json", T, true},
                        {"normal_consume_ticket", I, true},
                        {"special_consume_ticket", I, true}};
const Format kObjectKind = {{"id", I},     {"name", T},      {"draw_w", I},        {"draw_h", I}, {"bbox_w", I},
                            {"bbox_h", I}, {"item_type", I}, {"anime_pattern", I}, {"src_x", I},  {"src_y", I},
                            {"src_w", I},  {"src_h", I},     {"value", I}};
const Format kNames = {{"id", I}, {"name", T}};
const Format kSchool = {{"id", I},
                        {"bg_img_name", T},
                        {"bg_img_src_x", I},
                        {"emblem_img_name", T},
                        {"emblem_img_src_x", I},
                        {"emblem_img_src_y", I},
                        {"name", T}};
const Format kMap = {{"id", I}, {"cource_index", U}, {"bg_layer_index", I}, {"bg_side_index", I}, {"bg_road_index", I}};
const Format kObjects = {{"id", I}, {"item_index", I}, {"draw_x", I}, {"draw_frame", I}};
// "lv" is optional: a rival without it races at level 1, which courseFiles() fills in. Reading it
// with number() alone would give 0, a level the check refuses.
const Format kRivals = {{"id", I},           {"teamNo", I},          {"teamPositionNo", I}, {"character_index", I},
                        {"result_point", I}, {"middle_interval", I}, {"goal_interval", I},  {"drop", F},
                        {"lv", I, true}};
const Format kAlbumDrops = {{"id", I}, {"album_id", I}};
const Format kItemDrops = {{"id", I}, {"item_id", I}};
const Format kSpeech = {{"id", I}, {"serif", T}};

// These folders must be defined before the file names below. Constants of one source file are
// built from top to bottom, and the names are joined from the folders.
const std::string kDatas = "json/datas/";
const std::string kStages = "json/stages/";
const std::string kNamesDir = "json/names/";
const std::string kCardsFile = kDatas + "json_character_datas.json";
const std::string kPeopleFile = kDatas + "json_character_common_datas.json";
const std::string kSkillsFile = kDatas + "json_skil_datas.json";
const std::string kAceFile = kDatas + "json_ace_skil_datas.json";
const std::string kItemsFile = kDatas + "json_item_datas.json";
const std::string kAlbumsFile = kDatas + "json_bond_album_datas.json";
const std::string kCoursesFile = kDatas + "json_stage_datas.json";
const std::string kEventFile = kDatas + "json_event_stage_datas.json";
// The span an offer must cover at least, both ends included. offered() compares these as plain
// texts, so they must keep the fixed, zero-padded form that isDate() reads.
const std::string kOffer = "2020-01-01 00:00:00";
const std::string kOfferEnd = "2037-12-31 23:59:59";
// The exact number of rows the tournament file must hold. missions() also takes it as the highest
// course that a mission of type 6 may name.
constexpr int kCourses = 32;

// One parsed file. `rows` holds the rows that passed checkRow(), so later checks can read a
// required key without testing its type again. `present` tells that the file was found, not that
// it could be parsed; checks use it to avoid a second fault about a file already reported missing.
struct Table {
    std::string entry;
    bool present = false;
    std::vector<picojson::object> rows;
    // A repeated id does not replace the earlier entry, so lookups by id find the first row while
    // idsRun() reports the repeat. The value is a position in `rows`.
    std::map<int, std::size_t> byId;  // first row of each id
};

// The last two digits are looked at first because 11, 12 and 13 break the rule of the last digit.
// So 21 gives "21st" and 2 gives "2nd", but 112 has 12 as its last two digits and gives "112th".
std::string ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : n % 10 == 1              ? "st"
                         : n % 10 == 2              ? "nd"
                         : n % 10 == 3              ? "rd"
                                                    : "th";
    return fmt::format("{}{}", n, suffix);
}

// Accepts dates written like "2020-01-01 00:00:00", which is 19 characters long. The length is
// tested first, then six numbers must be read with nothing after them.
bool isDate(const std::string& text) {
    int y, mo, d, h, mi, s;
    // Catches text after the seconds. "2020-1-01 00:00:00x" also has 19 characters, but the
    // trailing x is read into `tail`, sscanf returns 7 instead of 6, and the text is refused.
    char tail;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    return y >= 1970 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 23 && mi <= 59 && s <= 59;
}

// Runs all checks over one set of master data and collects the faults instead of stopping at the
// first. Files are parsed on demand by table() and kept, and some checks leave results for later
// ones: cards() fills _schoolOfPerson for schools(), and the two course checks fill _courseInfo
// for balance(). An object is meant for a single run(), which gives its fault list away.
class Checker {
public:
    explicit Checker(const MasterData& data, std::vector<std::string>* report = nullptr)
        : _data(data), _report(report) {}

    // The order matters in two places: cards() must come before schools(), and courses() and
    // eventCourse() before balance(). It also sets the order in which faults are listed.
    std::vector<std::string> run() {
        people();
        cards();
        skills();
        schools();
        items();
        albums();
        reactions();
        objectKinds();
        courses();
        eventCourse();
        tutorial();
        gacha();
        missions();
        loginBonus();
        shop();
        tips();
        // The races are simulated only on data without faults. balance() and its helpers
        // dereference rows and look up ids without testing them, which holds only once the checks
        // above have found nothing.
        if (_faults.empty()) balance();
        // A member is not moved by a plain return, so the move is spelled out to save copying the
        // list. The checker's own list must not be relied on afterwards.
        return std::move(_faults);
    }

private:
    // ---- reading ----

    const Table& table(const std::string& entry, const Format& format) {
        auto found = _tables.find(entry);
        if (found != _tables.end()) return found->second;
        // The entry is made before the file is looked up, so a missing or broken file is
        // remembered too, as a table without rows, and later requests return it without another
        // fault. The reference stays valid while further tables are added because std::map never
        // moves its elements; callers hold several such references at once.
        Table& t = _tables[entry];
        t.entry = entry;
        auto file = _data.files.find(entry);
        if (file == _data.files.end()) {
            fault(entry, "is missing");
            return t;
        }
        // Set as soon as the file is found. A file that is not JSON therefore counts as present
        // but has no rows.
        t.present = true;
        picojson::value root;
        std::string error;
        const std::string& text = file->second;
        // picojson leaves the error text empty on success, so that text is the test for a failed
        // parse.
        picojson::parse(root, text.begin(), text.end(), &error);
        if (!error.empty()) {
            fault(entry, "is not JSON: " + error);
            return t;
        }
        if (!root.is<picojson::array>()) {
            fault(entry, "must hold an array of rows");
            return t;
        }
        const picojson::array& rows = root.get<picojson::array>();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].is<picojson::object>()) {
                fault(fmt::format("{}, row {}", entry, i + 1), "is not an object");
                continue;
            }
            const picojson::object& row = rows[i].get<picojson::object>();
            // A row with a missing key or a wrong type is reported and left out. The rules that
            // follow then see well-typed rows only, but one bad row can bring a second fault with
            // it, such as a gap in the ids.
            if (checkRow(entry, i, row, format)) {
                t.rows.push_back(row);
                const int id = number(row, "id");
                // emplace does nothing when the id is already there, which keeps the first row of
                // a repeated id. The position is taken after the push, hence the minus one.
                t.byId.emplace(id, t.rows.size() - 1);
            }
        }
        return t;
    }

    // Builds the place that starts a fault. Positions count from 0 in the code and from 1 in the
    // message: position 4 with id 7 gives "row 5 (id 7)". It is also called for rows that failed
    // their checks, so it tests the id itself and leaves it out when it is missing or not a
    // number.
    std::string where(const std::string& entry, std::size_t index, const picojson::object& row) const {
        auto id = row.find("id");
        if (id != row.end() && id->second.is<double>())
            return fmt::format("{}, row {} (id {})", entry, index + 1,
                               static_cast<long long>(id->second.get<double>()));
        return fmt::format("{}, row {}", entry, index + 1);
    }

    // Checks one row against its format and returns whether it may be used. It goes through all
    // keys before returning, so one run shows every missing or mistyped key of the row.
    bool checkRow(const std::string& entry, std::size_t index, const picojson::object& row, const Format& format) {
        bool ok = true;
        for (const Key& key : format) {
            auto at = row.find(key.name);
            if (at == row.end()) {
                if (!key.optional) {
                    fault(where(entry, index, row), fmt::format("lacks \"{}\"", key.name));
                    ok = false;
                }
                continue;
            }
            const picojson::value& v = at->second;
            std::string wrong;
            switch (key.kind) {
                case Kind::Int:
                case Kind::UInt: {
                    if (!v.is<double>()) {
                        wrong = "must be a number";
                        break;
                    }
                    const double d = v.get<double>();
                    // Equal to its floor means no fraction, so 2.5 is refused here. The limits
                    // after it are those of a 32-bit int: 3000000000 is whole but would not fit,
                    // and number() later casts the value to int.
                    if (d != std::floor(d))
                        wrong = "must be a whole number";
                    else if (d < (key.kind == Kind::UInt ? 0.0 : -2147483648.0) || d > 2147483647.0)
                        wrong = key.kind == Kind::UInt ? "must be a whole number of 0 or more" : "is out of range";
                    break;
                }
                case Kind::Float:
                    if (!v.is<double>()) wrong = "must be a number";
                    break;
                case Kind::Flag:
                    if (!v.is<bool>()) wrong = "must be true or false";
                    break;
                case Kind::Text:
                    if (!v.is<std::string>()) wrong = "must be a text";
                    break;
            }
            if (!wrong.empty()) {
                fault(where(entry, index, row), fmt::format("\"{}\" {}", key.name, wrong));
                ok = false;
            }
        }
        // The opposite direction: keys of the row that the format does not list, such as a
        // misspelt optional key that would otherwise go unnoticed. This is a fault, but `ok` stays
        // as it is, so the row is still kept for the later checks.
        for (const auto& member : row) {
            const std::string& name = member.first;
            const bool known = std::any_of(format.begin(), format.end(), [&](const Key& k) { return name == k.name; });
            if (!known)
                fault(where(entry, index, row), fmt::format("holds \"{}\", which no reader of this file knows", name));
        }
        return ok;
    }

    // Reads a key as an int. A key that is absent or not a number gives 0, so where 0 and absent
    // differ, ask has() first. The cast relies on checkRow() having limited the value to the range
    // of int, as it does for Int and UInt keys.
    static int number(const picojson::object& row, const char* key) {
        auto at = row.find(key);
        if (at == row.end() || !at->second.is<double>()) return 0;
        return static_cast<int>(std::trunc(at->second.get<double>()));
    }
    // Reads a key as a double and gives 0.0 when it is absent or not a number. Keys declared Float
    // belong here, since number() would cut off their fraction.
    static double real(const picojson::object& row, const char* key) {
        auto at = row.find(key);
        return at == row.end() || !at->second.is<double>() ? 0.0 : at->second.get<double>();
    }
    // Reads a text key. Absent, of another type and empty all come back as an empty text.
    static std::string text(const picojson::object& row, const char* key) {
        auto at = row.find(key);
        return at == row.end() || !at->second.is<std::string>() ? std::string() : at->second.get<std::string>();
    }
    static bool has(const picojson::object& row, const char* key) { return row.count(key) != 0; }

    // The basic form, for faults of a whole file or of a place already worded. The form below it
    // takes a position in the table's rows and words the place through where().
    void fault(const std::string& place, const std::string& message) { _faults.push_back(place + ": " + message); }
    void fault(const Table& t, std::size_t index, const std::string& message) {
        fault(where(t.entry, index, t.rows[index]), message);
    }

    // Ids of `t` run 1, 2, ... without gaps or repeats (`first` the first id).
    void idsRun(const Table& t, const std::string& what, int first = 1) {
        std::set<int> seen;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const int id = number(t.rows[i], "id");
            if (!seen.insert(id).second) fault(t, i, "repeats an id");
        }
        int expect = first;
        for (int id : seen) {
            // Only the first gap is named, since after it the count no longer matches. Ids 1, 2, 4
            // stop at 4 with 3 expected, and the message says that 3 is missing.
            if (id != expect) {
                fault(t.entry, fmt::format("{} ids must run from {} without gaps; {} is missing", what, first, expect));
                return;
            }
            ++expect;
        }
    }

    // Finds a row by id, or returns null when there is none. The pointer aims into the table's own
    // rows, which do not change once table() has returned, so it can be kept for the life of the
    // checker.
    const picojson::object* row(const Table& t, int id) const {
        auto at = t.byId.find(id);
        return at == t.byId.end() ? nullptr : &t.rows[at->second];
    }

    const Table& cardsTable() { return table(kCardsFile, kCard); }
    const Table& peopleTable() { return table(kPeopleFile, kPerson); }
    const Table& itemsTable() { return table(kItemsFile, kItem); }

    // ---- cards and people ----

    void people() {
        const Table& t = peopleTable();
        idsRun(t, "person");
        if (t.rows.size() < 20)
            fault(t.entry, fmt::format("holds {} people; the game needs at least 20", t.rows.size()));
        const Table& items = itemsTable();
        int withItem = 0;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& p = t.rows[i];
            const int item = number(p, "my_item_id");
            if (item != 0 && !row(items, item))
                fault(t, i, fmt::format("its skill-up item {} is not in {}", item, items.entry));
            if (item != 0) ++withItem;
            const int condition = number(p, "sp_reaction_condition_type");
            if (condition < 0 || condition > 4) fault(t, i, "its reaction condition must be 0 to 4");
            const int target = number(p, "sp_reaction_tgt_id");
            // The target matters for conditions 1 and 3 alone, where it must be a person of this
            // same file. For 0, 2 and 4 its value is not looked at.
            if ((condition == 1 || condition == 3) && !row(t, target))
                fault(t, i, fmt::format("its reaction waits for person {}, who does not exist", target));
        }
        // More than half of the people need an item, and exactly half is too few. With 20 people,
        // 10 items give 20 <= 20 and a fault, while 11 give 22 and pass. An empty file is left to
        // the fault about too few people.
        if (!t.rows.empty() && withItem * 2 <= static_cast<int>(t.rows.size()))
            fault(t.entry,
                  fmt::format("only {} of {} people have a skill-up item; most must", withItem, t.rows.size()));
    }

    // Checks each card by itself, then the cards that the game uses by fixed ids. Along the way it
    // records the school of each person, which schools() reads later.
    void cards() {
        const Table& t = cardsTable();
        const Table& people = peopleTable();
        idsRun(t, "card");
        if (t.rows.size() < 201)
            fault(t.entry, fmt::format("holds {} cards; the game needs at least 201", t.rows.size()));
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& c = t.rows[i];
            const int id = number(c, "id");
            const int person = number(c, "name_index");
            const int school = number(c, "school_index");
            if (!row(people, person)) fault(t, i, fmt::format("its person {} is not in {}", person, people.entry));
            if (number(c, "rare") < 1 || number(c, "rare") > 5) fault(t, i, "its rarity must be 1 to 5");
            if (number(c, "suitable_no") < 0 || number(c, "suitable_no") > 2)
                fault(t, i, "its terrain must be 0, 1 or 2");
            if (number(c, "cost") < 0) fault(t, i, "its cost must not be negative");
            const double a = real(c, "acceleration");
            // Written as the negation of the allowed range, so whatever is not clearly inside it
            // is a fault. 0 is allowed and 10 is not.
            if (!(a >= 0 && a < 10)) fault(t, i, "its acceleration must lie from 0 up to 10");
            if (!(real(c, "deceleration") > 0)) fault(t, i, "its deceleration must be above 0");
            // The format already refuses a negative spirit, because the key is a UInt. Testing for
            // 0 is therefore enough.
            if (number(c, "spirit") == 0) fault(t, i, "its spirit must be above 0: obstacles divide by it");
            // People 1 to 8 belong to school 1, 9 to 14 to school 2 and 15 to 20 to school 3.
            // Above 20 the result is 0, which means no fixed school; the next check then only asks
            // that the cards of such a person agree with each other.
            const int expected = person >= 1 && person <= 8 ? 1 : person <= 14 ? 2 : person <= 20 ? 3 : 0;
            if (expected != 0 && school != expected)
                fault(t, i, fmt::format("person {} attends school {}, but the card says {}", person, expected, school));
            // emplace keeps the school of the person's first card, and later cards are compared
            // with it. The entry must be made before the lookup below, which would otherwise
            // create one with school 0.
            _schoolOfPerson.emplace(person, school);
            if (_schoolOfPerson[person] != school)
                fault(t, i, fmt::format("cards of person {} name two schools", person));
            // The album and reaction screens use card k for person k.
            if (id <= static_cast<int>(people.rows.size()) && person != id)
                fault(t, i,
                      fmt::format("card {} must be person {}: the collections look person k up as card k", id, id));
            // At least five characters are needed, so that something stands before ".png". The
            // length must be tested first: for a name shorter than four characters the start
            // passed to substr would wrap round to a huge number and throw.
            if (std::string name = text(c, "img_name"); name.size() < 5 || name.substr(name.size() - 4) != ".png")
                fault(t, i, "its run sheet must end in \".png\": the reaction sheet is named after it");
            const std::string lines = text(c, "home_serif_json");
            // The table itself is not used here. Asking for it is the check: the file must exist
            // and its rows must fit the speech format. An empty name means that the card has no
            // lines.
            if (!lines.empty()) table(kDatas + lines, kSpeech);
        }
        // The starting party, the tutorial's rival and the invitation card.
        std::set<int> starterPeople;
        int cost = 0, climbers = 0;
        for (int id : md::kStarterCards) {
            const picojson::object* c = row(t, id);
            if (!c) {
                fault(t.entry, fmt::format("lacks card {} of the starting party", id));
                continue;
            }
            starterPeople.insert(number(*c, "name_index"));
            cost += number(*c, "cost");
            // Terrain 1 and terrain 2 both count here; only 0 does not.
            climbers += number(*c, "suitable_no") != 0 ? 1 : 0;
        }
        if (starterPeople.size() != 6)
            fault(t.entry, "the starting cards 1, 8, 15, 32, 39 and 46 must be six different people");
        if (cost > md::kStarterCostLimit)
            fault(t.entry,
                  fmt::format("the starting party costs {}, above the limit of {}", cost, md::kStarterCostLimit));
        if (climbers < 2)
            fault(t.entry, "the starting party needs two climbers or all-rounders for the tutorial's chain combo");
        for (int id : {md::kTutorialRivalCard, md::kInviteCard}) {
            if (!row(t, id)) fault(t.entry, fmt::format("lacks card {}, which the game gives or shows by its id", id));
        }
    }

    // Checks that skills named by cards exist, that the values of each skill lie in range, and
    // that each type, range and condition is carried by at least one card. Coverage is counted
    // from the cards, so a skill that no card names does not help.
    void skills() {
        const Table& cards = cardsTable();
        const Table& active = table(kSkillsFile, kSkill);
        const Table& ace = table(kAceFile, kSkill);
        std::set<int> activeTypes, aceTypes, ranges, conditions;
        const int schools = 3;
        // Looks a skill up and, if it exists, records what it covers. Types go into the set that
        // the caller passes, because active and ace skills number their types separately; ranges
        // and conditions are shared by both files.
        auto use = [&](const Table& skills, int id, std::set<int>& types) {
            const picojson::object* s = row(skills, id);
            if (!s) return false;
            types.insert(number(*s, "efficacy_type"));
            ranges.insert(number(*s, "efficacy_range"));
            conditions.insert(number(*s, "motion_condition_no"));
            return true;
        };
        for (std::size_t i = 0; i < cards.rows.size(); ++i) {
            const picojson::object& c = cards.rows[i];
            const int skill = number(c, "skil_index"), aceSkill = number(c, "ace_skil_index");
            // An index of 0 or less means that the card has no such skill. That test comes first,
            // so `use` is not called for it and no fault follows.
            if (skill > 0 && !use(active, skill, activeTypes))
                fault(cards, i, fmt::format("its skill {} is not in {}", skill, active.entry));
            if (aceSkill > 0 && !use(ace, aceSkill, aceTypes))
                fault(cards, i, fmt::format("its ace skill {} is not in {}", aceSkill, ace.entry));
        }
        for (const Table* t : {&active, &ace}) {
            // Active skills have types 1 to 15 and ace skills 1 to 14. Comparing addresses is
            // enough to tell the two tables apart, since the loop runs over pointers to exactly
            // these two.
            const int types = t == &active ? 15 : 14;
            for (std::size_t i = 0; i < t->rows.size(); ++i) {
                const picojson::object& s = t->rows[i];
                const int type = number(s, "efficacy_type"), range = number(s, "efficacy_range");
                if (type < 1 || type > types) fault(*t, i, fmt::format("its type must be 1 to {}", types));
                // The allowed values run from -5 to 3: 0, the five negative codes, and 1 to 3 for
                // a school.
                if (range < -5 || range > schools) fault(*t, i, "its range must be 0, -1 to -5 or a school");
                // The gauge distance is asked of active skills alone. An ace skill may hold any
                // whole number there.
                if (t == &active && real(s, "necessary_distance") < 1)
                    fault(*t, i, "its gauge needs a distance above 0");
                if (t == &active && type == 11 && real(s, "value") >= 2.0)
                    fault(*t, i,
                          "an all-round skill must keep its value below 2, or the slow-down it divides by is lost");
            }
        }
        for (int type = 1; type <= 15; ++type) {
            if (!activeTypes.count(type))
                fault(active.entry, fmt::format("no card carries an active skill of type {}", type));
        }
        for (int type = 1; type <= 14; ++type) {
            if (!aceTypes.count(type)) fault(ace.entry, fmt::format("no card carries an ace skill of type {}", type));
        }
        // The set holds ranges from active and ace skills alike, so either kind can cover one. The
        // fault is nevertheless listed under the active skills' file; the same goes for the
        // conditions below.
        for (int range : {0, -1, -2, -3, -4, -5, 1, 2, 3}) {
            if (!ranges.count(range)) fault(active.entry, fmt::format("no card carries a skill of range {}", range));
        }
        for (int condition = 1; condition <= 7; ++condition) {
            if (!conditions.count(condition))
                fault(active.entry, fmt::format("no card carries a skill of condition {}", condition));
        }
    }

    // Works on the map that cards() filled, so it has to run after it. Each school found on a card
    // needs a row with that id.
    void schools() {
        const Table& t = table(kNamesDir + "json_school_names.json", kSchool);
        idsRun(t, "school");
        for (const auto& [person, school] : _schoolOfPerson) {
            if (!row(t, school)) fault(t.entry, fmt::format("lacks school {} of person {}", school, person));
        }
    }

    // Besides the ids, it asks for at least one item of efficacy type 3. One is enough, whatever
    // its place in the file.
    void items() {
        const Table& t = itemsTable();
        idsRun(t, "item");
        bool drawable = false;
        for (const picojson::object& item : t.rows) drawable |= number(item, "item_efficacy_type") == 3;
        if (!drawable) fault(t.entry, "no item has efficacy type 3: a course without drop list draws one of those");
    }

    void albums() {
        const Table& t = table(kAlbumsFile, kAlbum);
        const Table& people = peopleTable();
        const Table& cards = cardsTable();
        idsRun(t, "album");
        std::set<int> types;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& a = t.rows[i];
            types.insert(number(a, "album_type"));
            for (const char* key : {"property_ch_index", "combination_ch_index"}) {
                const int p = number(a, key);
                // Each of the two people must exist both as a person and as a card with the same
                // number, because the collections look person k up as card k. cards() holds the
                // first cards to that numbering.
                if (!row(people, p) || !row(cards, p))
                    fault(t, i, fmt::format("\"{}\" names person {}, who has no row", key, p));
            }
        }
        for (int type : {1, 2, 3}) {
            if (!types.count(type)) fault(t.entry, fmt::format("holds no album of type {}", type));
        }
    }

    // Checks the ranges of each reaction and that types 1, 2 and 3 all occur. The balloon cells
    // count from 0, so 11 is the twelfth and last one.
    void reactions() {
        const Table& t = table(kDatas + "json_reaction_datas.json", kReaction);
        idsRun(t, "reaction");
        std::set<int> types;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& r = t.rows[i];
            types.insert(number(r, "reaction_type"));
            if (number(r, "serif_img_index") < 0 || number(r, "serif_img_index") > 11)
                fault(t, i, "its balloon must be cell 0 to 11 of the reaction sheet");
            if (number(r, "incidence") < 0 || number(r, "incidence") > 100)
                fault(t, i, "its incidence must be 0 to 100");
        }
        for (int type : {1, 2, 3}) {
            if (!types.count(type)) fault(t.entry, fmt::format("holds no reaction of type {}", type));
        }
    }

    // ---- courses ----

    const Table& kindsTable() { return table(kDatas + "json_stage_obj_datas.json", kObjectKind); }

    // Some object kinds are used by a fixed id, others by their class number. The first part ties
    // ids to classes, the second asks that certain classes occur on any row at all.
    void objectKinds() {
        const Table& t = kindsTable();
        // One fixed id, the test its class must pass, and the words for the fault. The test is a
        // function because id 1 accepts a span of classes, 20001 to 29999, while the others accept
        // a single number.
        struct Need {
            int id;
            std::function<bool(int)> ok;
            const char* what;
        };
        const Need needs[] = {{1, [](int c) { return c > 20000 && c < 30000; }, "an obstacle that can be knocked away"},
                              {3, [](int c) { return c == 10401; }, "the silver coin (10401)"},
                              {4, [](int c) { return c == 10402; }, "the gold coin (10402)"},
                              {5, [](int c) { return c == 10500; }, "an album (10500)"},
                              {6, [](int c) { return c == 10600; }, "the special CD (10600)"},
                              {7, [](int c) { return c == 10700; }, "the black many (10700)"}};
        for (const Need& need : needs) {
            const picojson::object* k = row(t, need.id);
            // The null test must stay in front, since the class is read through `k` right after
            // it. A missing kind and a kind of the wrong class give the same message.
            if (!k || !need.ok(number(*k, "item_type")))
                fault(t.entry, fmt::format("object kind {} must be {}", need.id, need.what));
        }
        std::set<int> classes;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& k = t.rows[i];
            classes.insert(number(k, "item_type"));
            if (number(k, "src_w") <= 0 || number(k, "src_h") <= 0) fault(t, i, "its picture needs a size");
        }
        for (const auto& [code, what] : {std::pair<int, const char*>{20000, "a wall (20000)"},
                                         {30000, "scenery in front of the runners (30000)"},
                                         {30001, "scenery behind them (30001)"}}) {
            if (!classes.count(code)) fault(t.entry, fmt::format("lacks {}", what));
        }
    }

    // What the simulation needs from a course's files: the ground types in road order and the
    // rivals already grown to their level. courseFiles() fills it, the course checks store it, and
    // runCourse() reads it.
    struct CourseInfo {
        std::vector<int> chips;
        std::vector<balance::Rival> rivals;
    };

    // The files of one course; `tournament` adds the tournament's rules.
    CourseInfo courseFiles(const Table& t, std::size_t i, bool tournament) {
        CourseInfo info;
        const picojson::object& c = t.rows[i];
        const std::string map = text(c, "stage_map_name");
        const Table& chips = table(kStages + map, kMap);
        const Table& layer = table(kNamesDir + "json_bg_layer_names.json", kNames);
        const Table& side = table(kNamesDir + "json_bg_side_names.json", kNames);
        const Table& road = table(kNamesDir + "json_bg_road_names.json", kNames);
        // Pairs of chip id and ground type. They are sorted below so that the road follows the
        // ids, whatever the order of the rows in the file.
        std::vector<std::pair<int, int>> ordered;
        for (std::size_t r = 0; r < chips.rows.size(); ++r) {
            const picojson::object& chip = chips.rows[r];
            const int type = number(chip, "cource_index");
            // Only the upper end needs a test, since the format refuses negative numbers for this
            // key.
            if (type > 2) fault(chips, r, "its ground must be 0 flat, 1 climb or 2 goal area");
            if (!row(layer, number(chip, "bg_layer_index")) || !row(side, number(chip, "bg_side_index")) ||
                !row(road, number(chip, "bg_road_index")))
                fault(chips, r, "names a background that its name list lacks");
            ordered.push_back({number(chip, "id"), type});
        }
        std::sort(ordered.begin(), ordered.end());
        for (auto [id, type] : ordered) info.chips.push_back(type);

        const int length = number(c, "road_distance");
        const int middle = number(c, "middle_result");
        // The chip on which the road ends. Chips lie half a chip back, so chip k starts at k * 480
        // - 240. For a road of 5000, (5000 + 240) / 480 is 10 after cutting, and the map needs 11
        // chips, numbered 0 to 10.
        const auto last = static_cast<std::size_t>((length + 240) / md::kChip);
        // Tested only when the map file was found; a missing one has its own fault already. The
        // cut of the goal area below has the opposite condition, so it never indexes past the
        // chips.
        if (chips.present && last >= info.chips.size())
            fault(t, i,
                  fmt::format("its road of {} needs {} chips of 480, its map {} has {}", length, last + 1, map,
                              info.chips.size()));
        if (middle <= 0 || middle >= length) fault(t, i, "its middle result must lie on the road");
        if (tournament && middle < 10000) fault(t, i, fmt::format("its middle result {} lies before 10,000", middle));
        if (chips.present && last < info.chips.size()) {
            // The loop after this walks back from the end over the chips of type 2, which leaves
            // the first chip of the closing goal stretch. If the map does not end in a goal chip,
            // the value stays at the map's size, and the next test reports it.
            std::size_t goalStart = info.chips.size();
            while (goalStart > 0 && info.chips[goalStart - 1] == 2) --goalStart;
            if (info.chips[last] != 2 || goalStart == info.chips.size()) {
                fault(t, i, "its road must end in a goal area");
            } else {
                // Looks for goal chips before the closing stretch. For the types 0, 0, 2, 0, 2, 2
                // the stretch starts at position 4, and the one at position 2 is reported as chip
                // 3. The first one found is enough.
                for (std::size_t k = 0; k < goalStart; ++k) {
                    if (info.chips[k] == 2) {
                        fault(t, i, fmt::format("chip {} of {} is a goal area before the end", k + 1, map));
                        break;
                    }
                }
                // Turns the chip number back into a road position with the same half-chip shift as
                // above. A goal area starting at chip 10 begins at 10 * 480 - 240 = 4560, and the
                // middle result must lie before that.
                if (static_cast<int>(goalStart) * md::kChip - 240 <= middle)
                    fault(t, i, "its goal area must begin after the middle result");
            }
        }

        const Table& objects = table(kStages + text(c, "stage_objs_name"), kObjects);
        const Table& kinds = kindsTable();
        if (objects.present && objects.rows.empty())
            fault(objects.entry, "holds no objects: the race then builds no course");
        for (std::size_t r = 0; r < objects.rows.size(); ++r) {
            if (!row(kinds, number(objects.rows[r], "item_index")))
                fault(objects, r, "names an object kind that does not exist");
        }

        const Table& rivals = table(kStages + text(c, "stage_rival_name"), kRivals);
        const Table& cards = cardsTable();
        if (rivals.present && rivals.rows.empty())
            fault(rivals.entry, "holds no rivals: the race then builds no course");
        // `teams` holds the team numbers seen, `marked` those with at least one rival whose "drop"
        // is above 0. Being sets, they count teams and not riders.
        std::set<int> teams, marked;
        // Pairs of rival id and position in the file. Sorting them puts the rivals into the
        // simulation by id, while the position is kept so that faults still name the right row.
        std::vector<std::pair<int, std::size_t>> order;
        for (std::size_t r = 0; r < rivals.rows.size(); ++r) order.push_back({number(rivals.rows[r], "id"), r});
        std::sort(order.begin(), order.end());
        for (const auto& entry : order) {
            const picojson::object& rival = rivals.rows[entry.second];
            const std::size_t r = entry.second;
            const int card = number(rival, "character_index");
            // has() is needed here because number() would turn an absent level into 0, which the
            // range test below refuses.
            const int lv = has(rival, "lv") ? number(rival, "lv") : 1;
            const picojson::object* master = row(cards, card);
            if (!master) fault(rivals, r, fmt::format("its card {} is not in {}", card, cards.entry));
            if (lv < 1 || lv > 99) fault(rivals, r, "its level must be 1 to 99");
            const int team = number(rival, "teamNo");
            teams.insert(team);
            if (real(rival, "drop") > 0) marked.insert(team);
            // A rival without a card cannot be modelled and is left out, but its team has been
            // counted above. The fault about the card keeps the simulation from running with the
            // gap.
            if (master) {
                balance::Rival model;
                model.team = team;
                model.position = number(rival, "teamPositionNo");
                // The rival's figures come from its card and are raised to its level by the same
                // functions that build the player's party, so both sides race by one model.
                model.racer = balance::grow(stats(*master), lv);
                model.middleInterval = number(rival, "middle_interval");
                model.goalInterval = number(rival, "goal_interval");
                model.drop = static_cast<float>(real(rival, "drop"));
                info.rivals.push_back(model);
            }
        }
        if (tournament && (teams.size() < 3 || marked.size() < 3))
            fault(t, i,
                  fmt::format("it has {} rival teams, {} with a card to win; it needs at least three of each",
                              teams.size(), marked.size()));
        // The event asks for less than a tournament course: one team with a card to win is enough,
        // and the number of teams does not matter.
        if (!tournament && rivals.present && !rivals.rows.empty() && marked.empty() && t.entry == kEventFile)
            fault(t, i, "no rival carries a card to win: a first place could never be paid");

        const Table& albums = table(kStages + text(c, "drop_album_json"), kAlbumDrops);
        idsRun(albums, "album-drop");
        const Table& allAlbums = table(kAlbumsFile, kAlbum);
        for (std::size_t r = 0; r < albums.rows.size(); ++r) {
            if (!row(allAlbums, number(albums.rows[r], "album_id")))
                fault(albums, r, "names an album that does not exist");
        }
        // The item list is optional in two ways: the key may be absent or its text empty. In both
        // cases no file is asked for.
        if (has(c, "drop_item_json") && !text(c, "drop_item_json").empty()) {
            const Table& drops = table(kStages + text(c, "drop_item_json"), kItemDrops);
            // Item-drop ids start at 0, unlike the album drops above, which start at 1.
            idsRun(drops, "item-drop", 0);
            // The number of items serves as the highest item id. That works because items() asks
            // for ids that run from 1 without gaps.
            const int count = static_cast<int>(itemsTable().rows.size());
            for (std::size_t r = 0; r < drops.rows.size(); ++r) {
                const int item = number(drops.rows[r], "item_id");
                if (item < 1 || item > count)
                    fault(drops, r, fmt::format("names item {} of {}: the race would draw for ever", item, count));
            }
        }
        for (const char* key : {"normal_consume_ticket", "special_consume_ticket"}) {
            // An absent key passes. When the key is there, 0 is refused as well, so a course
            // without a price must leave it out rather than set it to 0.
            if (has(c, key) && (number(c, key) < 1 || number(c, key) > 5))
                fault(t, i, fmt::format("\"{}\" must be 1 to 5: more tickets than a player can hold", key));
        }
        return info;
    }

    // Translates a card row into the simulation's figures. The "sp_" keys become the flat-road
    // values and the "cl_" keys the climbing values, so a key put on the wrong side would change
    // races without any error.
    static balance::CardStats stats(const picojson::object& c) {
        balance::CardStats s;
        s.card = number(c, "id");
        s.rarity = number(c, "rare");
        s.suitable = number(c, "suitable_no");
        s.stamina = number(c, "stamina");
        s.sprint = number(c, "sprint");
        s.climber = number(c, "climber");
        s.spirit = number(c, "spirit");
        s.acceleration = static_cast<float>(real(c, "acceleration"));
        s.deceleration = static_cast<float>(real(c, "deceleration"));
        s.flatTravel = number(c, "sp_stamina_dec_travel");
        s.flatAccelerating = number(c, "sp_stamina_dec_acc");
        s.climbTravel = number(c, "cl_stamina_dec_travel");
        s.climbAccelerating = number(c, "cl_stamina_dec_acc");
        s.recovery = number(c, "stamina_recovery");
        return s;
    }

    // Checks the tournament file as a whole and then each course through courseFiles(), keeping
    // its result for balance(). The map of groups is built on the way and examined at the end.
    void courses() {
        const Table& t = table(kCoursesFile, kCourse);
        idsRun(t, "course");
        if (t.rows.size() != kCourses)
            fault(t.entry, fmt::format("holds {} tournament courses; the game has {}", t.rows.size(), kCourses));
        std::map<int, int> groupOf;
        std::vector<std::pair<double, double>> buttons;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& c = t.rows[i];
            const int id = number(c, "id");
            // Each course is opened by the one numbered just before it, so course 1 must hold 0
            // and course 12 must hold 11.
            if (number(c, "before_stage_index") != id - 1)
                fault(t, i, fmt::format("must be opened by course {}, the one before it", id - 1));
            if (number(c, "hidden") != 0 && number(c, "hidden") != 1) fault(t, i, "\"hidden\" must be 0 or 1");
            groupOf[id] = number(c, "group_index");
            // Moves the stored position into map coordinates. With the limits below, "pos_x" may
            // run from -148.5 to 839.5, since 839.5 + 148.5 + 36 = 1024, and "pos_y" from -84 to
            // 1019, since -84 + 120 = 36 and 1019 + 120 = 1139. The button takes 36 to the right
            // of x and 36 back from y.
            const double x = real(c, "pos_x") + 148.5, y = real(c, "pos_y") + 120;
            if (x < 0 || x + 36 > 1024 || y - 36 < 0 || y > 1139) fault(t, i, "its button lies off the tournament map");
            for (std::size_t j = 0; j < buttons.size(); ++j) {
                // Measures the straight distance to each earlier button. Two buttons 20 apart in
                // both directions are about 28.3 away from each other and collide; 30 apart in
                // both gives about 42.4 and passes.
                if (std::hypot(buttons[j].first - x, buttons[j].second - y) < 36)
                    fault(t, i, fmt::format("its button covers that of course {}", j + 1));
            }
            buttons.push_back({x, y});
            for (const char* key : {"start_time", "end_time"}) {
                const std::string when = text(c, key);
                if (!when.empty() && !isDate(when))
                    fault(t, i, fmt::format("\"{}\" must be empty or a date and time", key));
            }
            // The key pairs the file with the id because the event file numbers its course from 1
            // as well. With the id alone, the event would overwrite tournament course 1.
            _courseInfo[{kCoursesFile, id}] = courseFiles(t, i, true);
        }
        // Groups: runs of courses, more than one group, none repeated later.
        std::set<int> seen;
        int previous = -1, groups = 0;
        // The map is sorted by course id, so this walks the courses in their order of play, not of
        // the file. Groups 1, 1, 2, 2, 1 form three runs, and the third is reported as course 5
        // returning to group 1.
        for (const auto& [id, group] : groupOf) {
            if (group != previous) {
                if (!seen.insert(group).second)
                    fault(t.entry,
                          fmt::format("course {} returns to group {}: a group is a run of courses", id, group));
                previous = group;
                ++groups;
            }
        }
        if (!t.rows.empty() && groups < 2) fault(t.entry, "the courses must fall into groups");
    }

    // Checks the event course, which is always row id 1, its term, and the rewards paid for items
    // collected there. Without that row nothing else can be checked, so it returns early.
    void eventCourse() {
        const Table& t = table(kEventFile, kCourse);
        const picojson::object* course = row(t, 1);
        if (!course) {
            fault(t.entry, "lacks the event course, row id 1");
            return;
        }
        // at() cannot fail here, as row() has just found the same id.
        const std::size_t i = t.byId.at(1);
        _courseInfo[{kEventFile, 1}] = courseFiles(t, i, false);
        offered(t, i, "start_time", "end_time");
        const Table& rewards = table(kDatas + "json_event_reward_datas.json", kEventReward);
        if (rewards.rows.empty()) fault(rewards.entry, "holds no rewards for the event");
        const Table& items = itemsTable();
        const Table& cards = cardsTable();
        // The items the event course can drop. A reward must ask for one of them, otherwise it
        // could never be earned; if the course names no item list, the set stays empty and each
        // reward is reported.
        std::set<int> articles;
        if (has(*course, "drop_item_json")) {
            const Table& drops = table(kStages + text(*course, "drop_item_json"), kItemDrops);
            for (const picojson::object& d : drops.rows) articles.insert(number(d, "item_id"));
        }
        for (std::size_t r = 0; r < rewards.rows.size(); ++r) {
            const picojson::object& reward = rewards.rows[r];
            const int item = number(reward, "target_item_index");
            if (!row(items, item)) fault(rewards, r, fmt::format("asks for item {}, which does not exist", item));
            if (!articles.count(item))
                fault(rewards, r, fmt::format("asks for item {}, which the event course never drops", item));
            if (!row(cards, number(reward, "target_ch_index"))) fault(rewards, r, "its face card does not exist");
            const int type = static_cast<int>(real(reward, "reward_type"));
            if (type < 0 || type > 3) fault(rewards, r, "its reward type must be 0 silver, 1 gold, 2 item or 3 card");
            // The meaning of "reward_item_id" depends on the type: an item for 2, a card for 3.
            // For the coins, types 0 and 1, it is not looked at.
            if (type == 2 && !row(items, number(reward, "reward_item_id")))
                fault(rewards, r, "gives an item that does not exist");
            if (type == 3 && !row(cards, number(reward, "reward_item_id")))
                fault(rewards, r, "gives a card that does not exist");
            if (number(reward, "required_number") < 1) fault(rewards, r, "must ask for at least one item");
        }
    }

    // The tutorial has no row in a course file, so its road length and middle result come from
    // constants and its file names are written out here. The chips are ordered by id and the end
    // of the road is found as in courseFiles().
    void tutorial() {
        const Table& chips = table(kStages + "json_tutorial_stage_map.json", kMap);
        const Table& objects = table(kStages + "json_tutorial_stage_objs.json", kObjects);
        const Table& rivals = table(kStages + "json_stage_tutorial_rival.json", kRivals);
        const Table& cards = cardsTable();
        std::vector<std::pair<int, int>> ordered;
        for (const picojson::object& chip : chips.rows)
            ordered.push_back({number(chip, "id"), number(chip, "cource_index")});
        std::sort(ordered.begin(), ordered.end());
        std::vector<int> types;
        for (auto [id, type] : ordered) types.push_back(type);
        const auto last = static_cast<std::size_t>((md::kTutorialRoad + 240) / md::kChip);
        // The size is tested first, so a map that is too short gives the fault without the missing
        // chip being read.
        if (chips.present && (types.size() <= last || types[last] != 2))
            fault(chips.entry, "the tutorial's road of 5000 must end in a goal area chip");
        if (!types.empty()) {
            // Ends up as the number of flat chips at the start. It must be at least 1, and the
            // chip after them must be a climb, not a goal area or the end of the map.
            std::size_t k = 0;
            while (k < types.size() && types[k] == 0) ++k;
            if (k == 0 || k == types.size() || types[k] != 1)
                fault(chips.entry,
                      "the tutorial must start flat and then climb: it teaches the chain combo on the climb");
            // The climb starts at k * 480 - 240 on the road, so three flat chips put it at 1200.
            // That must lie before the tutorial's middle result.
            if (static_cast<int>(k) * md::kChip - 240 >= md::kTutorialMiddle)
                fault(chips.entry, "the tutorial's climb must begin before its middle result");
        }
        if (objects.present && objects.rows.empty())
            fault(objects.entry, "holds no objects: the race then builds no course");
        if (rivals.present && rivals.rows.empty())
            fault(rivals.entry, "holds no rivals: the race then builds no course");
        for (std::size_t r = 0; r < rivals.rows.size(); ++r) {
            if (!row(cards, number(rivals.rows[r], "character_index")))
                fault(rivals, r, "names a card that does not exist");
        }
        // The rows are not used further. The request makes sure that the file exists and fits its
        // format.
        table(kStages + "json_stage_tutorial_drop_albums.json", kAlbumDrops);
    }

    // ---- offers ----

    void offered(const Table& t, std::size_t i, const char* startKey, const char* endKey) {
        const std::string start = text(t.rows[i], startKey), end = text(t.rows[i], endKey);
        if (!isDate(start) || !isDate(end)) {
            fault(t, i, fmt::format("\"{}\" and \"{}\" must be dates and times", startKey, endKey));
            return;
        }
        // Comparing texts gives the order in time, because both sides run from year to second with
        // fixed widths. The isDate() test above must come first, as other texts would compare
        // without meaning. Starting earlier or ending later than the span is fine.
        if (start > kOffer || end < kOfferEnd)
            fault(t, i,
                  fmt::format("is on offer from {} to {}; it must cover {} to {}", start, end, kOffer, kOfferEnd));
    }

    // Ranges that cover 0 to 99 exactly once.
    void coverOnce(const Table& t, const std::string& what) {
        int count[100] = {};
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            const int low = number(t.rows[r], "range_min"), high = number(t.rows[r], "range_max");
            // This test guards the counting below it: a limit outside 0 to 99 would write beyond
            // the array. A refused row claims no rolls, so a second fault about the cover usually
            // follows.
            if (low < 0 || high > 99 || low > high) {
                fault(t, r, "its range must lie within 0 to 99, low to high");
                continue;
            }
            for (int v = low; v <= high; ++v) ++count[v];
        }
        if (!t.present) return;
        for (int v = 0; v < 100; ++v) {
            if (count[v] != 1) {
                fault(t.entry, fmt::format("{} ranges cover roll {} {} times; they must cover 0 to 99 exactly once",
                                           what, v, count[v]));
                return;
            }
        }
    }

    struct Prize {
        int rarity, id;
    };

    // A banner's tiers and prizes; returns every prize it can give.
    std::vector<Prize> banner(const Table& t, std::size_t i) {
        std::vector<Prize> prizes;
        const picojson::object& b = t.rows[i];
        const Table& tiers = table(kDatas + text(b, "gatsha_probability_json"), kTier);
        coverOnce(tiers, "tier");
        if (tiers.present && tiers.rows.empty()) fault(tiers.entry, "holds no tiers");
        std::set<int> rarities;
        for (std::size_t r = 0; r < tiers.rows.size(); ++r) {
            const int rarity = number(tiers.rows[r], "rare");
            rarities.insert(rarity);
            const Table& list = table(kDatas + text(tiers.rows[r], "list_datas_json"), kPrize);
            coverOnce(list, "prize");
            if (list.present && list.rows.empty())
                fault(list.entry, "holds no prizes: the whole draw would give nothing");
            for (std::size_t p = 0; p < list.rows.size(); ++p) {
                const picojson::object& prize = list.rows[p];
                // A prize row's "rare" also tells what it gives: 0 is an item, anything else a
                // card of that rarity. It must equal the rarity of the tier that leads to the
                // list.
                const int id = number(prize, "item_id"), kind = number(prize, "rare");
                if (kind != rarity) fault(list, p, fmt::format("its rarity {} is not its tier's {}", kind, rarity));
                if (kind == 0) {
                    if (id < 1 || id > static_cast<int>(itemsTable().rows.size()))
                        fault(list, p, "gives an item that does not exist");
                    // "value" changes its meaning with the kind of prize: a number of items here,
                    // the level of the new card in the other branch.
                    if (number(prize, "value") < 1) fault(list, p, "must give at least one item");
                } else {
                    const picojson::object* card = row(cardsTable(), id);
                    if (!card || id > static_cast<int>(cardsTable().rows.size())) {
                        fault(list, p, "gives a card that does not exist");
                    } else if (number(*card, "rare") != kind) {
                        fault(list, p,
                              fmt::format("gives card {} of rarity {} as rarity {}", id, number(*card, "rare"), kind));
                    }
                    const int level = number(prize, "value");
                    // The level cap is ten times the rarity, so a card of rarity 3 may come at
                    // level 1 to 30.
                    if (level < 1 || level > kind * 10)
                        fault(list, p, "a new card's level must be 1 up to its level cap");
                }
                prizes.push_back({kind, id});
            }
        }
        for (int button = 1; button <= 2; ++button) {
            // The key name is built for each button. The temporary text lives until the end of the
            // statement, long enough for the lookup; the pointer from c_str() must not be stored.
            const int guarantee = number(b, fmt::format("btn{}_decision_rare", button).c_str());
            const int coin = number(b, fmt::format("btn{}_coin_type", button).c_str());
            // A coin type of 0 marks a button that is not in use, so its other values are ignored.
            // A guarantee of 0 promises nothing; one above 0 needs a tier of exactly that rarity.
            if (coin != 0 && guarantee > 0 && !rarities.count(guarantee))
                fault(t, i, fmt::format("button {} guarantees rarity {}, which no tier gives", button, guarantee));
            if (coin != 0 && number(b, fmt::format("btn{}_drop_cnt", button).c_str()) < 1)
                fault(t, i, fmt::format("button {} draws nothing", button));
        }
        return prizes;
    }

    // Checks the regular banners, then asks that together they offer each sort of draw, and last
    // checks the tutorial's own banner file under stricter rules.
    void gacha() {
        const Table& t = table(kDatas + "json_gatsha_datas.json", kBanner);
        bool silver = false, gold = false, ten = false, guaranteed = false, beginners = false;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& b = t.rows[i];
            banner(t, i);
            for (int button = 1; button <= 2; ++button) {
                const int coin = number(b, fmt::format("btn{}_coin_type", button).c_str());
                if (coin == 0) continue;
                (coin == 2 ? gold : silver) = true;
                // The flags collect over all banners and buttons, so one button anywhere is enough
                // for each. A single button can set several, for instance ten draws for gold with
                // a guarantee.
                ten |= number(b, fmt::format("btn{}_drop_cnt", button).c_str()) >= 10;
                guaranteed |= number(b, fmt::format("btn{}_decision_rare", button).c_str()) > 0;
            }
            // A banner for beginners depends on the days played, so its dates need only be valid.
            // The others must cover the whole span that offered() asks for.
            if (number(b, "player_play_day") >= 1) {
                beginners = true;
                if (!isDate(text(b, "start_time")) || !isDate(text(b, "end_time")))
                    fault(t, i, "\"start_time\" and \"end_time\" must be dates and times");
            } else {
                offered(t, i, "start_time", "end_time");
            }
        }
        for (const auto& [ok, what] : {std::pair<bool, const char*>{silver, "silver"},
                                       {gold, "gold"},
                                       {ten, "ten-draw"},
                                       {guaranteed, "guaranteed"},
                                       {beginners, "beginners'"}}) {
            if (!ok) fault(t.entry, fmt::format("offers no {} draw", what));
        }

        // The tutorial's draw: at most the 30 gold coins it gives, and every
        // prize a new card that fits the starting party.
        const Table& tutorial = table(kDatas + "json_gatsha_datas_tutorial.json", kBanner);
        if (tutorial.present && tutorial.rows.empty()) fault(tutorial.entry, "holds no banner for the tutorial's draw");
        const Table& cards = cardsTable();
        // Used to work out which starter a drawn card would replace. Starter cards that are
        // missing are passed over here, as cards() has reported them.
        std::map<int, int> starterOfPerson;  // person to the starter's cost
        int total = 0;
        for (int id : md::kStarterCards) {
            if (const picojson::object* c = row(cards, id)) {
                starterOfPerson[number(*c, "name_index")] = number(*c, "cost");
                total += number(*c, "cost");
            }
        }
        const picojson::object* ace = row(cards, md::kStarterCards[0]);
        for (std::size_t i = 0; i < tutorial.rows.size(); ++i) {
            const picojson::object& b = tutorial.rows[i];
            for (int button = 1; button <= 2; ++button) {
                const int coin = number(b, fmt::format("btn{}_coin_type", button).c_str());
                const int price = number(b, fmt::format("btn{}_play_number", button).c_str());
                // A button in use must take gold, coin type 2, and cost no more than the tutorial
                // hands out. An unused button, coin type 0, may hold any price.
                if (coin != 0 && (coin != 2 || price > md::kTutorialGold))
                    fault(tutorial, i,
                          fmt::format("button {} must cost at most {} gold coins", button, md::kTutorialGold));
            }
            for (const Prize& prize : banner(tutorial, i)) {
                const picojson::object* card = row(cards, prize.id);
                // Prizes of rarity 0 are items. They are sorted out first because their id counts
                // items, and the tests below would take it for a card.
                if (prize.rarity == 0 || !card) {
                    fault(tutorial, i, "every prize of the tutorial's draw must be a card");
                    continue;
                }
                if (std::find(std::begin(md::kStarterCards), std::end(md::kStarterCards), prize.id) !=
                    std::end(md::kStarterCards))
                    fault(tutorial, i, fmt::format("may give card {}, which the player owns already", prize.id));
                const int person = number(*card, "name_index");
                auto same = starterOfPerson.find(person);
                // The drawn card takes the place of the starter of the same person, or else that
                // of the first starting card. If the party costs 50, the replaced card 8 and the
                // new one 12, the result is 50 - 8 + 12 = 54, which must not exceed the limit.
                const int replaced = same != starterOfPerson.end() ? same->second : ace ? number(*ace, "cost") : 0;
                if (total - replaced + number(*card, "cost") > md::kStarterCostLimit)
                    fault(tutorial, i,
                          fmt::format("may give card {}, which does not fit the party's cost limit", prize.id));
            }
        }
    }

    // Checks the missions one by one and then that each type from 1 to 29 occurs at least once.
    void missions() {
        const Table& t = table(kDatas + "json_mission_datas.json", kMission);
        idsRun(t, "mission");
        std::set<int> types;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const picojson::object& m = t.rows[i];
            const int type = number(m, "type");
            types.insert(type);
            if (type < 1 || type > 29) fault(t, i, "its type must be 1 to 29");
            if (number(m, "reward_type") < 0 || number(m, "reward_type") > 2)
                fault(t, i, "its reward must be 0 gold, 1 silver or 2 tickets: others can never be claimed");
            // "value" names a course for type 6 and a group for type 7; for other types it is not
            // checked here. Asking table() twice for the course file is sound, because both calls
            // return the same kept table and so the two iterators belong to one list.
            if ((type == 6 && (number(m, "value") < 1 || number(m, "value") > kCourses)) ||
                (type == 7 && !std::any_of(table(kCoursesFile, kCourse).rows.begin(),
                                           table(kCoursesFile, kCourse).rows.end(), [&](const picojson::object& c) {
                                               return number(c, "group_index") == number(m, "value");
                                           })))
                fault(t, i, "names a course or group that does not exist");
        }
        for (int type = 1; type <= 29; ++type) {
            if (!types.count(type)) fault(t.entry, fmt::format("holds no mission of type {}", type));
        }
    }

    // Checks the campaigns and the reward list each one names. The reward types are collected over
    // all campaigns, so they need not all appear in one.
    void loginBonus() {
        const Table& t = table(kDatas + "json_login_bonus_datas.json", kCampaign);
        if (t.rows.size() < 2) fault(t.entry, "must hold two login-bonus campaigns");
        std::set<int> kinds;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            offered(t, i, "start_date", "end_date");
            if (number(t.rows[i], "reward_max") < 1) fault(t, i, "must grant on at least one day");
            // The row stores the name without its "json_" start, which is added here. The other
            // file names in the data are used as they stand.
            const Table& list = table(kDatas + "json_" + text(t.rows[i], "reward_list_json"), kLoginReward);
            idsRun(list, "reward");
            if (list.present && list.rows.empty()) fault(list.entry, "holds no rewards");
            for (std::size_t r = 0; r < list.rows.size(); ++r) {
                const picojson::object& reward = list.rows[r];
                const int type = number(reward, "item_type"), id = number(reward, "item_id");
                kinds.insert(type);
                if (type < 0 || type > 4) fault(list, r, "its reward type must be 0 to 4");
                if (type == 3 && !row(itemsTable(), id)) fault(list, r, "gives an item that does not exist");
                if (type == 4 && !row(cardsTable(), id)) fault(list, r, "gives a card that does not exist");
                if (number(reward, "value") < 1) fault(list, r, "must give at least one");
            }
        }
        for (int kind = 0; kind <= 4; ++kind) {
            if (!kinds.count(kind)) fault(t.entry, fmt::format("no campaign gives reward type {}", kind));
        }
    }

    // Only asks that both tabs have something to show: a row of item type 1 for silver coins and
    // one of type 2 for tickets.
    void shop() {
        const Table& t = table(kDatas + "json_store_datas_android.json", kStore);
        bool silver = false, tickets = false;
        for (const picojson::object& s : t.rows) {
            silver |= number(s, "item_type") == 1;
            tickets |= number(s, "item_type") == 2;
        }
        if (!silver) fault(t.entry, "holds no row for the silver-coin tab");
        if (!tickets) fault(t.entry, "holds no row for the ticket tab");
    }

    void tips() {
        const Table& t = table(kDatas + "json_tips.json", kTips);
        if (t.rows.empty()) fault(t.entry, "holds no tips");
    }

    // ---- balance ----

    std::vector<balance::Racer> party(int rarity, int level) {
        const Table& cards = cardsTable();
        std::vector<const picojson::object*> choice;
        for (const picojson::object& c : cards.rows) {
            if (number(c, "rare") == rarity) choice.push_back(&c);
        }
        auto score = [](const picojson::object* c) {
            // The better of the two speeds counts ten times as much as stamina. Sprint 50, climber
            // 70 and stamina 300 give 70 * 10 + 300 = 1000.
            return std::max(number(*c, "sprint"), number(*c, "climber")) * 10 + number(*c, "stamina");
        };
        // The sort is stable, so cards with equal scores stay in file order and the same data
        // always gives the same party.
        std::stable_sort(choice.begin(), choice.end(), [&](auto* a, auto* b) { return score(a) > score(b); });
        std::vector<balance::Racer> out;
        std::set<int> people;
        // The terrain wanted for each of the six places: two all-rounders first, then flat and
        // climb in turn.
        for (int terrain : {2, 2, 0, 1, 0, 1}) {
            const picojson::object* pick = nullptr;
            for (const picojson::object* c : choice) {
                if (!people.count(number(*c, "name_index")) && number(*c, "suitable_no") == terrain) {
                    pick = c;
                    break;
                }
            }
            // The fallback when no unused person has a card of that terrain: the best remaining
            // card of any terrain. `choice` is sorted, so the first match is the strongest, and
            // `!pick` keeps later ones from replacing it.
            for (const picojson::object* c : choice) {
                if (!pick && !people.count(number(*c, "name_index"))) pick = c;
            }
            if (!pick) break;
            people.insert(number(*pick, "name_index"));
            out.push_back(balance::grow(stats(*pick), level));
        }
        return out;
    }

    // Puts a course together from its row and the stored chips and rivals, and races the party on
    // it. The row must exist and courseFiles() must have run for it: the row is dereferenced
    // untested, and a missing entry in _courseInfo would be created empty.
    balance::Outcome runCourse(const std::string& entry, int id, const std::vector<balance::Racer>& racers,
                               bool rotate) {
        const Table& t = table(entry, kCourse);
        const picojson::object& c = *row(t, id);
        const CourseInfo& info = _courseInfo[{entry, id}];
        balance::Course course;
        course.chips = info.chips;
        course.roadMax = number(c, "road_distance");
        course.middle = number(c, "middle_result");
        course.rivals = info.rivals;
        return balance::race(course, racers, rotate);
    }

    // Words a result for the report and the faults. The two failures are tested first, as rank and
    // time only mean something after a finish. The simulation makes 60 passes a second, so 5400
    // passes at rank 1 read "finishes 1st in 90 s".
    static std::string describe(const balance::Outcome& o) {
        if (o.gameOver) return "falls off the screen";
        if (!o.finished) return "never reaches the goal";
        return fmt::format("finishes {} in {:.0f} s", ordinal(o.rank), o.passes / 60.0);
    }

    // Races chosen parties to see that the difficulty is right: the starters on the first course,
    // the expected party on each planned course, and parties that are too weak on the last one. In
    // this class `balance::` still means the namespace, since a name before `::` is not looked up
    // among functions.
    void balance() {
        const Table& courses = table(kCoursesFile, kCourse);
        const Table& cards = cardsTable();
        std::vector<balance::Racer> starters;
        // The starters race at level 1, as the player gets them. The rows are dereferenced without
        // a test because cards() reports a missing starter, and then this method does not run.
        for (int id : md::kStarterCards) starters.push_back(balance::grow(stats(*row(cards, id)), 1));
        auto place = [&](const std::string& entry, int id) {
            const Table& t = table(entry, kCourse);
            return where(entry, t.byId.at(id), *row(t, id));
        };
        if (row(courses, 1)) {
            const balance::Outcome rotated = runCourse(kCoursesFile, 1, starters, true);
            note("tournament course 1: the starting party " + describe(rotated));
            if (!rotated.finished || rotated.rank != 1)
                fault(place(kCoursesFile, 1),
                      "balance: the starting party, rotated, must win; it " + describe(rotated));
            // The same party once more, without relieving its lead. Here the place does not
            // matter; what must happen is that the lead runs out of stamina, so that rotating is
            // worth learning.
            const balance::Outcome alone = runCourse(kCoursesFile, 1, starters, false);
            note(fmt::format("tournament course 1: the starting party never rotated {}{}", describe(alone),
                             alone.leadRanOut ? " (its lead ran out)" : ""));
            if (!alone.leadRanOut)
                fault(place(kCoursesFile, 1),
                      "balance: a lead who is never relieved must run out of stamina; it " + describe(alone));
        }
        for (const CourseBalance& plan : _data.balance) {
            const Table& t = table(plan.entry, kCourse);
            // A plan for a course without a row is passed over. The test has to come before
            // place() and runCourse(), which both need the row.
            if (!row(t, plan.course)) continue;
            const std::vector<balance::Racer> racers = party(plan.party.rarity, plan.party.level);
            const std::string who =
                fmt::format("a party of rarity {} at level {}", plan.party.rarity, plan.party.level);
            if (racers.size() < 6) {
                fault(place(plan.entry, plan.course), fmt::format("balance: too few cards to form {}", who));
                continue;
            }
            const balance::Outcome o = runCourse(plan.entry, plan.course, racers, true);
            note(fmt::format("{} course {}: {} {} (middle {})", plan.entry == kEventFile ? "event" : "tournament",
                             plan.course, who, describe(o), ordinal(o.middleRank)));
            if (!o.finished || o.rank != 1) {
                fault(place(plan.entry, plan.course),
                      fmt::format("balance: {}, the party expected here, must win; it {}", who, describe(o)));
            } else if (o.passes < 60 * 60 || o.passes > 120 * 60) {
                fault(place(plan.entry, plan.course),
                      fmt::format("balance: a race must last one to two minutes; {} {}", who, describe(o)));
            }
        }
        // The last course needs rare, levelled cards.
        const int last = static_cast<int>(courses.rows.size());
        auto plan = std::find_if(_data.balance.begin(), _data.balance.end(),
                                 [&](const CourseBalance& b) { return b.entry == kCoursesFile && b.course == last; });
        if (last < 1 || !row(courses, last)) return;
        // Must come before the plan is used below, since the end iterator points at nothing.
        if (plan == _data.balance.end()) {
            fault(place(kCoursesFile, last), "balance: no party is expected here");
            return;
        }
        if (plan->party.rarity < 4 || plan->party.level < 30)
            fault(place(kCoursesFile, last),
                  "balance: the last course must need rare (4 or more), levelled (30 or more) cards");
        // Two ways of being too weak: common cards with some training, and cards of the expected
        // rarity with none. Together they show that the course asks for both rarity and level.
        for (BalanceParty weak : {BalanceParty{2, 20}, BalanceParty{plan->party.rarity, 1}}) {
            const std::vector<balance::Racer> racers = party(weak.rarity, weak.level);
            const balance::Outcome o = runCourse(kCoursesFile, last, racers, true);
            note(fmt::format("tournament course {}: a party of rarity {} at level {} {}", last, weak.rarity, weak.level,
                             describe(o)));
            // Anything but a first place is right for these parties, including falling off the
            // screen or never reaching the goal.
            if (o.finished && o.rank == 1)
                fault(place(kCoursesFile, last),
                      fmt::format("balance: a party of rarity {} at level {} must not win here; it {}", weak.rarity,
                                  weak.level, describe(o)));
        }
    }

    // Lines for the report are dropped when nobody asked for one, so the checks can call this
    // without testing.
    void note(const std::string& line) {
        if (_report) _report->push_back(line);
    }

    // Held by reference, so the master data must outlive the checker. Both callers below use the
    // checker within one statement, while the caller's data is still alive.
    const MasterData& _data;
    // Not owned, and null when only the faults are wanted.
    std::vector<std::string>* _report;
    // The parsed files by entry name. It must stay a container that does not move its elements,
    // because references to tables are held while others are added.
    std::map<std::string, Table> _tables;
    std::vector<std::string> _faults;
    std::map<int, int> _schoolOfPerson;
    // Keyed by course file and course id. Filled by courses() and eventCourse(), read by
    // runCourse().
    std::map<std::pair<std::string, int>, CourseInfo> _courseInfo;
};

}  // namespace

std::vector<std::string> checkMasterData(const MasterData& data) { return Checker(data).run(); }

// Gives the simulated races first and the faults after them, each fault marked with "fault: ". If
// the data itself has faults, the races are not run and the report holds the faults alone.
std::vector<std::string> balanceReport(const MasterData& data) {
    std::vector<std::string> report;
    std::vector<std::string> faults = Checker(data, &report).run();
    for (std::string& fault : faults) report.push_back("fault: " + fault);
    return report;
}

}  // namespace pack
