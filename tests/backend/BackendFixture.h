// A game service on a free loopback port, over a fresh database in its own
// folder, with the cheapest password hashes and a clock that stands still
// until a test moves it; and a client that speaks the service's wire format
// over real HTTP.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <picojson.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Clock.h"
#include "Service.h"

namespace backend::test {

namespace fs = std::filesystem;

// 2026-01-05 09:00:00 UTC.
inline constexpr std::int64_t kStart = 1767603600;

// One answer from the service, with accessors that tolerate a wrong shape: a body of another type
// reads as an empty object or array, so a test fails on its expectation and not on an exception
// from picojson. object and array return references into the reply, which must therefore be kept
// in a variable while they are used.
struct Reply {
    int status = 0;  // -1: no answer at all
    std::string raw;
    picojson::value body;
    std::string session;

    const picojson::object& object() const {
        static const picojson::object none;
        return body.is<picojson::object>() ? body.get<picojson::object>() : none;
    }
    const picojson::array& array() const {
        static const picojson::array none;
        return body.is<picojson::array>() ? body.get<picojson::array>() : none;
    }
    bool has(const std::string& name) const { return object().count(name) > 0; }
    std::string text(const std::string& name) const {
        auto found = object().find(name);
        return found != object().end() && found->second.is<std::string>() ? found->second.get<std::string>() : "";
    }
    // A missing member and one that is not a number both give -1. Where -1 could be a real value,
    // check with has first.
    double number(const std::string& name) const {
        auto found = object().find(name);
        return found != object().end() && found->second.is<double>() ? found->second.get<double>() : -1;
    }
};

// One player's keys as a device would keep them.
struct Player {
    // id, password and objectId come from registration and session from the login. doid stays
    // empty until a first save has made the data object.
    std::string id, password, objectId, session, doid;
};

inline const char* const kBlockNames[] = {"uba", "uc", "uccp", "ui", "umm", "um", "up", "ud", "usi", "ul"};

class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("hz-backend-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left, so the database starts
        // out fresh.
        fs::remove_all(folder);
        fs::create_directories(folder / "served");
        start();
    }
    void TearDown() override {
        // The service goes first, as its files lie in the folder about to be deleted.
        service.reset();
        fs::remove_all(folder);
    }

    // What a test may change before the service (re)starts.
    virtual std::string seed() const { return seedText; }
    // Raises the limits per address, since a test's calls normally all come from one address. An
    // override replaces these values unless it calls this one too.
    virtual void configure(Settings& settings) const {
        settings.limits.registrationsPerAddress = {100000, 3600};
        settings.limits.openRequestsPerAddress = {100000, 60};
    }

    // Returns void because ASSERT_NE requires it. A failure within SetUp keeps the test body from
    // running, but after a restart in the middle of a test the body goes on.
    void start() {
        Settings settings;
        settings.database = folder / "service.db";
        settings.served = folder / "served";
        settings.passwordCost = PasswordCost::lowest();
        settings.threads = 8;
        std::string text = seed();
        if (!text.empty()) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the service is built.
            std::ofstream(folder / "seed.json", std::ios::binary) << text;
            settings.seed = folder / "seed.json";
        }
        settings.log = [this](std::string_view line) {
            // The lock allows the service to log from several threads. A test that reads logLines
            // while the service runs should hold it too.
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        };
        // Comes last, so a test can change anything set above.
        configure(settings);
        service = std::make_unique<Service>(std::move(settings));
        // The clock is set before the service starts, so no request is served at another time.
        // After a restart it takes up the time the test had reached.
        service->clock().set(now);
        ASSERT_NE(service->start(), 0);
    }
    // Keeps the folder and with it the database, so a test can check what survives a restart.
    void restart() {
        service.reset();
        start();
    }
    void advance(std::int64_t seconds) {
        // Both move together: after advance(60) the running clock and the one a later restart sets
        // agree.
        now += seconds;
        service->clock().advance(seconds);
    }

    // `from`: the loopback address (127.x.y.z) the request comes from.
    Reply post(const std::string& path, const std::string& body, const std::string& session = {},
               const std::string& requestId = {}, httplib::Headers headers = {}, const std::string& from = {}) {
        // A new client and connection for each call, so no connection state carries over from one
        // request to the next.
        httplib::Client client("127.0.0.1", service->port());
        client.set_keep_alive(false);
        if (!from.empty())
            client.set_socket_options([from](socket_t socket) {
                // The port stays 0, which lets the system choose one; only the source address is
                // fixed. httplib runs this before it connects.
                sockaddr_in address{};
                address.sin_family = AF_INET;
                ::inet_pton(AF_INET, from.c_str(), &address.sin_addr);
                EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << from;
            });
        // Headers is a multimap, so this adds to a header of the same name given by the caller and
        // does not replace it.
        if (!session.empty()) headers.emplace("Authorization", "Bearer " + session);
        if (!requestId.empty()) headers.emplace("Request-Id", requestId);
        auto result = client.Post(path, headers, body, "application/json");
        Reply reply;
        if (!result) return reply.status = -1, reply;
        reply.status = result->status;
        reply.raw = result->body;
        reply.session = result->get_header_value("Session-Token");
        // The parse error is ignored, because an answer need not be JSON; raw still holds it as
        // received.
        picojson::parse(reply.body, reply.raw);
        return reply;
    }
    Reply call(const std::string& name, const picojson::object& args = {}, const std::string& session = {},
               const std::string& requestId = {}) {
        return post("/api/" + name, picojson::value(args).serialize(), session, requestId);
    }
    Reply callFrom(const std::string& address, const std::string& name, const picojson::object& args = {}) {
        return post("/api/" + name, picojson::value(args).serialize(), {}, {}, {}, address);
    }

    static picojson::value s(const std::string& text) { return picojson::value(text); }
    static picojson::value n(double number) { return picojson::value(number); }
    static picojson::value b(bool flag) { return picojson::value(flag); }
    static picojson::value null() { return picojson::value(); }

    static picojson::object saveArgs(const picojson::value& doid, const std::string& fill) {
        picojson::object args{{"data_object_id", doid}, {"app_key", s("test-key")}};
        // Each block gets a value of its own, such as "first:uba" and "first:uc", so a test can
        // tell when two are swapped or one comes from an older save.
        for (const char* name : kBlockNames) args[name] = s(fill.empty() ? "" : fill + ":" + name);
        return args;
    }

    // Registers and logs in, as the tutorial's chain does; with `save`, also
    // makes the account's data object by a first save.
    Player newPlayer(bool save = true) {
        // Uses EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT.
        // After a failed step the rest still runs and fails in turn.
        Player player;
        Reply made = call("userRegistration");
        EXPECT_EQ(made.status, 200);
        player.id = made.text("id");
        player.password = made.text("password");
        player.objectId = made.text("objectId");
        Reply in = call("login", {{"id", s(player.id)}, {"password", s(player.password)}});
        EXPECT_EQ(in.status, 200);
        player.session = in.session;
        if (save) {
            // The null id asks for a new data object, whose id the answer carries in udsk_doid.
            // Later saves pass that id to saveArgs.
            Reply saved = call("save_userData", saveArgs(null(), "first"), player.session);
            EXPECT_EQ(saved.status, 200);
            player.doid = saved.text("udsk_doid");
        }
        return player;
    }

    fs::path folder;
    std::string seedText;
    std::int64_t now = kStart;
    // logMutex and logLines are declared after the service and so are destroyed before it. Its log
    // callback uses both, which is one more reason for TearDown to reset it.
    std::unique_ptr<Service> service;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace backend::test
