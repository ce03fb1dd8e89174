// The service's seed: what the pack writes loads into the game service without
// a skipped entry, every notice picture it names is served where it points,
// and a broken source is refused with its file and entry.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/ranges.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Archive.h"
#include "BuildSettings.h"
#include "Pack.h"
#include "Seed.h"
#include "Sheet.h"
#include "backend/BackendFixture.h"
#include "support/Files.h"

namespace pack {
namespace {
namespace fs = std::filesystem;
using backend::test::BackendFixture;
using backend::test::Reply;
using hz::test::readFile;
using hz::test::writeFile;

// The width and height in a PNG's header.
std::optional<std::pair<int, int>> pngSize(const std::string& png) {
    // A PNG opens with an 8-byte signature, then the IHDR chunk: 4 bytes of length, the type at
    // 12, the width at 16 and the height at 20. So 24 bytes are the least that hold a size, and
    // the length is tested first because compare throws when its start lies past the end.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // Reads a big-endian number. Each byte goes through unsigned char because plain char may be
    // signed: 640 is 00 00 02 80, and a negative 0x80 would fill the upper bits with ones and give
    // -128.
    auto word = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 |
                                static_cast<unsigned char>(png[at + 1]) << 16 |
                                static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
    };
    return std::pair{word(16), word(20)};
}

// Makes just the 24 bytes that pngSize reads, with no checksum and no pixels, so the result serves
// for checks of the size but cannot be decoded as a picture.
std::string fakePng(int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length 8 must be given: the text begins with zero bytes, and without it the string would
    // end at the first one and come out empty. 0x0d is 13, the length of an IHDR chunk's data.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // Most significant byte first, the order pngSize reads back: 640 becomes 0, 0, 2, 128.
    for (int value : {width, height})
        for (int shift : {24, 16, 8, 0}) png += static_cast<char>((value >> shift) & 0xff);
    return png;
}

// The cut covers the whole sheet, so the picture comes out at the full notice size; the colour is
// what tells one notice's picture from another's.
std::string noticeSheet(const std::string& colour) {
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="864">
  <g id="notice" data-cut="0 0 640 864"><rect width="640" height="864" fill="{}"/></g>
</svg>
)",
                       colour);
}

// Sources of each kind, small and valid, with a reward of every type. The
// fixture's clock (2026-01-05) lies inside every window but two serial codes'.
std::map<std::string, std::string> goodSources() {
    // The broken-source cases find their target by searching these texts and change the first
    // match, so wording, spacing and order matter here: "gives": "gold" must occur first in p-gold
    // for the fault to name presents[0]. The comment in the notices and the presents without a
    // message are part of what has to be accepted.
    return {
        {"notices.json", R"({
  // two notices
  "notices": [
    {"picture": "notice_a", "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
    {"picture": "notice_b", "from": "2020-01-02 00:00:00", "until": "2037-12-31 00:00:00"}
  ]
})"},
        {"presents.json", R"({"presents": [
  {"id": "p-gold", "gives": "gold", "number": 100, "message": "ようこそ",
   "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
  {"id": "p-silver", "gives": "silver", "number": 5000, "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
  {"id": "p-tickets", "gives": "tickets", "number": 5, "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
  {"id": "p-item", "gives": "item", "item": 2, "number": 3, "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
  {"id": "p-card", "gives": "card", "card": 3, "level": 4, "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"}
]})"},
        {"serial_codes.json", R"({"serial_codes": [
  {"key": "OPEN2026", "group": 1, "gives": "gold", "number": 50, "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
  {"key": "SOON2030", "gives": "silver", "number": 300, "from": "2030-01-01 00:00:00", "until": "2031-01-01 00:00:00"},
  {"key": "OVER2020", "gives": "tickets", "number": 2, "from": "2019-01-01 00:00:00", "until": "2020-01-01 00:00:00"},
  {"key": "ITEMCODE", "gives": "item", "item": 1, "number": 2, "max_uses": 10,
   "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
  {"key": "CARDCODE", "group": 5, "gives": "card", "card": 2, "level": 3,
   "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"}
]})"},
        {"app_state.json", R"({"status_code": "0", "message": "メンテナンス中です。\n少々お待ちください。",
  "is_open_campaign": true, "maintenance": false})"},
        {"invite_campaign.json", R"({"max_uses": 30, "reward": {"gives": "gold", "number": 30}, "milestone_every": 10,
  "milestone_reward": {"gives": "card", "card": 5, "level": 1}, "invitee_reward": {"gives": "silver", "number": 40},
  "message": "招待キャンペーン%d人目報酬"})"},
    };
}

