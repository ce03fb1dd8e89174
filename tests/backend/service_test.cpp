// The service as a whole: the app state and its clock, maintenance, notices and
// the served folder, the seed, restarts, and bodies that are not what a
// request takes.
#include "BackendFixture.h"
#include "Json.h"

namespace backend::test {
namespace {

// The request names that three tests loop over, each posted to "/api/" plus the name: maintenance,
// bodies of the wrong kind, and bodies nested too deeply. A request added to the service is
// covered by those checks once it is listed here. The order matters in the second of them, where
// logout ends the session that the names after it are sent with.
constexpr const char* kRequests[] = {"userRegistration",
                                     "login",
                                     "logout",
                                     "save_userData",
                                     "load_userData",
                                     "load_noticeDatas",
                                     "search_userStatus",
                                     "update_userStatus",
                                     "search_serialCode",
                                     "save_serialCode",
                                     "search_compaignID",
                                     "save_campaignID",
                                     "load_presentDatas",
                                     "save_presentData",
                                     "load_appState",
                                     "create_campaignID"};

class ServiceTest : public BackendFixture {
protected:
    // Creates the parent directories first, so a path such as "notices/n1.png" needs no setup.
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before the next request asks for it.
    void writeServed(const std::string& path, const std::string& bytes) {
        fs::create_directories((folder / "served" / path).parent_path());
        std::ofstream(folder / "served" / path, std::ios::binary) << bytes;
    }
    // Reads the port on each call and builds a new client, so it keeps working across restart().
    // The result is empty when no answer arrived, which callers must rule out before they
    // dereference it.
    httplib::Result get(const std::string& path) {
        httplib::Client client("127.0.0.1", service->port());
        client.set_keep_alive(false);
        return client.Get(path);
    }
};

TEST(ClockTest, StandsMovesAndFollows) {
    Clock clock;
    clock.set(kStart);
    EXPECT_EQ(clock.now(), kStart);
    clock.advance(90);
    EXPECT_EQ(clock.now(), kStart + 90);
    std::int64_t outside = 1000;
    // The callback is asked at each now(), not once: outside changes after follow() and the new
    // value counts. An advance made afterwards is added on top, giving 2000 + 5, while the earlier
    // 90 seconds are gone.
    clock.follow([&outside] { return outside; });
    outside = 2000;
    clock.advance(5);
    EXPECT_EQ(clock.now(), 2005);
    clock.follow(nullptr);
    // With no source to follow, the clock must leave 2005 behind for a plausible present. The
    // bound is ten years of 365 days before kStart, loose enough not to depend on the day the test
    // runs.
    EXPECT_GT(clock.now(), kStart - 86400 * 365 * 10);
}

TEST(ClockTest, UtcTextsReadAndWrite) {
    EXPECT_EQ(formatUtc(kStart), "2026-01-05 09:00:00");
    EXPECT_EQ(formatUtc(0), "1970-01-01 00:00:00");
    EXPECT_EQ(parseUtc("2026-01-05 09:00:00"), kStart);
    // The last second of a leap day: 1709251200 is midnight of 2024-03-01, so one less is
    // expected.
    EXPECT_EQ(parseUtc("2024-02-29 23:59:59"), std::optional<std::int64_t>(1709251199));
    // One fault each: nothing at all, no time, a T for the space, a day February lacks, hour 24, a
    // trailing Z, and a letter in the year. The parser must match the whole text and check the
    // calendar, not just the shape.
    for (const char* bad : {"", "2026-01-05", "2026-01-05T09:00:00", "2026-02-30 00:00:00", "2026-01-05 24:00:00",
                            "2026-01-05 09:00:00Z", "20x6-01-05 09:00:00"})
        EXPECT_EQ(parseUtc(bad), std::nullopt) << bad;
}

TEST_F(ServiceTest, TheAppStateCarriesTheServicesUtcTime) {
    Reply state = call("load_appState", {{"app_key", s("any build")}});
    ASSERT_EQ(state.status, 200);
    // The code is a JSON string, not a number; the type is checked apart from its value.
    EXPECT_TRUE(state.object().at("status_code").is<std::string>());
    EXPECT_EQ(state.text("status_code"), "0");
    EXPECT_EQ(state.text("present_time"), "2026-01-05 09:00:00");
    EXPECT_TRUE(state.object().at("is_open_campaign").get<bool>());
    // One day, one minute and one second, so date, minutes and seconds must all move: 09:00:00
    // becomes 09:01:01 on the next day.
    advance(86400 + 61);
    EXPECT_EQ(call("load_appState").text("present_time"), "2026-01-06 09:01:01");
}

TEST_F(ServiceTest, MaintenanceAnswers503ToEverything) {
    Player player = newPlayer();
    // The file has to exist, or a 404 could stand where the 503 is expected.
    writeServed("data.zip", "zip");
    service->setMaintenance(true);
    // A valid session goes along, so a refusal can't be put down to a missing login.
    for (const char* request : kRequests) EXPECT_EQ(call(request, {}, player.session).status, 503) << request;
    EXPECT_EQ(get("/served/data.zip")->status, 503);
    restart();
    EXPECT_EQ(call("load_appState").status, 503) << "the switch outlasts a restart";
    service->setMaintenance(false);
    // The session is the one from before the restart, so switching maintenance off brings back
    // both the login and the saved data.
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("ud"), "first:ud");
    EXPECT_EQ(get("/served/data.zip")->body, "zip");
}

TEST_F(ServiceTest, NoticesAreTheCurrentFiveWhosePicturesExist) {
    // Seven pictures are written but never gone.png, so that entry must drop out. At 09:00 n3 has
    // not begun and n2 still runs until 10:00, which leaves n1, n2, n4, n5, n6 and n7; the limit
    // of five cuts off n7.
    for (int i = 1; i <= 7; ++i) writeServed("notices/n" + std::to_string(i) + ".png", "picture " + std::to_string(i));
    seedText = R"({"notices": [
        {"picture": "notices/n1.png"},
        {"picture": "notices/gone.png"},
        {"picture": "notices/n2.png", "until": "2026-01-05 10:00:00"},
        {"picture": "notices/n3.png", "from": "2026-01-06 00:00:00"},
        {"picture": "notices/n4.png"}, {"picture": "notices/n5.png"},
        {"picture": "notices/n6.png"}, {"picture": "notices/n7.png"}]})";
    restart();
    Reply notices = call("load_noticeDatas", {{"now", s("1999-01-01 00:00:00")}});
    ASSERT_EQ(notices.status, 200);
    const std::string base = service->baseUrl() + "/served/notices/";
    std::vector<std::string> expected = {"n1", "n2", "n4", "n5", "n6"};
    ASSERT_EQ(notices.object().size(), 5u);
    // The answer is an object keyed "0" to "4" in seed order, not an array.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(notices.text(std::to_string(i)), base + expected[i] + ".png");
    EXPECT_EQ(get("/served/notices/n4.png")->body, "picture 4");

    // Now it is 09:00 on January 6: n2 has ended and n3 has begun, so n3 moves in at its place in
    // the seed. No restart comes between, so the dates are weighed at each request.
    advance(86400);
    notices = call("load_noticeDatas");
    expected = {"n1", "n3", "n4", "n5", "n6"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(notices.text(std::to_string(i)), base + expected[i] + ".png");
    // Any 4xx will do for a path that climbs out of the served folder; a plain missing file must
    // be exactly 404.
    EXPECT_EQ(get("/served/../service.db")->status / 100, 4);
    EXPECT_EQ(get("/served/nothing.zip")->status, 404);

    // The addresses are the ones the caller reached the service by; a Host
    // header that is no plain host name gives the service's own.
    const std::string port = std::to_string(service->port());
    struct Case {
        std::string host, base;
    };
    for (const Case& c :
         {Case{"localhost:" + port, "http://localhost:" + port}, Case{"evil.example/x?:" + port, service->baseUrl()}}) {
        notices = post("/api/load_noticeDatas", "{}", {}, {}, {{"Host", c.host}});
        EXPECT_EQ(notices.text("0"), c.base + "/served/notices/n1.png") << c.host;
    }
}

