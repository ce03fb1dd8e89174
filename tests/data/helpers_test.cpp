// The shared helpers: date texts and time stamps on the UTC and device-local
// scales (a daylight-saving gap included), cutting and replacing text, UTF-8
// counts, the thousands separator and the archive an image path names.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include "DataFixture.h"

namespace data_test {
namespace {

// Runs with the device in a given time zone, then puts the zone back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The value is copied at once, since the setenv below may invalidate the pointer from
        // getenv. The zone belongs to the whole process, so other threads must not work with local
        // time meanwhile.
        if (const char* old = std::getenv("TZ")) _old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        // With no value before, TZ has to be removed; an empty text would select UTC instead of
        // the system's zone.
        if (_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", _old.c_str(), 1);
        ::tzset();
    }

private:
    std::string _old;
};

// US Eastern rules, written out so that no zone database is needed.
constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";

TEST(Dates, TextsReadAsUtcOrAsDeviceLocalTime) {
    TimeZone zone(kEastern);
    struct Case {
        const char* text;
        int utc;
        int local;
    };
    // A text read as device-local time comes out later than the same text read as UTC: by 5 hours,
    // 18000 seconds, in winter and by 4 hours, 14400, while daylight saving holds.
    const Case cases[] = {
        {"1970-01-01 00:00:00", 0, 18000},
        {"2015-04-01 09:30:00", 1427880600, 1427880600 + 14400},
        // In the spring-forward gap: the fields still read as their UTC instant.
        {"2024-03-10 02:30:00", 1710037800, 1710037800 + 18000},
        {"2024-07-01 12:00:00", 1719835200, 1719835200 + 14400},
        {"2000-02-29 23:59:59", 951868799, 951868799 + 18000},
    };
    for (const Case& c : cases) {
        // The names run the other way round: convertDateTimeFromTimeStamp takes a text and returns
        // seconds, convertTimeStampFromDateTime takes seconds and returns a text. The flags differ
        // too: false reads a text as local time, but false writes one in UTC.
        EXPECT_EQ(Global::convertDateTimeFromTimeStamp(c.text, true), c.utc) << c.text;
        EXPECT_EQ(Global::convertDateTimeFromTimeStamp(c.text, false), c.local) << c.text;
        EXPECT_EQ(Global::convertTimeStampFromDateTime(c.utc, false), c.text);
    }
    // An unreadable text gives 0, the same number as the start of 1970, so the result alone does
    // not tell the two apart.
    for (const char* bad : {"", "2015/04/01 09:30:00", "yesterday", "2015-13-01 00:00:00"}) {
        EXPECT_EQ(Global::convertDateTimeFromTimeStamp(bad, true), 0) << bad;
        EXPECT_EQ(Global::convertDateTimeFromTimeStamp(bad, false), 0) << bad;
    }
    std::tm fields = Global::convertTMFromDateTime("2024-03-10 02:30:00");
    EXPECT_EQ(fields.tm_hour, 2);
    EXPECT_EQ(fields.tm_mday, 10);
    EXPECT_EQ(Global::convertTMFromTimeStampFromLocal(1710037800).tm_hour, 21);  // the evening before, in New York
    EXPECT_EQ(Global::convertTMFromDateTimeFromLocal("2024-03-10 02:30:00").tm_mday, 9);
    EXPECT_EQ(Global::convertTMFromTimeStamp(1710037800).tm_hour, 2);
}

TEST(Dates, TimeStampsRoundTripThroughUtcText) {
    // With the device on UTC both flags mean the same scale, so a time has to survive either way,
    // up to the last second an int holds.
    TimeZone zone("UTC0");
    for (int time : {0, 1, 59, 86399, 951782400, 1427880600, 1700000000, INT_MAX}) {
        EXPECT_EQ(Global::convertDateTimeFromTimeStamp(Global::convertTimeStampFromDateTime(time, true), true), time);
        EXPECT_EQ(Global::convertDateTimeFromTimeStamp(Global::convertTimeStampFromDateTime(time, false), false), time);
    }
    std::tm fields{};
    // tm counts years from 1900 and months from 0, so this is 2024, and month 14 runs over into
    // 2025.
    fields.tm_year = 124;
    fields.tm_mon = 14;  // out of range: March of the next year
    fields.tm_mday = 1;
    EXPECT_EQ(Global::timegm(fields), 1740787200);
}

class Clocked : public DataFixture {};

TEST_F(Clocked, NowOnTheLocalScaleMovesWithTheClock) {
    TimeZone zone(kEastern);
    // Mid-November is past daylight saving, so the offset is 18000. It is added, not taken off,
    // which puts the present on the scale of texts read as local time, and the two can be
    // compared.
    EXPECT_EQ(Global::getNewLocalGMTTime(), static_cast<int>(kNow) + 18000);
    clock.advance(60);
    EXPECT_EQ(Global::getNewLocalGMTTime(), static_cast<int>(kNow) + 18060);
}

TEST(Text, SubStringsAndReplacement) {
    EXPECT_EQ(Global::first_subString("data/a.png", "/"), "data");
    EXPECT_EQ(Global::first_subString("a.png", "/"), "a.png");
    // A separator at the very start counts as not found, and either function gives back the whole
    // text.
    EXPECT_EQ(Global::first_subString("/a.png", "/"), "/a.png");
    EXPECT_EQ(Global::end_subString("data/a.png", "/"), "a.png");
    EXPECT_EQ(Global::end_subString("a.png", "/"), "a.png");
    EXPECT_EQ(Global::end_subString("/a.png", "/"), "/a.png");
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    };
    // The first case turns a backslash and an n, two characters, into one line break. In the
    // second, 3 letters become 6; a search that went back over inserted text would not end.
    const Case cases[] = {
        {"a\\nb\\nc", "\\n", "\n", "a\nb\nc"},
        {"aaa", "a", "aa", "aaaaaa"},  // the inserted text is not searched again
        {"abc", "", "x", "abc"},       // an empty search leaves the text
        {"abc", "d", "x", "abc"},
        {"", "a", "b", ""},
        {"xyxy", "xy", "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Global::strReplace(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << " / " << c.from;
    }
}

TEST(Text, Utf8CountsAndCuts) {
    EXPECT_EQ(Global::utf8len(""), 0);
    EXPECT_EQ(Global::utf8len("ひばり坂だ"), 5);
    EXPECT_EQ(Global::utf8len("aé😀"), 3);
    const std::string twoByte = "éàü";
    // The result is the number of bytes before a character counted from 1: two characters of 2
    // bytes stand before the third, so 4. Position 4 is past the end and gives 0, not 6.
    EXPECT_EQ(Global::subBytesCnt_utf8(twoByte, 1), 0);
    EXPECT_EQ(Global::subBytesCnt_utf8(twoByte, 2), 2);
    EXPECT_EQ(Global::subBytesCnt_utf8(twoByte, 3), 4);
    EXPECT_EQ(Global::subBytesCnt_utf8(twoByte, 4), 0);
    EXPECT_EQ(Global::subBytesCnt_utf8(twoByte, 0), 0);
}

TEST(Text, ThousandsSeparators) {
    struct Case {
        int value;
        const char* text;
    };
    // INT_MIN has no positive counterpart in an int, so its sign cannot simply be flipped. The
    // minus takes no part in the grouping.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {-5, "-5"},
                          {-1234, "-1,234"},
                          {1000000, "1,000,000"},
                          {1234567, "1,234,567"},
                          {INT_MAX, "2,147,483,647"},
                          {INT_MIN, "-2,147,483,648"},
                          {-1000, "-1,000"}};
    for (const Case& c : cases) EXPECT_EQ(Global::numberFormat(c.value), c.text) << c.value;
}