// The process id and the test's name keep runs side by side out of each other's folders. gtest
// knows a current test only while one is running, SetUp and TearDown included, so this cannot be
// called from a static initialiser.
fs::path tempRoot(const char* what) {
    return fs::path(::testing::TempDir()) /
           fmt::format("hz_seed_{}_{}_{}", what, ::getpid(),
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Lays out a content folder as the pack reads it: drawings under sheets/, the JSON sources under
// service/. Both pictures are written whatever the sources name, so a notice renamed to notice_zz
// finds no drawing.
void writeContent(const fs::path& content, const std::map<std::string, std::string>& sources) {
    writeFile(content / "sheets" / kNoticeFolder / "notice_a.svg", noticeSheet("#ff0000"));
    writeFile(content / "sheets" / kNoticeFolder / "notice_b.svg", noticeSheet("#0000ff"));
    for (const auto& [name, text] : sources) writeFile(content / "service" / name, text);
}

// The rows of the seed's list `name`.
std::vector<picojson::object> seedList(const picojson::value& seed, const std::string& name) {
    // The rows are copied, so they outlive `seed` and a caller may pass a temporary. A list that
    // is absent or of another type makes picojson throw, which fails the test rather than passing
    // for an empty list.
    std::vector<picojson::object> rows;
    for (const picojson::value& row : seed.get(name).get<picojson::array>())
        rows.push_back(row.get<picojson::object>());
    return rows;
}

// timegm takes the fields as UTC, where mktime would shift them by the time zone of the machine
// running the test.
std::int64_t utc(const std::string& text) {
    std::tm tm{};
    std::istringstream(text) >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
    return static_cast<std::int64_t>(timegm(&tm));
}

// The window includes its start and excludes its end: one until 2038-01-01 00:00:00 is open at
// 23:59:59 the day before and closed a second later.
bool openAt(const picojson::object& row, std::int64_t now) {
    return utc(row.at("from").get<std::string>()) <= now && now < utc(row.at("until").get<std::string>());
}

// A service started on a seed the pack wrote, serving the pack's served/.
class SeedService : public BackendFixture {
protected:
    // Reads `out`, so startOn has to set that before it starts the base fixture.
    void configure(backend::Settings& settings) const override {
        BackendFixture::configure(settings);
        settings.served = out / "served";
    }
    // Starts the service on `out`'s seed; false when there is none.
    bool startOn(const fs::path& packed) {
        out = packed;
        // Leaves before the service exists, so the caller can skip or fail and TearDown finds
        // nothing to stop.
        if (!fs::exists(out / kSeedPath)) return false;
        seedText = readFile(out / kSeedPath);
        // The base is named outright because SetUp is overridden here to do nothing, and in
        // PackedSeed to write the sources.
        BackendFixture::SetUp();
        return true;
    }
    // gtest calls this before the test body, when there may be no seed yet; the service starts
    // only when the test calls startOn.
    void SetUp() override {}
    void TearDown() override {
        // A test may end without a service, when it was skipped or when the pack was meant to
        // fail.
        if (service) BackendFixture::TearDown();
    }

    // Parses afresh on each call and returns the value itself, so callers share no state. picojson
    // reports success as an empty error text.
    picojson::value seed() {
        picojson::value value;
        EXPECT_EQ(picojson::parse(value, seedText), "");
        return value;
    }
    // Takes a full address as the service hands it out, checks that it points at this service and
    // asks for the part after the base. When the request gets no answer the reply keeps its
    // default status, and the caller's checks have to notice.
    Reply fetch(const std::string& url) {
        const std::string base = service->baseUrl();
        EXPECT_EQ(url.rfind(base, 0), 0u) << url;
        httplib::Client client("127.0.0.1", service->port());
        client.set_keep_alive(false);
        auto result = client.Get(url.substr(base.size()));
        Reply reply;
        if (result) reply.status = result->status, reply.raw = result->body;
        return reply;
    }

    // The seed applied whole; each of its notices, presents and codes offered
    // as its window says at the fixture's time.
    void expectServedAsTheSeedSays() {
        // Copied under the lock, since the service's threads may still be logging while the
        // message is put together. This comes before the first request, so the lines are those of
        // starting up and loading the seed, where a skipped entry would show.
        std::vector<std::string> lines;
        {
            std::lock_guard lock(logMutex);
            lines = logLines;
        }
        EXPECT_TRUE(lines.empty()) << "the service logged: " << fmt::format("{}", fmt::join(lines, "\n"));
        const picojson::value all = seed();

        // Every picture in the seed has to be served at the right size, even one whose notice is
        // closed. The list expected back is narrower: the first five notices open now, in the
        // seed's order.
        std::vector<std::string> expected;
        for (const picojson::object& notice : seedList(all, "notices")) {
            const std::string picture = notice.at("picture").get<std::string>();
            const Reply file = fetch(service->baseUrl() + "/served/" + picture);
            EXPECT_EQ(file.status, 200) << picture;
            EXPECT_EQ(pngSize(file.raw), (std::pair{kNoticeWidth, kNoticeHeight})) << picture;
            if (openAt(notice, now) && expected.size() < 5)
                expected.push_back(service->baseUrl() + "/served/" + picture);
        }
        const Reply notices = call("load_noticeDatas", {{"now", s("2026-01-05 09:00:00")}});
        // Stops here on a wrong count, as the loop below looks the answers up by position, under
        // the keys "0", "1" and so on.
        ASSERT_EQ(notices.object().size(), expected.size()) << notices.raw;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(notices.text(std::to_string(i)), expected[i]);
            EXPECT_EQ(pngSize(fetch(expected[i]).raw), (std::pair{kNoticeWidth, kNoticeHeight}));
        }

        const picojson::object& state = all.get("app_state").get<picojson::object>();
        const Reply app = call("load_appState", {{"app_key", s("test-key")}});
        EXPECT_EQ(app.text("status_code"), state.at("status_code").get<std::string>());
        EXPECT_EQ(app.text("message"), state.at("message").get<std::string>());
        EXPECT_EQ(app.object().at("is_open_campaign").get<bool>(), state.at("is_open_campaign").get<bool>());

        const backend::test::Player player = newPlayer();
        // Compared as type/id/number without regard to order. A multiset keeps duplicates, so two
        // equal presents must both arrive and one handed out twice is noticed.
        std::multiset<std::string> given, promised;
        const Reply presents = call("load_presentDatas", {{"data_object_id", s(player.doid)}}, player.session);
        for (const picojson::value& row : presents.array())
            given.insert(fmt::format("{}/{}/{}", row.get("item_type").get<double>(), row.get("item_id").get<double>(),
                                     row.get("number").get<double>()));
        for (const picojson::object& present : seedList(all, "presents")) {
            if (!openAt(present, now)) continue;
            promised.insert(fmt::format("{}/{}/{}", present.at("item_type").get<double>(),
                                        present.at("item_id").get<double>(), present.at("number").get<double>()));
        }
        EXPECT_EQ(given, promised);

        for (const picojson::object& code : seedList(all, "serial_codes")) {
            const std::string key = code.at("key").get<std::string>();
            const Reply found = call("search_serialCode", {{"serial_code", s(key)}}, player.session);
            // A code has three states. With the good sources SOON2030 is not open yet and answers
            // 404, as if it did not exist; OVER2020 is found but not available; OPEN2026 is found
            // and available. Only the first has no row to compare.
            if (utc(code.at("from").get<std::string>()) > now) {
                EXPECT_EQ(found.status, 404) << key << ": a code not open yet is unknown";
                continue;
            }
            ASSERT_EQ(found.status, 200) << key;
            ASSERT_EQ(found.array().size(), 1u) << key;
            const picojson::value& row = found.array().front();
            EXPECT_EQ(row.get("available").get<bool>(), openAt(code, now)) << key;
            EXPECT_EQ(row.get("reward_type").get<double>(), code.at("reward_type").get<double>()) << key;
            EXPECT_EQ(row.get("reward_item_id").get<double>(), code.at("reward_item_id").get<double>()) << key;
            EXPECT_EQ(row.get("reward_number").get<double>(), code.at("reward_number").get<double>()) << key;
        }
    }

    fs::path out;
};

// Runs the real pack on the good sources in a folder of its own. pack() and startOn are left to
// the test, so it can damage a source in between or look at the output without a service.
class PackedSeed : public SeedService {
protected:
    void SetUp() override {
        root = tempRoot("packed");
        // Clears what an interrupted run may have left, so that a file found under out/ was made
        // by this test.
        fs::remove_all(root);
        writeContent(root / "content", goodSources());
        // Not a real font, only bytes in a file: the notice drawings are plain rectangles and hold
        // no text to set.
        writeFile(root / "fonts" / "SomeFont.ttf", "font bytes");
    }
    void TearDown() override {
        // The service goes first, because it serves files from the folder that is removed next.
        SeedService::TearDown();
        fs::remove_all(root);
    }
    void pack() { runPack({root / "content", root / "out", root / "fonts", build_settings::kArchivePassword, 2}); }

    fs::path root;
};

TEST_F(PackedSeed, LoadsIntoTheServiceWhoseAnswersFollowIt) {
    pack();
    ASSERT_TRUE(startOn(root / "out"));
    expectServedAsTheSeedSays();

    // What the pack made of the sources: the message's line break as the
    // device reads it, codes unbounded unless bounded, rewards by type.
    const picojson::value all = seed();
    // The source's JSON \n is a real line break once parsed; the seed holds a backslash and the
    // letter n instead, two characters, hence the doubled backslash here.
    EXPECT_EQ(all.get("app_state").get("message").get<std::string>(), "メンテナンス中です。\\n少々お待ちください。");
    const auto codes = seedList(all, "serial_codes");
    ASSERT_EQ(codes.size(), 5u);
    // The source's "group" becomes serial_type: 1 for OPEN2026, and 0 for SOON2030, which names
    // none.
    EXPECT_EQ(codes[0].at("serial_type").get<double>(), 1);
    EXPECT_EQ(codes[1].at("serial_type").get<double>(), 0);
    // 0 stands for no limit, as SOON2030 gives no max_uses; ITEMCODE keeps its 10.
    EXPECT_EQ(codes[1].at("max_uses").get<double>(), 0);
    EXPECT_EQ(codes[3].at("max_uses").get<double>(), 10);
    // A card reward is type 5, with the card as its item id and the level in place of a number:
    // card 2 at level 3 gives 5, 2, 3.
    EXPECT_EQ(codes[4].at("reward_type").get<double>(), 5);
    EXPECT_EQ(codes[4].at("reward_item_id").get<double>(), 2);
    EXPECT_EQ(codes[4].at("reward_number").get<double>(), 3);
    const picojson::value& milestone = all.get("invite_campaign").get("milestone_reward");
    // The two fives mean different things: the first is the reward type for a card, the second is
    // card 5 of the source.
    EXPECT_EQ(milestone.get("item_type").get<double>(), 5);
    EXPECT_EQ(milestone.get("item_id").get<double>(), 5);
    const picojson::value& invitee = all.get("invite_campaign").get("invitee_reward");
    EXPECT_EQ(invitee.get("item_type").get<double>(), 2);
    EXPECT_EQ(invitee.get("number").get<double>(), 40);

    // The pictures are plain files of served/, in no archive and no manifest.
    EXPECT_FALSE(fs::exists(root / "out" / "served" / "data" / kNoticeFolder));
    EXPECT_FALSE(fs::exists(root / "out" / "unpacked" / kNoticeFolder));
    EXPECT_EQ(readFile(root / "out" / "served" / "Manifests" / "AMTestScene1" / "project.manifest").find("notice"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root / "out" / "served" / "seed.json")) << "served/ is open to anyone";
}

TEST_F(PackedSeed, BrokenSourceStopsThePackAndWritesNoSeed) {
    // SetUp has written complete sources, so the missing drawing is the only thing wrong. The
    // entry is counted from 0, which makes notice_b notices[1].
    fs::remove(root / "content" / "sheets" / kNoticeFolder / "notice_b.svg");
    // Caught by hand because the message is examined too. A pack that goes through reaches
    // ADD_FAILURE; an exception of another type is left for gtest to report.
    try {
        pack();
        ADD_FAILURE() << "accepted";
    } catch (const PackError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("notices.json: notices[1] \"notice_b\": \"picture\" names"), std::string::npos)
            << message;
    }
    EXPECT_FALSE(fs::exists(root / "out" / kSeedPath));
}