TEST_F(ServiceTest, BodiesThatAreNotWhatARequestTakesAreRefusedCleanly) {
    Player player = newPlayer();
    // Plain text, an array, a string, a cut-off object, a number too large for a double, two
    // documents in one body, and null. Some of these are valid JSON, but none is a single object.
    const std::string bodies[] = {"garbage", "[1, 2]", "\"text\"", "{\"id\": ", "{\"a\": 1e999}", "{} {}", "null"};
    for (const char* request : kRequests) {
        SCOPED_TRACE(request);
        for (const std::string& body : bodies) {
            // The raw text is posted directly, since these bodies can't be written as an object of
            // members.
            Reply refused = post(std::string("/api/") + request, body, player.session);
            EXPECT_EQ(refused.status, 400) << body;
            EXPECT_TRUE(refused.has("error"));
        }
        // Every member a request reads, with the wrong type.
        picojson::object wrong;
        // An empty array fits none of these members. One object serves all requests, because each
        // looks only at the names it reads and ignores the rest.
        for (const char* name : {"id",           "password",    "data_object_id",
                                 "now",          "extend",      "pass_expiration_date",
                                 "campaign_id",  "serial_code", "object_id",
                                 "serial_key",   "serial_type", "item_id",
                                 "reward_type",  "number",      "campaign_cnt",
                                 "user_data_id", "item_type",   "received",
                                 "message",      "app_key",     "uba",
                                 "ud",           "ul"})
            wrong[name] = picojson::value(picojson::array{});
        int status = call(request, wrong, player.session).status;
        // These two read no members, so there is nothing of the wrong type to refuse. The logout
        // therefore takes effect, and the later names in the loop get 400 without a live session:
        // the body is judged before the session.
        bool takesNothing = std::string(request) == "userRegistration" || std::string(request) == "logout";
        EXPECT_EQ(status, takesNothing ? 200 : 400);
    }
    // The wrong-typed logout above was a logout all the same.
    Reply in = call("login", {{"id", s(player.id)}, {"password", s(player.password)}});
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, in.session).text("ud"), "first:ud")
        << "still answering";
    EXPECT_EQ(post("/api/nothing", "{}").status, 404);
}

