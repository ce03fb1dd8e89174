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
    for (std::size_t i = 0; i < depth; ++i) {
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
            EXPECT_NE(read.error.find("nested deeper than"), std::string::npos) << read.error;
        } else {
            EXPECT_EQ(read.consumed, text.size());
            EXPECT_EQ(value.serialize(), text);
        }
    }
    // The bound counts depth, not siblings.
    std::string wide = "[";
    for (int i = 0; i < 2000; ++i) wide += (i ? "," : "") + nested(kJsonMaxDepth - 1);
    picojson::value value;
    EXPECT_TRUE(parseJson(wide + "]", value).ok());
}

TEST(JsonTest, FaultsAreErrorTexts) {
    struct Case {
        const char* text;
        JsonBigNumbers numbers;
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
        EXPECT_EQ(read.error.empty(), c.read);
        if (c.read) {
            EXPECT_EQ(value.serialize(), c.serialized);
        }
    }
}

}  // namespace
}  // namespace hz