// The seed the build made from the shipped sources, beside the package that
// the game's tests run on.
class ShippedSeed : public SeedService {};

TEST_F(ShippedSeed, LoadsIntoTheServiceAndOffersWhatTheContentPromises) {
    const char* package = std::getenv("HZ_TEST_CONTENT");
    // The variable names the package folder and the seed is looked for from its parent. The null
    // test must come first, as a path cannot be made from a null pointer.
    if (!package || !startOn(fs::path(package).parent_path())) GTEST_SKIP() << "the content is not built";
    expectServedAsTheSeedSays();

    // Whatever is on offer by date is on offer from 2020 to the end of 2037;
    // a code may instead be meant as over, or as not open yet.
    const std::int64_t first = utc("2020-01-01 00:00:00"), end = utc("2038-01-01 00:00:00");
    const picojson::value all = seed();
    for (const char* list : {"notices", "presents", "serial_codes"}) {
        for (const picojson::object& row : seedList(all, list)) {
            const std::int64_t from = utc(row.at("from").get<std::string>());
            const std::int64_t until = utc(row.at("until").get<std::string>());
            // A row must cover the whole span. A serial code may instead lie wholly outside it:
            // one ending on 2020-01-01 00:00:00 counts as over, since the end is excluded. A code
            // open from 2030 to 2031 is neither and fails.
            const bool whole = from <= first && until >= end;
            const bool aside = std::string(list) == "serial_codes" && (until <= first || from >= end);
            EXPECT_TRUE(whole || aside) << list << ": " << picojson::value(row).serialize();
        }
    }
    std::set<double> types;
    bool over = false, notYet = false;
    for (const picojson::object& code : seedList(all, "serial_codes")) {
        types.insert(code.at("reward_type").get<double>());
        over = over || utc(code.at("until").get<std::string>()) <= now;
        // With the rule above, a code that is not open yet has to start in 2038 or later.
        notYet = notYet || utc(code.at("from").get<std::string>()) > now;
    }
    EXPECT_EQ(types, (std::set<double>{1, 2, 3, 4, 5})) << "a code of every reward type";
    EXPECT_TRUE(over) << "a code that is over";
    EXPECT_TRUE(notYet) << "a code that is not open yet";
    EXPECT_EQ(all.get("app_state").get("status_code").get<std::string>(), "0");
    EXPECT_TRUE(all.get("app_state").get("is_open_campaign").get<bool>());
    EXPECT_FALSE(all.get("app_state").get("maintenance").get<bool>());
}

