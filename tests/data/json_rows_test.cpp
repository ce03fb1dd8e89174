// How JSON becomes rows: the conversion of each value by the kind its key is
// read as, the float text that reads back the same float, the keying of rows
// and which duplicate stays, and damaged rows dropped while the rest stay.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Json.h"
#include "data/master/JsonParse.h"
#include "support/Files.h"

namespace {

using Kind = JsonParse::Kind;

// Brackets turn a lone scalar such as 7.9 or null into the one element of an array, which is then
// copied out by index 0, so the returned value outlives the local array. EXPECT_TRUE reports a
// failed parse but does not stop the test, so the texts passed in must be well-formed JSON.
picojson::value parseOne(const std::string& text) {
    picojson::value array;
    EXPECT_TRUE(JsonParse::parseValue("[" + text + "]", array)) << text;
    return array.get<picojson::array>().at(0);
}

TEST(FieldText, EachKindAcceptsItsTypeWithinRange) {
    struct Case {
        const char* json;
        Kind kind;
        const char* text;  // null: refused
    };
    // The fraction goes before the range is judged: -0.5 becomes 0 and passes as Unsigned, while
    // -1 is refused. The Integer cases sit on both edges of 32 bits, and one step past either edge
    // is refused. 16777217 is 2^24 + 1, which no float holds, so it reads as its neighbour
    // 16777216. 1e999 still parses as JSON here; it is fieldText that refuses it.
    const Case cases[] = {
        {"7.9", Kind::Integer, "7"},
        {"-2.9", Kind::Integer, "-2"},
        {"2147483647", Kind::Integer, "2147483647"},
        {"-2147483648", Kind::Integer, "-2147483648"},
        {"2147483648", Kind::Integer, nullptr},
        {"-2147483649", Kind::Integer, nullptr},
        {"1e999", Kind::Integer, nullptr},
        {"\"5\"", Kind::Integer, nullptr},
        {"true", Kind::Integer, nullptr},
        {"null", Kind::Integer, nullptr},
        {"300", Kind::Unsigned, "300"},
        {"-0.5", Kind::Unsigned, "0"},
        {"-1", Kind::Unsigned, nullptr},
        {"1.5", Kind::Float, "1.5"},
        {"17000000", Kind::Float, "17000000"},
        {"16777217", Kind::Float, "16777216"},
        {"1e-7", Kind::Float, "0.0000001"},
        {"1e300", Kind::Float, nullptr},
        {"-1e999", Kind::Float, nullptr},
        {"[1]", Kind::Float, nullptr},
        {"true", Kind::Flag, "1"},
        {"false", Kind::Flag, "0"},
        {"1", Kind::Flag, nullptr},
        {"\"a\\\"b\"", Kind::Text, "a\"b"},
        {"\"\"", Kind::Text, ""},
        {"12", Kind::Text, nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> text = JsonParse::fieldText(parseOne(c.json), c.kind);
        if (c.text) {
            // ASSERT leaves the test here, because the next line dereferences the optional, which
            // must not be empty.
            ASSERT_TRUE(text.has_value()) << c.json;
            EXPECT_EQ(*text, c.text) << c.json;
        } else {
            EXPECT_FALSE(text.has_value()) << c.json << " gave " << text.value_or("");
        }
    }
}

TEST(FieldText, FloatsAreWrittenPlainAndReadBackTheSame) {
    // The values take in both ends of the float range: FLT_MAX, the smallest normal FLT_MIN and
    // the subnormal 1e-45f. 16777216 is 2^24, above which not every whole number has a float of
    // its own.
    const float values[] = {0.1f,    1.5f,    -0.25f,  3.0f,   16777216.0f, 1.7e7f,      1e-7f,
                            1.0e20f, FLT_MAX, FLT_MIN, 1e-45f, -0.0f,       123456.789f, 0.3333333f};
    for (float value : values) {
        std::string text = JsonParse::floatText(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // The comparison is exact, with no tolerance, because the text has to name the very same
        // float. Under == the two zeros are equal, so -0.0f passes with either sign.
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        // An integer field reading the same text gets the whole part, not 1 from "1.7e+07".
        if (std::fabs(value) < 2e9f) {
            // The bound of 2e9 keeps the cast inside int, whose limit is 2147483647; casting a
            // larger float such as 1.0e20f is undefined. 1.7e7f must give 17000000 here.
            EXPECT_EQ(textInteger(text), static_cast<int>(value)) << text;
        }
    }
}

TEST(JsonParser, ParsesOneArrayAndIgnoresWhatFollows) {
    struct Case {
        std::string text;
        bool parsed;
        int elements;
    };
    // An array that is never closed yields no elements, even though the object inside it was
    // complete, so nothing is handed over before the whole array has parsed. 1e999 counts as an
    // element, since its size matters only once a field is read. The outer array uses up one level
    // of nesting, so kJsonMaxDepth - 1 objects inside it just fit and kJsonMaxDepth are one too
    // many.
    const Case cases[] = {
        {"", false, 0},
        {"   ", false, 0},
        {"[]", true, 0},
        {" [ {}, {} ] ", true, 2},
        {"[{}] trailing ]", true, 1},
        {"{\"id\":1}", false, 0},
        {"[{\"id\":1}", false, 0},
        {"[1e999, {}]", true, 2},
        {"\x01\x02garbage", false, 0},
        // Objects count toward the bound on nesting as arrays do.
        {"[" + hz::test::nestedObjects(hz::kJsonMaxDepth - 1) + "]", true, 1},
        {"[" + hz::test::nestedObjects(hz::kJsonMaxDepth) + "]", false, 0},
        {"[" + hz::test::nestedObjects(50000) + "]", false, 0},
    };
    for (const Case& c : cases) {
        // Failure messages carry the first 40 characters, since the deeply nested cases run to
        // many thousands.
        SCOPED_TRACE(c.text.substr(0, 40));
        int elements = 0;
        EXPECT_EQ(JsonParse::jsonParser(c.text, [&](const picojson::value&) { ++elements; }), c.parsed);
        EXPECT_EQ(elements, c.elements);
    }
}

TEST(Readers, KeyRowsByTruncatedIdAndKeepTheDuplicateTheirKindSays) {
    // Items keep the first of two equal ids, courses the last.
    RowTable items = JsonParse::item_jsonParser(
        R"([{"id":2.9,"name":"first","explanation":"","img_name":"","src_x":0,"src_y":0,"src_w":0,"src_h":0,)"
        R"("item_efficacy_type":0,"item_target_type":0,"value":0},)"
        R"({"id":2,"name":"second","explanation":"","img_name":"","src_x":0,"src_y":0,"src_w":0,"src_h":0,)"
        R"("item_efficacy_type":0,"item_target_type":0,"value":0},)"
        R"({"id":-2.9,"name":"negative","explanation":"","img_name":"","src_x":0,"src_y":0,"src_w":0,"src_h":0,)"
        R"("item_efficacy_type":0,"item_target_type":0,"value":0}])");
    // Three objects make two rows: 2.9 and 2 both land on key 2, and -2.9 is cut toward zero to
    // -2, not down to -3.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at(2).at("name"), "first");
    // The id cell holds the truncated number too, so the cell and the key of the row agree.
    EXPECT_EQ(items.at(2).at("id"), "2");
    EXPECT_EQ(items.at(-2).at("name"), "negative");

    // This kind lets the later row win: for id 1, album 20 replaces album 10.
    RowTable drops = JsonParse::stageDropAlbumData_jsonParser(
        R"([{"id":1,"album_id":10},{"id":1,"album_id":20},{"id":2,"album_id":30}])");
    EXPECT_EQ(drops.at(1).at("album_id"), "20");

    // Other keys of an object are ignored; an optional key is absent from the row.
    RowTable store =
        JsonParse::store_jsonParser(R"([{"id":3,"item_type":1,"value":1200.7,"price":5,"price_type":0,"extra":"x"}])");
    // Comparing the whole row shows that neither "extra" nor an empty "product_id" was added to
    // it.
    EXPECT_EQ(store.at(3),
              (JsonRow{{"id", "3"}, {"item_type", "1"}, {"value", "1200"}, {"price", "5"}, {"price_type", "0"}}));
}

TEST(Readers, DropOnlyTheDamagedRows) {
    // Row 2 lacks a key, row 3 has a string where a number goes, row 4 a number
    // too large for a double, then an element that is no object; 1 and 5 stay.
    const std::string text = R"([
        {"id":1,"group":1,"name":"a","msg":"one"},
        {"id":2,"group":1,"name":"b"},
        {"id":3,"group":"1","name":"c","msg":"three"},
        {"id":4,"group":1e999,"name":"d","msg":"four"},
        7,
        {"id":5,"group":2,"name":"e","msg":"five","spare":1e999}])";
    RowTable tips = JsonParse::tipsDatas_jsonParser(text);
    // Row 5 stays although its "spare" holds 1e999, because a key the kind does not read cannot
    // damage the row.
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips.at(1).at("msg"), "one");
    EXPECT_EQ(tips.at(5).at("msg"), "five");

