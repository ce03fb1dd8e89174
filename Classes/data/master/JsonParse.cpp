/*
 * Turns JSON arrays of objects into tables of rows, in which each value is a text checked against
 * the kind its key table gives it. Most readers are made by macros and go through readRows, keyed
 * by id, or readRowsByPosition, for tables without an id; both use RowReader, which takes the
 * members from the parser as they come. readFirstRow instead parses the whole tree and hands its
 * first element to makeRow. Both paths share fieldText, so they accept the same values, and both
 * need key tables sorted by name. A bad element costs its own row, a bad text the whole table.
 */
#include "data/master/JsonParse.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/Json.h"
#include "core/Log.h"
#include "files/FileUtils.h"

namespace {

using Kind = JsonParse::Kind;
using Key = JsonParse::Key;
using Duplicates = JsonParse::Duplicates;

// The longest long long takes 20 characters with its sign, so the buffer of 24 cannot run out and
// the error code can be ignored.
std::string intText(long long value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

// Collects why rows were dropped, and says it in one line per text.
class Rejects {
public:
    // Keeps a view of the name and no copy, so the characters must outlive this object. The
    // callers here pass string literals.
    explicit Rejects(std::string_view what) : _what(what) {}
    // The line is written when the reader that owns this object returns. Nothing is logged if no
    // row was dropped.
    ~Rejects() {
        if (_count > 0) hz::log("json", "{}: {} row(s) dropped; the first: {}", _what, _count, _first);
    }
    // Only the first refusal is put into words; later ones just raise the count, so a text with
    // thousands of bad rows still gives one log line.
    void add(std::size_t element, std::string_view key, std::string_view why) {
        if (_count++ == 0) _first = fmt::format("element {} key \"{}\" {}", element, key, why);
    }
    void addNotObject(std::size_t element) {
        if (_count++ == 0) _first = fmt::format("element {} is not an object", element);
    }
    int count() const { return _count; }

private:
    std::string_view _what;
    int _count = 0;
    std::string _first;
};

// The row of one element, or false when it is not an object or a key of
// its kind is missing or does not fit.
bool makeRow(const picojson::value& element, std::span<const Key> keys, std::size_t index, JsonRow& row,
             Rejects& rejects) {
    // An element of another type, such as a number or null, is counted as one dropped row and the
    // elements after it are still read.
    if (!element.is<picojson::object>()) {
        rejects.addNotObject(index);
        return false;
    }
    const picojson::object& object = element.get<picojson::object>();
    // Object members and keys are both sorted by name, so member moves only forward across all
    // keys. It stays on a match, and the next key, being greater, moves it on.
    auto member = object.begin();
    for (const Key& entry : keys) {
        const Key* key = &entry;
        // Starting at 1 makes a key count as missing when the members have already run out and the
        // loop below does no comparison. With keys id and name and the members age and name, age
        // is skipped for id, then name compares greater, so id is missing.
        int order = 1;
        while (member != object.end() && (order = member->first.compare(key->name)) < 0) ++member;
        if (order != 0) {
            if (key->optional) continue;
            rejects.add(index, key->name, "is missing");
            return false;
        }
        // An optional key that is present must still fit its kind; only its absence is forgiven. A
        // JSON null therefore drops the row here.
        std::optional<std::string> text = JsonParse::fieldText(member->second, key->kind);
        if (!text) {
            rejects.add(index, key->name, "has the wrong type or does not fit");
            return false;
        }
        // Keys come in ascending order, so the end of the row is the right hint and the insertion
        // needs no search.
        row.emplace_hint(row.end(), key->name, std::move(*text));
    }
    return true;
}

// Reads the rows of a text's top-level array of objects member by member,
// as makeRow would from the parsed array, without building the array: each
// member of a key is turned into its row text as it is read; one given twice
// counts by its last value, as in a parsed object. Rows and refusals are
// handed on in element order once the whole text has parsed; a text that
// does not parse gives neither.
class RowReader final : public hz::JsonArrayVisitor {
public:
    // The spare row _everyKey is built once, with an empty text per key. Since the keys are
    // sorted, its entries stand in the same order as _keys, _names and _slots, which objectEnd
    // relies on.
    RowReader(std::span<const Key> keys) : _keys(keys), _slots(keys.size()) {
        for (const Key& key : keys) {
            _names.emplace_back(key.name);
            _everyKey.emplace_hint(_everyKey.end(), key.name, std::string());
        }
    }

    // False for a text that is no JSON array.
    bool read(const std::string& text, Rejects& rejects, const std::function<void(std::size_t, JsonRow&&)>& row) {
        // Both tests are needed: the text must parse to its end, and its top level must be an
        // array. On failure the elements gathered so far stay unused, so a broken text yields no
        // partial table.
        bool isArray = false;
        // A number too large for a double drops only the row that holds it.
        if (!hz::parseJsonArray(text, *this, isArray, hz::JsonBigNumbers::Null).ok() || !isArray) return false;
        // An element with a row is accepted, one with a key was refused because of that key, and
        // one with neither was no object. The reader is meant for one text, as _elements is not
        // emptied before or after.
        for (Element& element : _elements) {
            if (element.row)
                row(element.index, std::move(*element.row));
            else if (element.key)
                rejects.add(element.index, element.key, element.why);
            else
                rejects.addNotObject(element.index);
        }
        return true;
    }

    // Only the states are reset. The old texts may stay in the slots, because a text counts only
    // while its slot is in the Read state.
    void objectStart(std::size_t) override {
        for (Slot& slot : _slots) slot.state = Slot::Missing;
        _member = 0;
    }
    void member(std::size_t, const std::string& name, picojson::value& value) override {
        // The place is counted for unknown members too, so that it stays the true position in the
        // object and the guess in keyOf keeps matching.
        const std::size_t k = keyOf(name, _member++);
        if (k == kNoKey) return;
        Slot& slot = _slots[k];
        std::optional<std::string> text = JsonParse::fieldText(value, _keys[k].kind);
        // The state is overwritten on each occurrence of a name. If id is given as 1 and then as
        // true, the slot ends as Wrong and the row is dropped, although the first value was good.
        slot.state = text ? Slot::Read : Slot::Wrong;
        if (text) slot.text = std::move(*text);
    }
    // String members arrive here as a text that may be changed, so it can be taken over without a
    // copy. The outcome has to stay the same as that of fieldText for a string value.
    void member(std::size_t, const std::string& name, std::string& text) override {
        const std::size_t k = keyOf(name, _member++);
        if (k == kNoKey) return;
        Slot& slot = _slots[k];
        // Only a text takes a string, as fieldText has it.
        slot.state = _keys[k].kind == Kind::Text ? Slot::Read : Slot::Wrong;
        // The swap hands the slot's former text back to the caller, which must not count on the
        // contents of text afterwards.
        if (slot.state == Slot::Read) slot.text.swap(text);
    }
    // Settles one object after its last member: it gets either a complete row or the name of the
    // first key, in table order, that refused it. The outcome is only stored, since the text may
    // still turn out to be broken further on.
    void objectEnd(std::size_t index) override {
        Element& element = _elements.emplace_back(Element{index, std::nullopt, nullptr, nullptr});
        if (std::all_of(_slots.begin(), _slots.end(), [](const Slot& slot) { return slot.state == Slot::Read; })) {
            // The usual row, of every key: a copy of their tree, filled in.
            JsonRow& row = element.row.emplace(_everyKey);
            // Slots and row entries are walked side by side without looking at names. This is
            // right only because the map's order equals the order of the key table.
            auto field = row.begin();
            for (Slot& slot : _slots) (field++)->second = std::move(slot.text);
            return;
        }
        // Reached when some key is missing or wrong. The row is built key by key, so that an
        // absent optional key leaves no entry at all, rather than an empty text.
        JsonRow row;
        for (std::size_t k = 0; k < _keys.size(); ++k) {
            const Key& key = _keys[k];
            Slot& slot = _slots[k];
            if (slot.state == Slot::Missing && key.optional) continue;
            if (slot.state != Slot::Read) {
                element.key = key.name;
                element.why = slot.state == Slot::Missing ? "is missing" : "has the wrong type or does not fit";
                // The row built so far is discarded and element.row stays empty, which is how read
                // tells a refusal. Texts already moved out of their slots do no harm, as
                // objectStart resets every state.
                return;
            }
            row.emplace_hint(row.end(), key.name, std::move(slot.text));
        }
        element.row = std::move(row);
    }
    // Neither a row nor a key is set, and read takes exactly that as the sign of an element that
    // is no object.
    void element(std::size_t index, const picojson::value&) override {
        _elements.push_back(Element{index, std::nullopt, nullptr, nullptr});
    }

private:
    // The largest value of the type, which cannot be a real index into the keys.
    static constexpr std::size_t kNoKey = ~std::size_t(0);
    // What has been read for one key in the current object. Missing and Wrong are kept apart
    // because an optional key may be missing but not wrong.
    struct Slot {
        enum { Missing, Read, Wrong } state = Missing;
        std::string text;
    };

    // The key of a member name, or kNoKey. The elements of one text mostly
    // give their members in one order: the key found at each place in the
    // first is tried first in the others.
    std::size_t keyOf(std::string_view name, std::size_t place) {
        // The guess is checked against the name, so members in another order cost a search but
        // cannot give a wrong key.
        if (place < _keyAt.size() && _keyAt[place] != kNoKey && _names[_keyAt[place]] == name) return _keyAt[place];
        // A binary search, which works only because the key names are sorted. The iterator may be
        // at the end or on the next greater name, hence the two tests that follow.
        auto found = std::lower_bound(_names.begin(), _names.end(), name);
        const std::size_t k = found != _names.end() && *found == name ? std::size_t(found - _names.begin()) : kNoKey;
        if (place >= _keyAt.size()) _keyAt.resize(place + 1, kNoKey);
        // An unknown name leaves the remembered key as it is. If a place held id in one element
        // and an unlisted member in the next, id is still tried first there in the third.
        if (k != kNoKey) _keyAt[place] = k;
        return k;
    }
    // One element's outcome: its row, or the key that refused it (none when
    // it is no object).
    struct Element {
        // The position in the array, counted from 0, which the log line names when the element is
        // refused.
        std::size_t index;
        std::optional<JsonRow> row;
        // Both pointers refer to text that is not owned here: the name from the key table and a
        // literal for the reason.
        const char* key = nullptr;
        const char* why = nullptr;
    };

    // Only a view, so the key table must outlive the reader. The tables in this namespace are
    // constants and meet that.
    std::span<const Key> _keys;
    std::vector<std::string_view> _names;  // the keys' names, in their order
    JsonRow _everyKey;                     // a row of every key, its texts empty
    std::vector<Slot> _slots;
    // Holds an index into _keys for each place, or kNoKey where no listed key has been seen yet.
    // It grows as longer objects turn up and carries over from element to element.
    std::vector<std::size_t> _keyAt;  // by a member's place in its object
    std::size_t _member = 0;
    std::vector<Element> _elements;
};

// An empty text passes without a line. loadZipJsonFile returns one when the archive or entry is
// missing, and that has already been reported.
void logUnparsed(const std::string& text, std::string_view what) {
    if (!text.empty()) hz::log("json", "{}: the text is not a JSON array of objects", what);
}

// Reads a table that is a single record. Its row is stored under 0, so the keys need no id; the
// result is empty if the text does not parse, the array is empty or its first element is refused.
RowTable readFirstRow(const std::string& text, std::span<const Key> keys, std::string_view what,
                      JsonParse::Outcome* outcome) {
    RowTable table;
    JsonParse::Outcome local;
    Rejects rejects(what);
    std::size_t index = 0;
    // The whole text must still be valid JSON, although elements after the first are passed over
    // unchecked and do not count as rejected.
    local.parsed = JsonParse::jsonParser(text, [&](const picojson::value& element) {
        if (index++ != 0) return;
        JsonRow row;
        if (makeRow(element, keys, 0, row, rejects)) table.emplace(0, std::move(row));
    });
    if (!local.parsed) logUnparsed(text, what);
    local.rejected = rejects.count();
    if (outcome) *outcome = local;
    return table;
}

// Keys of every kind, in the order of their records' fields.
constexpr Kind I = Kind::Integer;
// Whole numbers from 0 to 2147483647: the upper limit is that of a signed int, as fieldText sets
// it.
constexpr Kind U = Kind::Unsigned;
constexpr Kind F = Kind::Float;
constexpr Kind B = Kind::Flag;
constexpr Kind T = Kind::Text;
// Marks a key whose absence keeps the row. Code that reads such a row has to expect that the entry
// is not there.
constexpr bool kOptional = true;

// Each table lists its keys in the byte order of their names, the order of a
// JSON object's members, so that a row is read in one pass over both.
constexpr bool before(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // The bytes are compared as unsigned, the way std::string orders them, or names with bytes
    // above 127 could sort differently from the parsed object. For ace and ace_assist the loop
    // stops at the end of the first, and 0 is less than the underscore, so the shorter name comes
    // first.
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}
// The comparison is strict, so a name listed twice fails as well as one out of place.
template <std::size_t N>
constexpr bool inNameOrder(const Key (&keys)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (!before(keys[i - 1].name, keys[i].name)) return false;
    return true;
}

constexpr Key kNameKeys[] = {{"id", I}, {"name", T}};
// A key added in the wrong place stops the build here. Otherwise makeRow could step past its
// member and report it missing, and the binary search in keyOf could fail to find it.
static_assert(inNameOrder(kNameKeys));
// The id is unsigned, so a stage with a negative id is dropped. A stage without drop_item_json or
// either ticket key is kept, with no entry for what it lacks.
constexpr Key kStageKeys[] = {{"before_stage_index", I},
                              {"drop_album_json", T},
                              {"drop_item_json", T, kOptional},
                              {"end_time", T},
                              {"exp_modulus", F},
                              {"group_index", I},
                              {"hidden", I},
                              {"id", U},
                              {"middle_result", I},
                              {"name", T},
                              {"normal_consume_ticket", I, kOptional},
                              {"pos_x", F},
                              {"pos_y", F},
                              {"reward_name", T},
                              {"road_distance", U},
                              {"special_consume_ticket", I, kOptional},
                              {"stage_map_name", T},
                              {"stage_objs_name", T},
                              {"stage_rival_name", T},
                              {"start_time", T},
                              {"temperature", I}};
static_assert(inNameOrder(kStageKeys));
constexpr Key kDropAlbumKeys[] = {{"album_id", I}, {"id", I}};
static_assert(inNameOrder(kDropAlbumKeys));
constexpr Key kDropItemKeys[] = {{"id", I}, {"item_id", I}};
static_assert(inNameOrder(kDropItemKeys));
constexpr Key kStageMapKeys[] = {
    {"bg_layer_index", I}, {"bg_road_index", I}, {"bg_side_index", I}, {"cource_index", U}, {"id", I}};
static_assert(inNameOrder(kStageMapKeys));
constexpr Key kStageObjKeys[] = {{"draw_frame", I}, {"draw_x", I}, {"id", I}, {"item_index", I}};
static_assert(inNameOrder(kStageObjKeys));
constexpr Key kStageRivalKeys[] = {{"character_index", I}, {"drop", F},
                                   {"goal_interval", I},   {"id", I},
                                   {"lv", I, kOptional},   {"middle_interval", I},
                                   {"result_point", I},    {"teamNo", I},
                                   {"teamPositionNo", I}};
static_assert(inNameOrder(kStageRivalKeys));
constexpr Key kStageObjDataKeys[] = {
    {"anime_pattern", I}, {"bbox_h", I}, {"bbox_w", I}, {"draw_h", I}, {"draw_w", I}, {"id", I},   {"item_type", I},
    {"name", T},          {"src_h", I},  {"src_w", I},  {"src_x", I},  {"src_y", I},  {"value", I}};
static_assert(inNameOrder(kStageObjDataKeys));
// An underscore sorts before the lower-case letters, which is why cl_stamina_dec_travel stands
// ahead of climber and sp_stamina_dec_travel ahead of spirit. All the keys are required, so one
// absent member drops the character.
constexpr Key kCharacterKeys[] = {{"acceleration", F},
                                  {"ace_skil_index", I},
                                  {"cl_stamina_dec_acc", I},
                                  {"cl_stamina_dec_travel", I},
                                  {"climber", U},
                                  {"cost", I},
                                  {"deceleration", F},
                                  {"face_home_img_name", T},
                                  {"face_img_index", I},
                                  {"face_img_name", T},
                                  {"home_serif_json", T},
                                  {"id", U},
                                  {"img_name", T},
                                  {"ktin_img_name", T},
                                  {"name_index", U},
                                  {"rare", I},
                                  {"school_index", U},
                                  {"skil_index", I},
                                  {"sp_stamina_dec_acc", I},
                                  {"sp_stamina_dec_travel", I},
                                  {"spirit", U},
                                  {"sprint", U},
                                  {"stamina", U},
                                  {"stamina_recovery", I},
                                  {"stand_img_name", T},
                                  {"suitable_no", I}};
static_assert(inNameOrder(kCharacterKeys));
constexpr Key kCharacterCommonKeys[] = {{"id", I},
                                        {"my_item_id", I},
                                        {"name", T},
                                        {"rece_icon_name", T},
                                        {"sp_reaction_anim_flag", B},
                                        {"sp_reaction_condition_type", I},
                                        {"sp_reaction_tgt_id", I}};
static_assert(inNameOrder(kCharacterCommonKeys));
constexpr Key kHomeSerifKeys[] = {{"id", I}, {"serif", T}};
static_assert(inNameOrder(kHomeSerifKeys));
constexpr Key kSkilKeys[] = {
    {"efficacy_range", I},      {"efficacy_type", I}, {"explanation", T}, {"id", I},
    {"motion_condition_no", I}, {"motion_time", I},   {"name", T},        {"necessary_distance", I},
    {"stamina_consumption", I}, {"value", F}};
static_assert(inNameOrder(kSkilKeys));
// "src_h" goes through a float, unlike its siblings.
constexpr Key kBondAlbumKeys[] = {
    {"album_type", I}, {"bonus_value", I}, {"combination_ch_index", I}, {"explanation", T}, {"fileName", T},
    {"id", I},         {"name", T},        {"property_ch_index", I},    {"src_h", F},       {"src_w", I},
    {"src_x", I},      {"src_y", I}};
static_assert(inNameOrder(kBondAlbumKeys));
// "reward_type" goes through a float.
constexpr Key kEventRewardKeys[] = {{"explanation", T},
                                    {"id", I},
                                    {"name", T},
                                    {"required_number", I},
                                    {"reward_img_name", T},
                                    {"reward_item_id", I},
                                    {"reward_number", I},
                                    {"reward_type", F},
                                    {"src_h", I},
                                    {"src_w", I},
                                    {"src_x", I},
                                    {"src_y", I},
                                    {"target_ch_index", I},
                                    {"target_item_index", I}};
static_assert(inNameOrder(kEventRewardKeys));
constexpr Key kItemKeys[] = {{"explanation", T},
                             {"id", I},
                             {"img_name", T},
                             {"item_efficacy_type", I},
                             {"item_target_type", I},
                             {"name", T},
                             {"src_h", I},
                             {"src_w", I},
                             {"src_x", I},
                             {"src_y", I},
                             {"value", I}};
static_assert(inNameOrder(kItemKeys));
constexpr Key kGatshaKeys[] = {{"btn1_coin_type", I},   {"btn1_decision_rare", I},      {"btn1_drop_cnt", I},
                               {"btn1_play_number", I}, {"btn2_coin_type", I},          {"btn2_decision_rare", I},
                               {"btn2_drop_cnt", I},    {"btn2_play_number", I},        {"end_time", T},
                               {"gatsha_name", T},      {"gatsha_probability_json", T}, {"id", I},
                               {"main_img_name", T},    {"main_img_src_h", I},          {"main_img_src_w", I},
                               {"main_img_src_x", I},   {"main_img_src_y", I},          {"player_play_day", I},
                               {"start_time", T},       {"title_img_name", T},          {"title_img_src_h", I},
                               {"title_img_src_w", I},  {"title_img_src_x", I},         {"title_img_src_y", I}};
static_assert(inNameOrder(kGatshaKeys));
constexpr Key kGatshaProbabilityKeys[] = {
    {"id", I}, {"list_datas_json", T}, {"range_max", I}, {"range_min", I}, {"rare", I}};
static_assert(inNameOrder(kGatshaProbabilityKeys));
constexpr Key kGatshaItemKeys[] = {{"id", I},        {"item_id", I}, {"range_max", I},
                                   {"range_min", I}, {"rare", I},    {"value", I}};
static_assert(inNameOrder(kGatshaItemKeys));
// Only product_id may be absent. If it is present as null or as a number, the row is dropped all
// the same.
constexpr Key kStoreKeys[] = {
    {"id", I}, {"item_type", I}, {"price", I}, {"price_type", I}, {"product_id", T, kOptional}, {"value", I}};
static_assert(inNameOrder(kStoreKeys));
constexpr Key kMissionKeys[] = {{"explanation", T}, {"id", I},   {"name", T}, {"reward_number", I},
                                {"reward_type", I}, {"type", I}, {"value", I}};
static_assert(inNameOrder(kMissionKeys));
constexpr Key kSchoolKeys[] = {
    {"bg_img_name", T}, {"bg_img_src_x", I}, {"emblem_img_name", T}, {"emblem_img_src_x", I}, {"emblem_img_src_y", I},
    {"id", I},          {"name", T}};
static_assert(inNameOrder(kSchoolKeys));
constexpr Key kReactionKeys[] = {{"draw_time", I},     {"explanation", T},    {"id", I},
                                 {"incidence", I},     {"name", T},           {"picture_book_open", B},
                                 {"reaction_type", I}, {"serif_img_index", I}};
static_assert(inNameOrder(kReactionKeys));
constexpr Key kLoginBonusKeys[] = {{"end_date", T},         {"explanation", T},      {"id", I},
                                   {"login_bonus_type", I}, {"reward_list_json", T}, {"reward_max", I},
                                   {"start_date", T}};
static_assert(inNameOrder(kLoginBonusKeys));
constexpr Key kLoginBonusRewardKeys[] = {{"id", I}, {"item_id", I}, {"item_type", I}, {"value", I}};
static_assert(inNameOrder(kLoginBonusRewardKeys));
constexpr Key kTipsKeys[] = {{"group", I}, {"id", I}, {"msg", T}, {"name", T}};
static_assert(inNameOrder(kTipsKeys));

// There is no id among these keys, so the rows can only be read by position; readRows would throw
// when it looks for one.
constexpr Key kPresentKeys[] = {{"isReceived", B}, {"item_id", I},   {"item_type", I},   {"message", T, kOptional},
                                {"number", I},     {"object_id", T}, {"user_data_id", T}};
static_assert(inNameOrder(kPresentKeys));
constexpr Key kSerialKeys[] = {{"available", B},   {"object_id", T},  {"reward_item_id", I}, {"reward_number", I},
                               {"reward_type", I}, {"serial_key", T}, {"serial_type", I}};
static_assert(inNameOrder(kSerialKeys));
constexpr Key kCampaignKeys[] = {
    {"campaign_cnt", I}, {"campaign_id", T}, {"object_id", T}, {"owner_id", T, kOptional}, {"user_data_id", T}};
static_assert(inNameOrder(kCampaignKeys));

constexpr Key kUserBondAlbumKeys[] = {{"album_id", I}, {"album_level", I}, {"id", I}};
static_assert(inNameOrder(kUserBondAlbumKeys));
// "exp" goes through a float.
constexpr Key kUserDataKeys[] = {{"charge_gold_coin", I},
                                 {"exp", F},
                                 {"gold_coin", I},
                                 {"id", I},
                                 {"invite_cnt", I},
                                 {"invite_id", I},
                                 {"level", I},
                                 {"party_cost", I},
                                 {"receipt_serial_types", T, kOptional},
                                 {"silver_coin", I},
                                 {"ticket", I},
                                 {"ticket_recovery_time", I},
                                 {"transfer_code", I},
                                 {"transfer_expiration_date", T},
                                 {"user_id", I},
                                 {"user_name", T, kOptional}};
static_assert(inNameOrder(kUserDataKeys));
constexpr Key kReceiptSerialTypeKeys[] = {{"id", I}};
static_assert(inNameOrder(kReceiptSerialTypeKeys));
constexpr Key kUserCharacterKeys[] = {{"ch_id", I},    {"ch_level", I}, {"ch_level_limit", I}, {"created", I},
                                      {"favorite", B}, {"id", I},       {"skil_level", I}};
static_assert(inNameOrder(kUserCharacterKeys));
// "sub1" goes through a float.
constexpr Key kUserPartyKeys[] = {{"ace", I},  {"ace_assist", I}, {"cost", I}, {"id", I},
                                  {"sub1", F}, {"sub2", I},       {"sub3", I}, {"sub4", I}};
static_assert(inNameOrder(kUserPartyKeys));
// Capitals sort before lower-case letters, so bestRank, bestScore and the names starting with is
// keep byte order, not dictionary order, when a key is added. The three flags must be JSON true or
// false; 0 and 1 are refused.
constexpr Key kUserStageKeys[] = {{"bestRank", I},     {"bestScore", I}, {"id", I},         {"isCleard", B},
                                  {"isEventStage", B}, {"isPlayed", B},  {"stage_index", I}};
static_assert(inNameOrder(kUserStageKeys));
constexpr Key kUserItemKeys[] = {{"created", I}, {"id", I}, {"item_id", I}, {"number", I}};
static_assert(inNameOrder(kUserItemKeys));
constexpr Key kUserMissionKeys[] = {{"cleared", B}, {"id", I}, {"mission_id", I}, {"receipt", B}};
static_assert(inNameOrder(kUserMissionKeys));
// Without an id this table suits readFirstRow only. Every key is required, so a single missing or
// misfit member leaves the result empty.
constexpr Key kMissionManagerKeys[] = {
    {"mmamc", B},   {"mmbal", I},  {"mmbausuc", I}, {"mmbccc", I}, {"mmbcl", I},  {"mmbpusct", I}, {"mmbrs", I},
    {"mmbrsuc", I}, {"mmbsl", I},  {"mmbssuc", I},  {"mmct", I},   {"mmgcut", I}, {"mmgot", I},    {"mmgpt", I},
    {"mmhmf", B},   {"mmkmf", B},  {"mmmct", I},    {"mmpt", I},   {"mmpubt", I}, {"mmpugct", I},  {"mmpult", I},
    {"mmpusct", I}, {"mmscut", I}, {"mmsmf", B},    {"mmspt", I},  {"mmtbat", I}, {"mmtgpt", I},   {"mmtrt", I}};
static_assert(inNameOrder(kMissionManagerKeys));
constexpr Key kUserReactionKeys[] = {{"id", I}, {"uriin", B}, {"uriol", B}};
static_assert(inNameOrder(kUserReactionKeys));
constexpr Key kUserCCPKeys[] = {{"ccpci", I}, {"ccpr", T, kOptional}, {"id", I}};
static_assert(inNameOrder(kUserCCPKeys));
constexpr Key kUserLoginBonusKeys[] = {{"id", I}, {"ulbc", I}, {"ulblld", T}, {"ulbsd", T}};
static_assert(inNameOrder(kUserLoginBonusKeys));

}  // namespace

// Gives the entry's text, or an empty string when it cannot be read. An entry that is itself empty
// gives the same result, so a caller cannot tell the two apart from the return value.
std::string JsonParse::loadZipJsonFile(const std::string& entry, const std::string& archive) {
    hz::FileUtils& files = hz::FileUtils::get();
    std::size_t size = 0;
    // The reader reports a missing archive or entry itself.
    std::optional<hz::Bytes> bytes = files.getFileDataFromZip(files.getLibraryCachesPath() + archive, entry, &size, "");
    if (!bytes) return {};
    // The text is cut at the reported size and not at the end of the buffer.
    return std::string(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(size));
}

bool JsonParse::parseValue(const std::string& text, picojson::value& out) {
    // A number too large for a double drops only the row that holds it.
    if (hz::parseJson(text, out, hz::JsonBigNumbers::Null).ok()) return true;
    // Whatever a failed parse left in out is replaced by null, so callers do not see half a tree.
    out = picojson::value();
    return false;
}

// Hands on the elements in array order, and only after the whole text has parsed. Each reference
// points into a tree that is gone when this returns, so the callback must copy what it wants to
// keep.
bool JsonParse::jsonParser(const std::string& text, const std::function<void(const picojson::value&)>& element) {
    picojson::value root;
    if (!parseValue(text, root) || !root.is<picojson::array>()) return false;
    for (const picojson::value& item : root.get<picojson::array>()) element(item);
    return true;
}

// The one place that decides whether a JSON value fits a kind and what text it becomes. There is
// no conversion between types: the string "5" is no Integer, and null fits no kind.
std::optional<std::string> JsonParse::fieldText(const picojson::value& value, Kind kind) {
    switch (kind) {
        case Kind::Integer:
        case Kind::Unsigned: {
            if (!value.is<double>()) return std::nullopt;
            // The fraction is cut toward zero before the range is tested. So 12.9 becomes 12, and
            // -0.9 passes even as Unsigned and gives 0, while -1 does not.
            double whole = std::trunc(value.get<double>());
            double lowest = kind == Kind::Unsigned ? 0.0 : -2147483648.0;
            // Written as a negated range so that a NaN, for which every comparison is false, is
            // refused too. The test must come before the cast, which is undefined for values that
            // long long cannot hold.
            if (!(whole >= lowest && whole <= 2147483647.0)) return std::nullopt;
            return intText(static_cast<long long>(whole));
        }
        case Kind::Float: {
            if (!value.is<double>()) return std::nullopt;
            double number = value.get<double>();
            // Keeps the narrowing below within the range of float; infinities and NaN fail the
            // test as well.
            if (!(std::fabs(number) <= static_cast<double>(FLT_MAX))) return std::nullopt;
            // Narrowing comes before printing, so the text shows the float and not the JSON
            // number: 0.1 gives 0.1, but 16777217 gives 16777216, since a float holds only 24
            // significant bits.
            return floatText(static_cast<float>(number));
        }
        case Kind::Flag:
            // Only true and false are taken, and they become 1 and 0, so a flag has the same form
            // in a row as a small integer.
            if (!value.is<bool>()) return std::nullopt;
            return std::string(value.get<bool>() ? "1" : "0");
        case Kind::Text:
            if (!value.is<std::string>()) return std::nullopt;
            return value.get<std::string>();
    }
    return std::nullopt;
}

std::string JsonParse::floatText(float value) {
    // Fixed notation, shortest digits that read back the same: never "1e-07".
    char buffer[64];
    // The fixed form of any finite float fits into the buffer; the largest negative one needs 40
    // characters. 0.0000001 is written out in full with its zeros.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

// Builds a table keyed by id. The keys must include id as a required whole number. Rows lost to a
// duplicate id are not counted as rejected, so the table can be smaller than the number of
// accepted elements.
RowTable JsonParse::readRows(const std::string& text, std::span<const Key> keys, Duplicates duplicates,
                             std::string_view what, Outcome* outcome) {
    RowTable table;
    Outcome local;
    Rejects rejects(what);
    local.parsed = RowReader(keys).read(text, rejects, [&](std::size_t, JsonRow&& row) {
        // The text was made by fieldText, so it is a plain whole number within int. For a key
        // table without id, at would throw.
        int id = textInteger(row.at("id"));
        // Rows arrive in array order, which gives the choice its meaning. For two rows with id 5,
        // emplace leaves the earlier one in place, while insert_or_assign replaces it with the
        // later one.
        if (duplicates == Duplicates::First)
            table.emplace(id, std::move(row));
        else
            table.insert_or_assign(id, std::move(row));
    });
    if (!local.parsed) logUnparsed(text, what);
    local.rejected = rejects.count();
    // The outcome lets a caller tell a text that did not parse from a valid empty array, as both
    // give an empty table. It is filled in on failure too, and may be null when nobody asks.
    if (outcome) *outcome = local;
    return table;
}

RowTable JsonParse::readRowsByPosition(const std::string& text, std::span<const Key> keys, std::string_view what,
                                       Outcome* outcome) {
    RowTable table;
    Outcome local;
    Rejects rejects(what);
    int position = 0;
    // Position counts accepted rows and not elements, so the keys have no gaps: if the second of
    // three elements is refused, the first and third are stored under 0 and 1.
    local.parsed = RowReader(keys).read(text, rejects,
                                        [&](std::size_t, JsonRow&& row) { table.emplace(position++, std::move(row)); });
    if (!local.parsed) logUnparsed(text, what);
    local.rejected = rejects.count();
    if (outcome) *outcome = local;
    return table;
}

// Maps id to name, both as texts. The ids are therefore sorted as strings, with 10 ahead of 9, and
// of two entries with one id the later name stays.
std::map<std::string, std::string> JsonParse::names_jsonParser(const std::string& text) {
    std::map<std::string, std::string> names;
    for (auto& [id, row] : readRows(text, kNameKeys, Duplicates::Last, "background names"))
        names.insert_or_assign(row.at("id"), row.at("name"));
    return names;
}

// The readers of every kind: its keys, which duplicate stays, and its name in the log.
#define HZ_READER(Name, Keys, Which) \
    RowTable JsonParse::Name(const std::string& text) { return readRows(text, Keys, Duplicates::Which, #Name); }
// For texts whose caller wants the outcome as well as the rows. The first of two rows with the
// same id stays, and the function's own name labels the log lines.
#define HZ_BLOCK_READER(Name, Keys)                                       \
    RowTable JsonParse::Name(const std::string& text, Outcome* outcome) { \
        return readRows(text, Keys, Duplicates::First, #Name, outcome);   \
    }
// For tables whose keys hold no id. Rows keep the order of the array, and equal rows are all kept,
// since nothing is compared between them.
#define HZ_ANSWER_READER(Name, Keys) \
    RowTable JsonParse::Name(const std::string& text) { return readRowsByPosition(text, Keys, #Name); }

// The three stage readers that follow let a later row replace an earlier one with the same id; the
// other readers of this group keep the first.
HZ_READER(stageData_jsonParser, kStageKeys, Last)
HZ_READER(stageDropAlbumData_jsonParser, kDropAlbumKeys, Last)
HZ_READER(stageDropItemData_jsonParser, kDropItemKeys, Last)
HZ_READER(stageMap_jsonParser, kStageMapKeys, First)
HZ_READER(stageObjs_jsonParser, kStageObjKeys, First)
HZ_READER(stageRival_jsonParser, kStageRivalKeys, First)
HZ_READER(stageObjDatas_jsonParser, kStageObjDataKeys, First)
HZ_READER(character_jsonParser, kCharacterKeys, First)
HZ_READER(character_common_jsonParser, kCharacterCommonKeys, First)
HZ_READER(character_home_serif_jsonParser, kHomeSerifKeys, First)
HZ_READER(skil_jsonParser, kSkilKeys, First)
HZ_READER(bondAlbum_jsonParser, kBondAlbumKeys, First)
HZ_READER(eventReward_jsonParser, kEventRewardKeys, First)
HZ_READER(item_jsonParser, kItemKeys, First)
HZ_READER(gatsha_jsonParser, kGatshaKeys, First)
HZ_READER(gatsha_probabillity_jsonParser, kGatshaProbabilityKeys, First)
HZ_READER(gatsha_item_jsonParser, kGatshaItemKeys, First)
HZ_READER(store_jsonParser, kStoreKeys, First)
HZ_READER(mission_jsonParser, kMissionKeys, First)
HZ_READER(schoolNames_jsonParser, kSchoolKeys, First)
HZ_READER(reactionDatas_jsonParser, kReactionKeys, First)
HZ_READER(loginBonusDatas_jsonParser, kLoginBonusKeys, First)
HZ_READER(loginBonusRewardDatas_jsonParser, kLoginBonusRewardKeys, First)
HZ_READER(tipsDatas_jsonParser, kTipsKeys, First)

HZ_ANSWER_READER(presentDatas_jsonParser, kPresentKeys)
HZ_ANSWER_READER(serialDatas_jsonParser, kSerialKeys)
HZ_ANSWER_READER(campaignDatas_jsonParser, kCampaignKeys)

HZ_BLOCK_READER(userBandAlbum_jsonParser, kUserBondAlbumKeys)
HZ_BLOCK_READER(userData_jsonParser, kUserDataKeys)
HZ_BLOCK_READER(userReceiptSerialTypes, kReceiptSerialTypeKeys)
HZ_BLOCK_READER(userCharacterParam_jsonParser, kUserCharacterKeys)
HZ_BLOCK_READER(userParty_jsonParser, kUserPartyKeys)
HZ_BLOCK_READER(userStageInfo_jsonParser, kUserStageKeys)
HZ_BLOCK_READER(userItem_jsonParser, kUserItemKeys)
HZ_BLOCK_READER(userMissoin_jsonParser, kUserMissionKeys)
HZ_BLOCK_READER(userReaction_jsonParser, kUserReactionKeys)
HZ_BLOCK_READER(userCCP_jsonParser, kUserCCPKeys)
HZ_BLOCK_READER(userLoginBonusInfo_jsonParser, kUserLoginBonusKeys)

RowTable JsonParse::userMissoinManager_jsonParser(const std::string& text, Outcome* outcome) {
    // This record has no id, so it cannot go through readRows like the other user blocks. Its only
    // row is found under 0.
    return readFirstRow(text, kMissionManagerKeys, "userMissoinManager_jsonParser", outcome);
}