TEST(Text, TheArchiveOfAnImagePath) {
    using Kind = Global::ImageSource::Kind;
    struct Case {
        const char* path;
        Kind kind;
        const char* archive;
    };
    // The folder in front names the archive under data, and a bare file name is left to the search
    // paths. Dots, hyphens and underscores may stand in a folder's name, but the folders . and ..
    // are refused, as are spaces, backslashes and a leading slash.
    const Case cases[] = {
        {"ch/ch_0001.png", Kind::Archive, "data/ch"},
        {"system/hz_sys_08.png", Kind::Archive, "data/system"},
        {"a-b_c.1/x.png", Kind::Archive, "data/a-b_c.1"},
        {"hz_sys_01.png", Kind::SearchPaths, ""},
        {"../x.png", Kind::Invalid, ""},
        {"./x.png", Kind::Invalid, ""},
        {"/etc/passwd", Kind::Invalid, ""},
        {"a b/x.png", Kind::Invalid, ""},
        {"a\\b/x.png", Kind::Invalid, ""},
        {"", Kind::Invalid, ""},
    };
    for (const Case& c : cases) {
        Global::ImageSource source = Global::imageSourceOf(c.path);
        EXPECT_EQ(source.kind, c.kind) << c.path;
        EXPECT_EQ(source.archive, c.archive) << c.path;
    }
}

}  // namespace
}  // namespace data_test