// `depth` objects (or arrays) nested in one another around the number 1.
std::string nested(std::size_t depth, bool arrays = false) {
    // A depth of 2 gives {"a":{"a":1}}, or [[1]] with arrays. Openers and closers match in number,
    // so the text is well formed and only its depth can be at fault.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += arrays ? "[" : "{\"a\":";
    return text + "1" + std::string(depth, arrays ? ']' : '}');
}

TEST_F(ServiceTest, BodiesNestedTooDeeplyAreRefusedBeforeAnything) {
    Player player = newPlayer();
    // 50,000 nested objects once ran the service out of stack before any
    // session check; arrays were bounded, objects not.
    const std::string bodies[] = {nested(50000), "{\"id\":" + nested(50000, true) + "}",
                                  "{\"spare\":" + nested(kMaxJsonDepth) + "}"};
    for (const char* request : kRequests) {
        SCOPED_TRACE(request);
        for (const std::string& body : bodies) {
            Reply refused = post(std::string("/api/") + request, body, player.session);
            EXPECT_EQ(refused.status, 400);
            // The message is checked as well, because malformed bodies also get 400. Even
            // userRegistration and logout, which read no members, must refuse here.
            EXPECT_EQ(refused.text("error"), "the body is nested too deeply");
        }
    }
    // Nesting within the bound is read; an ignored member may hold it.
    picojson::value spare;
    // The body's own object adds one level, so kMaxJsonDepth - 1 comes to exactly the bound and
    // passes, while the "spare" body above, one level deeper, is refused.
    ASSERT_TRUE(picojson::parse(spare, nested(kMaxJsonDepth - 1)).empty());
    EXPECT_EQ(call("login", {{"id", s(player.id)}, {"password", s(player.password)}, {"spare", spare}}).status, 200);

    // A seed nested as deeply is skipped with a log line, and the service starts.
    seedText = "{\"notices\":" + nested(50000) + "}";
    restart();
    EXPECT_EQ(call("load_appState").status, 200);
    std::lock_guard lock(logMutex);
    ASSERT_FALSE(logLines.empty());
    // Looks at the last line only, so neither the rest of the start nor load_appState may log
    // anything after the seed's complaint.
    EXPECT_NE(logLines.back().find("cannot be read"), std::string::npos) << logLines.back();
}

