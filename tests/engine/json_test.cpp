// The bounded JSON reader: arrays and objects nest at most kJsonMaxDepth deep
// together, however deep a text goes; numbers beyond a double are refused or
// read as null; and every fault is an error text, never a throw or a crash.
#include <gtest/gtest.h>

#include <string>

#include "core/Json.h"

namespace hz {
namespace {

// `depth` levels of nesting, each an object or an array as `kinds` says in
// turn ('o' or 'a'), around the number 1.
std::string nested(std::size_t depth, std::string_view kinds = "o") {
    std::string open, close;
    // Closers go in at the front because the innermost level has to close first. Depth 3 with
    // kinds "oa" picks o, a, o: open grows to {"k":[{"k": while close grows from } to ]} to }]},
    // which gives {"k":[{"k":1}]}.
    for (std::size_t i = 0; i < depth; ++i) {
        // The kinds repeat when the depth exceeds their count, so kinds must hold at least one
        // character or the remainder divides by zero.
        bool object = kinds[i % kinds.size()] == 'o';
        open += object ? "{\"k\":" : "[";
        close.insert(close.begin(), object ? '}' : ']');
    }
    return open + "1" + close;
}

TEST(JsonTest, NestingOfObjectsAndArraysTogetherIsBounded) {
    struct Case {
        std::size_t depth;
        const char* kinds;
        bool read;
    };
    // Each mix is tried exactly at the limit and one level past it, so an off-by-one in the bound
    // fails here. The mixed rows fail if objects and arrays are counted separately, as each kind
    // would then reach only about half the depth.
    const Case cases[] = {
        {kJsonMaxDepth, "o", true},
        {kJsonMaxDepth, "a", true},
        {kJsonMaxDepth, "oa", true},
        {kJsonMaxDepth + 1, "o", false},
        {kJsonMaxDepth + 1, "a", false},
        {kJsonMaxDepth + 1, "ao", false},
        {50000, "o", false},
        {50000, "a", false},
        {50000, "oa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " " + c.kinds);
        const std::string text = nested(c.depth, c.kinds);
        picojson::value value;
        JsonRead read = parseJson(text, value);
        EXPECT_EQ(read.ok(), c.read) << read.error;
        if (!c.read) {
            // Checking the message ensures the text was refused for its depth and not for some
            // other fault.
            EXPECT_NE(read.error.find("nested deeper than"), std::string::npos) << read.error;
        } else {
            EXPECT_EQ(read.consumed, text.size());
            // The round trip can be compared as text because nested() writes no whitespace, just
            // as serialize() writes none.
            EXPECT_EQ(value.serialize(), text);
        }
    }
    // The bound counts depth, not siblings.
    std::string wide = "[";
    // The outer array takes one level, so each sibling of kJsonMaxDepth - 1 levels reaches the
    // limit exactly. If closing a level did not give it back, the second sibling would already be
    // refused.
    for (int i = 0; i < 2000; ++i) wide += (i ? "," : "") + nested(kJsonMaxDepth - 1);
    picojson::value value;
    EXPECT_TRUE(parseJson(wide + "]", value).ok());
}

TEST(JsonTest, FaultsAreErrorTexts) {
    struct Case {
        const char* text;
        JsonBigNumbers numbers;
        // When set, anything but whitespace after the value is a fault. The text with "tail" is
        // listed both ways: read as a prefix, refused as a whole.
        bool whole;
        bool read;
        const char* serialized;  // when read
    };
    const Case cases[] = {
        {"", JsonBigNumbers::Refuse, false, false, nullptr},
        {"{\"a\":", JsonBigNumbers::Refuse, false, false, nullptr},
        {"[1e999]", JsonBigNumbers::Refuse, false, false, nullptr},
        {"[1e999, 2]", JsonBigNumbers::Null, false, true, "[null,2]"},
        {"{\"a\":true} tail", JsonBigNumbers::Refuse, false, true, "{\"a\":true}"},
        {"{\"a\":true} tail", JsonBigNumbers::Refuse, true, false, nullptr},
        {" {\"a\":true} \n", JsonBigNumbers::Refuse, true, true, "{\"a\":true}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        picojson::value value;
        JsonRead read = c.whole ? parseWholeJson(c.text, value, c.numbers) : parseJson(c.text, value, c.numbers);
        EXPECT_EQ(read.ok(), c.read) << read.error;
        // The error text is empty exactly when the read succeeded, so either can be tested.
        EXPECT_EQ(read.error.empty(), c.read);
        if (c.read) {
            EXPECT_EQ(value.serialize(), c.serialized);
        }
    }
}

// Rebuilds the array that parseJsonArray hands on, element by element.
class Rebuild final : public JsonArrayVisitor {
public:
    picojson::array elements;
    void objectStart(std::size_t) override { elements.emplace_back(picojson::object()); }
    // Assigning by key lets a later duplicate win: {"k" : 1 , "k":2} ends as {"k":2}.
    void member(std::size_t, const std::string& key, picojson::value& value) override { object()[key] = value; }
    void member(std::size_t, const std::string& key, std::string& text) override {
        object()[key] = picojson::value(text);
    }
    // Nothing is left to do here, since members were written straight into the last element.
    void objectEnd(std::size_t) override {}
    void element(std::size_t, const picojson::value& value) override { elements.push_back(value); }

private:
    // Valid only after objectStart() has appended the object being filled. The reference must not
    // be kept across another append, which may move the elements.
    picojson::object& object() { return elements.back().get<picojson::object>(); }
};

TEST(JsonTest, ReadsWhatPicojsonReadsAndFailsWhereItFails) {
    // Strings with escapes, surrogate pairs and bytes past ASCII; numbers of
    // every form picojson takes or refuses; and faults at every kind of place.
    const char* const texts[] = {
        R"([{"a":"plain","b":"q\"b\\s\/\b\f\n\r\t","c":"\u00e9\ud83d\ude00 )"
        "\xe3\x81\x82"
        R"("}])",
        R"([{"long":"0123456789abcdef\"0123456789\\0123456789abcdef\u00e9 and on past eight bytes"}])",
        "[{\"a\":\"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\"}]",
        "[{\"a\":\"0123456789\x01 a control byte past the first eight\"}]",
        "[{\"a\":\"01234567\x7f\"}]",
        R"([{"n":[0,-0,1.5,-2.25e3,1E-2,1e+2,01,1.,0.1,999999999999999,-1000000000000000,9007199254740993,123456789012345678901234567890,4.9e-324,1e-400]}])",
        R"([1,"s",true,null,[{"x":{"y":[1,{"z":"w"}]}}],{}, {"k" : 1 , "k":2}])",
        "[\n{\"a\":\n\"line\"},\n{\"b\":1}\n]",
        R"({"top":"object","n":2.5})",
        R"("a string at the top")",
        R"(-12.5e1)",
        R"([{"a":1e}])",
        R"([{"a":-}])",
        R"([{"a":1-2}])",
        R"([{"a":1e+}])",
        R"([{"a":.5}])",
        R"([{"a":"x\q"}])",
        R"([{"a":"\ud800"}])",
        R"([{"a":"\u12"}])",
        "[{\"a\":\"tab\there\"}]",
        R"([{"a":"open)",
        R"([{"a" 1}])",
        R"([{"a":1,}])",
        R"([{"a":1}] tail)",
        "[{\"a\":1},\n{\"b\":nul}]",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string_view view(text);
        picojson::value expected;
        std::string expectedError;
        // picojson itself supplies the expected value, error text and stopping point, so no
        // results are written by hand and faulty texts must fail with the same message at the same
        // place.
        const char* expectedEnd = picojson::parse(expected, view.data(), view.data() + view.size(), &expectedError);

        picojson::value value;
        JsonRead read = parseJson(view, value);
        EXPECT_EQ(read.error, expectedError);
        EXPECT_EQ(read.consumed, std::size_t(expectedEnd - view.data()));
        if (read.ok()) {
            EXPECT_EQ(value.serialize(), expected.serialize());
        }

        Rebuild rebuild;
        bool isArray = false;
        read = parseJsonArray(view, rebuild, isArray);
        EXPECT_EQ(read.error, expectedError);
        EXPECT_EQ(read.consumed, std::size_t(expectedEnd - view.data()));
        // Texts with an object, string or number at the top read without error too, but they have
        // no array elements to rebuild, so only their error and end position are compared.
        if (read.ok() && isArray) {
            EXPECT_EQ(picojson::value(rebuild.elements).serialize(), expected.serialize());
        }
    }
}

}  // namespace
}  // namespace hz