// Each case breaks one thing in the good sources; the one fault names the
// file, the entry and what is wrong.
TEST(SeedSources, BrokenSourceIsRefusedNamingTheFileAndTheEntry) {
    // Replace edits the text of one source, RemoveFile deletes that source, and SmallPicture
    // leaves the sources whole and shrinks the picture made for notice_b.
    enum class Change { Replace, RemoveFile, SmallPicture };
    struct Case {
        std::string file;
        std::string from, to;  // for Replace: `from` becomes `to`
        // Each of these must occur somewhere in the single fault; their order is not checked.
        std::vector<std::string> expected;
        Change change = Change::Replace;
    };
    // Put in at the head of the list, this makes six notices with notice_b last, at index 5. The
    // five before it are open from 2020-01-01 to 2038-01-01, which covers all of notice_b's
    // window, so it would never get one of the five places.
    const std::string fourMore = R"("notices": [
    {"picture": "notice_a", "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
    {"picture": "notice_a", "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
    {"picture": "notice_a", "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},
    {"picture": "notice_a", "from": "2020-01-01 00:00:00", "until": "2038-01-01 00:00:00"},)";
    // clang-format off
    const Case cases[] = {
        {"notices.json", "notice_b", "notice_zz",
         {"notices[1] \"notice_zz\": \"picture\" names", "notice_zz.svg, which is not there"}},
        {"notices.json", "", "", {"notices.json: cannot read"}, Change::RemoveFile},
        {"notices.json", "", "", {"notices[1] \"notice_b\": \"picture\" names", "which is not 640 x 864"},
         Change::SmallPicture},
        {"notices.json", "2020-01-02 00:00:00", "2026-02-30 00:00:00",
         {"notices[1] \"notice_b\": \"from\" is \"2026-02-30 00:00:00\", not a time"}},
        {"notices.json", "2037-12-31 00:00:00", "2019-12-31 00:00:00",
         {"notices[1] \"notice_b\": \"until\" must come after"}},
        {"notices.json", "\"notices\": [", fourMore,
         {"notices[5] \"notice_b\": is not shown from 2020-01-02 00:00:00, when the 5 notices listed before it"}},
        {"notices.json", "\"until\": \"2038-01-01 00:00:00\"},", "\"until\": \"2038-01-01 00:00:00\"}",
         {"notices.json", "syntax error"}},
        {"presents.json", "\"gives\": \"gold\"", "\"gives\": \"gems\"",
         {"presents[0] \"p-gold\": \"gives\" is \"gems\"; a reward gives"}},
        {"presents.json", "\"item\": 2", "\"item\": 4",
         {"presents[3] \"p-item\": \"item\" is 4, but the item master has 3 rows"}},
        {"presents.json", "\"level\": 4", "\"level\": 100",
         {"presents[4] \"p-card\": \"level\" is 100, outside 1 to 99"}},
        {"presents.json", "\"number\": 100,", "\"number\": 100, \"level\": 2,",
         {"presents[0] \"p-gold\": \"level\" is not part of a reward that gives gold"}},
        {"presents.json", "\"p-silver\"", "\"p-gold\"",
         {"presents[1] \"p-gold\": \"id\" is taken by an earlier present"}},
        {"presents.json", "\"message\": \"ようこそ\"", "\"message\": \"よう\\nこそ\"",
         {"presents[0] \"p-gold\": \"message\" must be one line"}},
        {"serial_codes.json", "OPEN2026", "open2026",
         {"serial_codes[0] \"open2026\": \"key\" must be 4 to 64 capital letters"}},
        {"serial_codes.json", "\"SOON2030\"", "\"OPEN2026\"",
         {"serial_codes[1] \"OPEN2026\": \"key\" is taken by an earlier code"}},
        {"serial_codes.json", "\"card\": 2", "\"card\": 6",
         {"serial_codes[4] \"CARDCODE\": \"card\" is 6, but the card master has 5 rows"}},
        {"serial_codes.json", "\"gives\": \"tickets\"", "\"give\": \"tickets\"",
         {"serial_codes[2] \"OVER2020\": \"give\" is not known here"}},
        {"app_state.json", "\"maintenance\"", "\"maintainance\"",
         {"app_state.json: \"maintainance\" is not known here"}},
        {"app_state.json", "\"status_code\": \"0\"", "\"status_code\": \"3\"",
         {"app_state.json: \"status_code\" must be"}},
        {"invite_campaign.json", "人目報酬", "人目%s",
         {"invite_campaign.json: \"message\" may hold one \"%d\""}},
        {"invite_campaign.json", "\"card\": 5", "\"card\": 6",
         {"invite_campaign.json.milestone_reward: \"card\" is 6, but the card master has 5 rows"}},
        {"invite_campaign.json", "\"reward\": {\"gives\": \"gold\", \"number\": 30},", "",
         {"invite_campaign.json: \"reward\" is missing"}},
    };
    // clang-format on
    const fs::path root = tempRoot("sources");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.to);
        fs::remove_all(root);
        // A fresh copy for each case, and an emptied folder, so that no earlier case's damage adds
        // a second fault.
        std::map<std::string, std::string> sources = goodSources();
        std::string& text = sources.at(c.file);
        if (c.change == Change::Replace) {
            // Guards against a case that no longer matches the sources: without it replace would
            // throw on npos, with less to say about which text was missing.
            ASSERT_NE(text.find(c.from), std::string::npos);
            text.replace(text.find(c.from), c.from.size(), c.to);
        }
        writeContent(root, sources);
        // Has to follow writeContent, which would otherwise write the file again.
        if (c.change == Change::RemoveFile) fs::remove(root / "service" / c.file);
        // What the sheets and the master data would have made.
        std::map<std::string, ArchiveEntries> archives;
        // The header is all these need, since it is the size that is checked. Only notice_b is
        // halved, to 320 x 432, so the fault must name notices[1] and leave notice_a alone.
        archives[kNoticeFolder]["notices/notice_a.png"] = fakePng(kNoticeWidth, kNoticeHeight);
        archives[kNoticeFolder]["notices/notice_b.png"] = c.change == Change::SmallPicture
                                                              ? fakePng(kNoticeWidth / 2, kNoticeHeight / 2)
                                                              : fakePng(kNoticeWidth, kNoticeHeight);
        // The row counts set the limits the cases step over: with 3 items, item 4 is the first one
        // out of range, and with 5 cards, card 6 is. The good sources go up to card 5 themselves,
        // so the last row has to be accepted.
        archives["json"]["json/datas/json_item_datas.json"] = R"([{"id": 1}, {"id": 2}, {"id": 3}])";
        archives["json"]["json/datas/json_character_datas.json"] =
            R"([{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}])";

        std::vector<std::string> faults;
        makeSeed(root, archives, faults);
        // Exactly one fault: a single mistake must neither go unnoticed nor draw further
        // complaints after it. The test stops here otherwise, as the next lines read faults[0].
        ASSERT_EQ(faults.size(), 1u) << fmt::format("{}", fmt::join(faults, "\n"));
        EXPECT_NE(faults[0].find((root / "service" / c.file).string()), std::string::npos) << faults[0];
        for (const std::string& part : c.expected) EXPECT_NE(faults[0].find(part), std::string::npos) << faults[0];
    }
    fs::remove_all(root);

    // The good sources pass.
    writeContent(root, goodSources());
    std::vector<std::string> faults;
    // No archives are passed, so there are neither pictures to measure nor masters to count
    // against, and that absence must not be reported as a fault in the sources.
    makeSeed(root, {}, faults);
    EXPECT_TRUE(faults.empty()) << fmt::format("{}", fmt::join(faults, "\n"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace pack