    // The second object lacks keys, so it counts as rejected while the array itself still counts
    // as parsed. clean() is false although parsed is true, so a caller that looks at parsed alone
    // would not notice the dropped row.
    JsonParse::Outcome outcome;
    JsonParse::userItem_jsonParser(R"([{"created":0,"id":1,"item_id":2,"number":3},{"id":2}])", &outcome);
    EXPECT_TRUE(outcome.parsed);
    EXPECT_EQ(outcome.rejected, 1);
    EXPECT_FALSE(outcome.clean());
}

TEST(Readers, AnswerRowsArePlacesAndStatisticsTheFirstObject) {
    const std::string present =
        R"({"object_id":"p","user_data_id":"u","item_id":1,"item_type":2,"number":3,"isReceived":false})";
    RowTable presents = JsonParse::presentDatas_jsonParser("[" + present + "," + present + "," + present + "]");
    // Three identical objects stay three rows, because these are keyed by their place in the
    // array, 0 to 2, and so can never be duplicates.
    ASSERT_EQ(presents.size(), 3u);
    EXPECT_EQ(presents.begin()->first, 0);
    EXPECT_EQ(presents.rbegin()->first, 2);
    EXPECT_EQ(presents.at(1).count("message"), 0u);

    // These 24 counters and the four flags added below are the 28 members of the statistics. Each
    // entry ends in a comma, so something must follow the joined text before the closing brace.
    std::string zeros;
    for (const char* key : {"mmbal",   "mmbausuc", "mmbccc",  "mmbcl",  "mmbpusct", "mmbrs",  "mmbrsuc", "mmbsl",
                            "mmbssuc", "mmct",     "mmgcut",  "mmgot",  "mmgpt",    "mmmct",  "mmpt",    "mmpubt",
                            "mmpugct", "mmpult",   "mmpusct", "mmscut", "mmspt",    "mmtbat", "mmtgpt",  "mmtrt"})
        zeros += fmt::format("\"{}\":0,", key);
    const std::string first = "{" + zeros + R"("mmgpt":10,"mmamc":true,"mmhmf":false,"mmkmf":false,"mmsmf":false})";
    const std::string second = "{" + zeros + R"("mmamc":false,"mmhmf":false,"mmkmf":false,"mmsmf":false})";
    RowTable statistics = JsonParse::userMissoinManager_jsonParser("[" + first + "," + second + "]");
    ASSERT_EQ(statistics.size(), 1u);
    // The two objects differ in "mmamc", so "1" shows that row 0 came from the first of them and
    // that true was stored as "1".
    EXPECT_EQ(statistics.at(0).at("mmamc"), "1");
}

TEST(Readers, BackgroundNamesAreKeyedByTheIdsText) {
    auto names =
        JsonParse::names_jsonParser(R"([{"id":3,"name":"bg_a"},{"id":10,"name":"bg_b"},{"id":3,"name":"bg_c"}])");
    // The keys are strings, so the map puts "10" before "3". For the repeated id 3 the later name,
    // bg_c, stays.
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"10", "bg_b"}, {"3", "bg_c"}}));
}

}  // namespace