TEST_F(ServiceTest, ASeedSkipsItsBadEntriesAndKeepsTheRest) {
    seedText = R"({
      "app_state": {"status_code": "1", "message": "点検中です\\nお待ちください"},
      "notices": [{"picture": "../outside.png"}, {"picture": 5}, {"picture": "ok.png"}],
      "presents": [{"id": "a", "item_type": 9, "number": 1}, {"id": "b", "item_type": 4, "item_id": 0, "number": 1},
                   {"id": "c", "item_type": 3, "number": 2000000}, {"id": "d", "item_type": 3, "number": 5}],
      "serial_codes": [{"key": "abc", "serial_type": 0, "reward_type": 1, "reward_number": 5},
                       {"key": "GOODCODE", "serial_type": 0, "reward_type": 1, "reward_number": 5,
                        "until": "soon"},
                       {"key": "GOODCODE", "serial_type": 0, "reward_type": 1, "reward_number": 5},
                       {"key": "GOODCODE", "serial_type": 0, "reward_type": 2, "reward_number": 5}],
      "invite_campaign": {"max_uses": 0}
    })";
    writeServed("ok.png", "png");
    restart();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(logMutex);
        lines = logLines;
    }
    // One line for each bad entry: two notices, three presents, three serial codes (the short key,
    // the unreadable "until", the repeated key) and the campaign with no uses. A tenth line from
    // anywhere else would fail this too.
    EXPECT_EQ(lines.size(), 9u);
    for (const auto& line : lines) EXPECT_EQ(line.find("GOODCODE"), std::string::npos) << "codes stay out of the log";

    Reply state = call("load_appState");
    EXPECT_EQ(state.text("status_code"), "1");
    // In the seed's JSON the doubled backslash stands for one backslash, so the message holds a
    // backslash and the letter n, not a line break, and must come back that way.
    EXPECT_EQ(state.text("message"), "点検中です\\nお待ちください");
    EXPECT_EQ(call("load_noticeDatas").object().size(), 1u);
    Player player = newPlayer();
    Reply presents = call("load_presentDatas", {{"data_object_id", s(player.doid)}}, player.session);
    ASSERT_EQ(presents.array().size(), 1u);
    EXPECT_EQ(presents.array()[0].get<picojson::object>().at("number").get<double>(), 5);
    Reply code = call("search_serialCode", {{"serial_code", s("GOODCODE")}}, player.session);
    // The entry with the bad "until" does not claim the key, so the third entry is stored with
    // reward type 1; the fourth, with type 2, is the duplicate and changes nothing.
    EXPECT_EQ(code.array().at(0).get<picojson::object>().at("reward_type").get<double>(), 1);

    seedText = "{ not json";
    restart();
    // The "1" comes from the previous seed; a fresh state answers "0", so this shows that the
    // stored state was kept.
    EXPECT_EQ(call("load_appState").text("status_code"), "1") << "an unreadable seed leaves things as they were";
}

TEST_F(ServiceTest, AServedFileGivesOneRangeAtMost) {
    std::string archive(1 << 20, '\0');
    // The values repeat only every 251 bytes, so a slice that starts a few bytes off would not
    // compare equal.
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7 % 251);
    writeServed("data.zip", archive);
    auto fetch = [&](const std::string& range) {
        httplib::Client client("127.0.0.1", service->port());
        client.set_keep_alive(false);
        return client.Get("/served/data.zip", {{"Range", range}});
    };
    auto one = fetch("bytes=100-199");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 206);
    // Both ends of a range are included, so 100-199 is 100 bytes.
    EXPECT_EQ(one->body, archive.substr(100, 100));
    EXPECT_EQ(one->get_header_value("Content-Range"), "bytes 100-199/1048576");
    // A hundred ranges of the whole file once held a copy each; several
    // ranges are now ignored, and the file comes whole, once.
    std::string hundred = "bytes=0-";
    for (int i = 1; i < 100; ++i) hundred += ",0-";
    std::string longest = "bytes=0-";
    while (longest.size() < 8000) longest += ",0-";
    // The first has 2665 ranges in 8000 characters, the second 100. The last has two small ranges
    // that don't overlap, so ignoring several ranges doesn't depend on their number or size.
    for (const std::string& range : {longest, hundred, std::string("bytes=0-9,20-29")}) {
        SCOPED_TRACE(range.substr(0, 20));
        auto whole = fetch(range);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->status, 200);
        EXPECT_EQ(whole->body.size(), archive.size());
        // Compared inside EXPECT_TRUE so that a failure doesn't print the megabyte of content.
        EXPECT_TRUE(whole->body == archive);
        EXPECT_FALSE(whole->has_header("Content-Range"));
    }
    // The requests have no ranges to give.
    Reply state = post("/api/load_appState", "{}", {}, {}, {{"Range", "bytes=0-3,5-9"}});
    EXPECT_EQ(state.status, 200);
    // The text can be read only if the JSON came whole; the bytes of either range alone would not
    // parse.
    EXPECT_EQ(state.text("status_code"), "0");
}

TEST_F(ServiceTest, ARestartKeepsAccountsAndData) {
    Player player = newPlayer();
    int port = service->port();
    service->stop();
    // Stopping a stopped service must do no harm, and must not keep the start below from working.
    service->stop();
    // The port was saved before the stop. Asking for it again must succeed at once, and start()
    // returns the port it got.
    EXPECT_EQ(service->start(port), port) << "the same port again";
    // Uses the session from before the stop, while the login after it shows that the password was
    // kept too.
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("ui"), "first:ui");
    EXPECT_EQ(call("login", {{"id", s(player.id)}, {"password", s(player.password)}}).status, 200);
}

}  // namespace
}  // namespace backend::test
