// The network: requests answered on the game thread (and never to a caller
// that has gone), and the asset manager's updates against a small local
// server: full, interrupted, retried, corrupt, lying, escaping and relative
// manifests.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <httplib.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "core/BackgroundWork.h"
#include "files/FileUtils.h"
#include "net/AssetManager.h"
#include "net/AssetManifest.h"
#include "net/HttpClient.h"
#include "net/Md5.h"
#include "support/EngineFixture.h"
#include "support/Files.h"

namespace hz {
namespace {
namespace fs = std::filesystem;
using hz::test::readFile;
using hz::test::writeFile;
using Code = AssetEvent::Code;

// The same relative path is used under the package folder for the shipped manifest, under the
// writable folder for the saved one, and as the address in the relative-URL test.
constexpr char kManifestPath[] = "Manifests/AMTestScene1/project.manifest";

// Copies by range, so zero bytes inside the data are kept.
std::string asText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Bytes that are no text, so that nothing along the way may treat them as one.
std::string archiveBytes(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    // The factor 131 is odd, so the bytes run through all 256 values before they repeat. The seed
    // shifts the start: seed 1 begins with 17, 148, 23.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 17) % 256);
    return bytes;
}

// A server on a free loopback port that serves files from memory. A path can
// be made to break off half-way or to hold its answer until released.
class TestServer {
public:
    // The order matters: the routes are set first, binding then fixes the port that url() needs,
    // and only then does the thread start to listen. The wait at the end is bounded, so a server
    // that fails to start cannot hang the test.
    TestServer() {
        _server.set_keep_alive_max_count(1);  // an idle kept connection would delay stop()
        // Counts itself and wakes waitUntilHolding(), then sleeps until release() or for 20
        // seconds. Waiting gives up the mutex, so other requests are served meanwhile. `_released`
        // stays set, so a request that comes after the release is answered at once.
        _server.Get("/hold", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(_mutex);
            ++_holding;
            _holdCondition.notify_all();
            _holdCondition.wait_for(lock, std::chrono::seconds(20), [this] { return _released; });
            response.set_content("late", "text/plain");
        });
        // Joins the header and the body with a colon, so one answer shows that both arrived: "yes"
        // and the three bytes a, zero, b come back as seven bytes.
        _server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("X-Test") + ":" + request.body, "text/plain");
        });
        // Matches every path, so it is registered after /hold; the server tries its routes in
        // order.
        _server.Get(".*",
                    [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() only reaches a server that is listening already.
        for (int i = 0; i < 5000 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        // A handler still waiting in /hold would keep the server's threads busy for up to 20
        // seconds, so it is let go before stop() and join(). The thread must be joined before its
        // std::thread is destroyed, or the program terminates.
        release();
        _server.stop();
        _thread.join();
    }

    std::string url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", _port, path); }
    int port() const { return _port; }

    void put(const std::string& path, std::string content) {
        // The lock is needed because the server's threads read the same maps while the test
        // changes them.
        std::lock_guard lock(_mutex);
        _files[path] = std::move(content);
    }
    void breakOff(const std::string& path, bool broken) {
        std::lock_guard lock(_mutex);
        if (broken)
            _broken.insert(path);
        else
            _broken.erase(path);
    }
    bool waitUntilHolding(int seconds) {
        std::unique_lock lock(_mutex);
        // The count is not lowered again, so this tells whether a request has ever reached /hold,
        // not whether one is waiting now. It returns false when the time runs out.
        return _holdCondition.wait_for(lock, std::chrono::seconds(seconds), [this] { return _holding > 0; });
    }
    void release() {
        std::lock_guard lock(_mutex);
        _released = true;
        _holdCondition.notify_all();
    }
    std::vector<std::string> takeRequests() {
        std::lock_guard lock(_mutex);
        // Empties the list as it hands it over, so the next check sees just the requests made
        // since. It holds what serve() answered; /hold and /echo do not enter themselves.
        return std::exchange(_requests, {});
    }

private:
    void serve(const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(_mutex);
        _requests.push_back(request.path);
        auto found = _files.find(request.path);
        if (found == _files.end()) {
            response.status = 404;
            response.set_content("not here", "text/plain");
            return;
        }
        // The provider below runs after this function has returned and dropped the lock, so it
        // shares ownership of its own copy instead of pointing into `_files`.
        auto content = std::make_shared<std::string>(found->second);
        if (!_broken.count(request.path)) {
            response.set_content(*content, "application/octet-stream");
            return;
        }
        // Announces the whole length, sends half and hangs up.
        response.set_content_provider(content->size(), "application/octet-stream",
                                      [content](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // For 70,000 bytes the header promises 70,000 and 35,000
                                          // are sent. Returning false then ends the transfer as
                                          // failed.
                                          if (offset == 0) sink.write(content->data(), content->size() / 2);
                                          return false;
                                      });
    }

    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _holdCondition;
    bool _released = false;
    int _holding = 0;
    std::map<std::string, std::string> _files;
    std::set<std::string> _broken;
    std::vector<std::string> _requests;
};

// Gives each test its own package and writable folders and points FileUtils at them.
class NetTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("NO_PROXY", "127.0.0.1", 1);  // loopback stays loopback whatever the environment says
        // The process id and the test's name keep parallel runs apart. Whatever an earlier run
        // left under the same name is removed first.
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_net_{}_{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        package = root / "package";
        writable = root / "writable";
        // This folder is only named here, not created, so the first download has to make it.
        storage = writable / "data";
        fs::create_directories(package);
        fs::create_directories(writable);
        FileUtils::get().setPackagePath(package.string());
        FileUtils::get().setWritablePath(writable.string());
    }
    void TearDown() override {
        // Transfers are cancelled first so that waiting for idle is short. The timeout belongs to
        // the shared client and would otherwise carry over into the next test. The folders go
        // last, when no background work can write to them any more.
        HttpClient::get().cancelAll();
        HttpClient::get().setReadTimeout(HttpClient::kDefaultReadTimeout);
        EXPECT_TRUE(BackgroundWork::waitIdle(30));
        EngineFixture::TearDown();
        fs::remove_all(root);
    }

    // Lets background work finish and steps, until `done` or 300 frames.
    bool pumpUntil(const std::function<bool()>& done) {
        // Waiting lets the transfers finish, and the frame then delivers their answers on this
        // thread. An answer may start the next request, so both are repeated. The condition is
        // looked at first, so no frame is stepped when it already holds.
        for (int frame = 0; frame < 300; ++frame) {
            if (done()) return true;
            BackgroundWork::waitIdle(30);
            stepFrames(1);
        }
        return done();
    }

    fs::path root, package, writable, storage;
};

// ---- the HTTP client -------------------------------------------------------------

HttpRequest requestFor(std::string url, std::string saveTo = {}, std::uint64_t maxBytes = HttpRequest().maxBytes) {
    // The default for `maxBytes` is read from a fresh HttpRequest, so tests that give no limit run
    // with the client's own.
    HttpRequest request;
    request.url = std::move(url);
    request.saveTo = std::move(saveTo);
    request.maxBytes = maxBytes;
    return request;
}

struct Heard {
    int calls = 0;
    HttpResponse response;
    bool onGameThread = false;
};

HttpClient::Callback recordInto(Heard& heard) {
    // Taken when the recorder is made, so this must be called on the game thread. `heard` is held
    // by reference and has to outlive the request.
    const std::thread::id gameThread = std::this_thread::get_id();
    return [&heard, gameThread](const HttpResponse& response) {
        ++heard.calls;
        // Copied, because the test reads the response after the callback has returned.
        heard.response = response;
        heard.onGameThread = std::this_thread::get_id() == gameThread;
    };
}

TEST_F(NetTest, RequestsAreAnsweredOnTheGameThreadInALaterFrame) {
    TestServer server;
    // Starts a server and destroys it again, which gives a port that was free a moment ago and
    // where nobody listens now.
    const int downPort = [] {
        TestServer gone;
        return gone.port();
    }();
    server.put("/hello", "hello there");

    struct Case {
        const char* name;
        HttpRequest request;
        bool succeeded;
        long status;
        std::string body;
    };
    HttpRequest post;
    post.method = HttpRequest::Method::Post;
    post.url = server.url("/echo");
    // The length is given because the text has a zero byte inside, where a plain literal would
    // end.
    post.body = std::string("a\0b", 3);
    post.headers = {"X-Test: yes"};
    const Case cases[] = {
        {"get", requestFor(server.url("/hello")), true, 200, "hello there"},
        {"post", post, true, 200, std::string("yes:a\0b", 7)},
        {"missing", requestFor(server.url("/nothing")), false, 404, "not here"},
        {"server down", requestFor(fmt::format("http://127.0.0.1:{}/hello", downPort)), false, 0, ""},
        {"no such scheme", requestFor("file:///etc/passwd"), false, 0, ""},
    };
    // Every case goes through the same two stages. Once the background work is idle the transfer
    // is over, yet nothing has been heard; the next frame then delivers the answer exactly once.
    // Status 0 stands for no HTTP answer at all, while the 404 keeps its status and body but still
    // counts as failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        HttpRequestToken token = HttpClient::get().send(c.request, recordInto(heard));
        ASSERT_TRUE(BackgroundWork::waitIdle(30));
        EXPECT_EQ(heard.calls, 0) << "answers wait for the game thread's next frame";
        EXPECT_TRUE(token.isPending());
        ASSERT_TRUE(pumpUntil([&] { return heard.calls > 0; }));
        EXPECT_EQ(heard.calls, 1);
        EXPECT_TRUE(heard.onGameThread);
        EXPECT_FALSE(token.isPending());
        EXPECT_EQ(heard.response.succeeded, c.succeeded);
        EXPECT_EQ(heard.response.status, c.status);
        EXPECT_EQ(asText(heard.response.data), c.body);
        // The digest is that of the bytes received, also for a failed request and for an empty
        // body.
        EXPECT_EQ(heard.response.md5, Md5::of(c.body));
        // A response has an error text exactly when it failed.
        EXPECT_EQ(heard.response.succeeded, heard.response.error.empty()) << heard.response.error;
    }
    EXPECT_EQ(HttpClient::get().pendingRequests(), 0u);
}

TEST_F(NetTest, AStalledAnswerTimesOutAndALongOneIsCutOff) {
    TestServer server;
    server.put("/big", archiveBytes(4096, 1));
    // One second is far below the 20 that /hold may wait, so the client is the one to give up.
    HttpClient::get().setReadTimeout(1);

    Heard stalled, big;
    // The tokens are kept in named variables, because a request ends with its token.
    HttpRequestToken first = HttpClient::get().send(requestFor(server.url("/hold")), recordInto(stalled));
    // The archive has 4096 bytes and the limit is 1000, so this request fails by size. It must not
    // be reported as a timeout, which is how a caller tells the two failures apart.
    HttpRequestToken second = HttpClient::get().send(requestFor(server.url("/big"), {}, 1000), recordInto(big));
    ASSERT_TRUE(pumpUntil([&] { return stalled.calls && big.calls; }));
    server.release();

    EXPECT_FALSE(stalled.response.succeeded);
    EXPECT_TRUE(stalled.response.timedOut);
    EXPECT_EQ(stalled.response.status, 0);
    EXPECT_FALSE(big.response.succeeded);
    EXPECT_FALSE(big.response.timedOut);
    EXPECT_LE(big.response.size, 1000u);
}

TEST_F(NetTest, AnAnswerNeverReachesACallerThatHasGone) {
    TestServer server;
    server.put("/hello", "hello");
    const std::string saved = (root / "saved" / "file").string();

    // An owner that keeps its token; its callback would touch freed memory.
    struct Owner {
        int calls = 0;
        // Destroying the owner destroys its token, and that is what must keep the callback from
        // running.
        HttpRequestToken token;
    };

    // Gone while the server still holds the answer: the transfer stops and
    // leaves nothing in the file it was writing.
    auto waiting = std::make_unique<Owner>();
    waiting->token = HttpClient::get().send(requestFor(server.url("/hold"), saved),
                                            [owner = waiting.get()](const HttpResponse&) { ++owner->calls; });
    // The server is not waited for, so the owner may go at any point of the transfer. The callback
    // must stay silent in each case.
    waiting.reset();
    // Gone after the answer was queued for the game thread, before it ran.
    auto late = std::make_unique<Owner>();
    late->token = HttpClient::get().send(requestFor(server.url("/hello")),
                                         [owner = late.get()](const HttpResponse&) { ++owner->calls; });
    ASSERT_TRUE(BackgroundWork::waitIdle(30)) << "a cancelled transfer ends its background work";
    // The transfer is complete but no frame has been stepped, so the answer is still queued when
    // its owner goes.
    late.reset();
    // An answer dropped with the director's queue settles its request.
    int dropped = 0;
    HttpRequestToken kept =
        HttpClient::get().send(requestFor(server.url("/hello")), [&](const HttpResponse&) { ++dropped; });
    ASSERT_TRUE(BackgroundWork::waitIdle(30));
    // The two requests whose owners have gone no longer count; what is left is the one `kept`
    // stands for.
    EXPECT_EQ(HttpClient::get().pendingRequests(), 1u);
    // The reset throws the queued answer away without running it. The request must be settled all
    // the same, or it would count as pending for ever.
    Director::get().reset();
    EXPECT_EQ(HttpClient::get().pendingRequests(), 0u);
    // The reset took the scene away, so a new one is run before more frames are stepped.
    runScene();

    server.release();
    stepFrames(3);
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(kept.isPending());
    EXPECT_FALSE(fs::exists(saved));

    // A caller may let go of its own token inside its callback.
    auto self = std::make_unique<Owner>();
    // Answers wait for a later frame, so the token is stored in `self` before this callback can
    // run. Replacing it inside the callback ends the request that is being answered, which must
    // neither crash nor call a second time.
    self->token = HttpClient::get().send(requestFor(server.url("/hello")), [&](const HttpResponse&) {
        ++self->calls;
        self->token = HttpRequestToken();
    });
    ASSERT_TRUE(pumpUntil([&] { return self->calls > 0; }));
    EXPECT_EQ(self->calls, 1);
}

// ---- manifests -------------------------------------------------------------------

TEST(AssetManifestTest, WritesWhatItReadsAndRefusesDamagedEntries) {
    // These two known digests pin the hash itself. The other checks compare Md5 with Md5 and would
    // not notice a wrong one.
    EXPECT_EQ(Md5::of(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5::of("abc"), "900150983cd24fb0d6963f7d28e17f72");

    // The second size is 2 to the power of 53, the end of the range in which a double holds every
    // whole number, so large sizes have to come through the JSON unchanged.
    AssetManifest manifest{"7",
                           "http://a/project.manifest",
                           "http://a/data/",
                           {{"json", Md5::of("j"), 1}, {"img/chara", Md5::of(""), 9007199254740992}}};
    std::optional<AssetManifest> read = AssetManifest::parse(manifest.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, manifest);

    const std::string abc = Md5::of("abc");
    // The size is inserted as raw text without quotes, so an entry can carry -1, 1.5 or a quoted
    // number.
    const auto entry = [](std::string_view path, std::string_view md5, std::string_view size) {
        return fmt::format(R"({{"path": "{}", "md5": "{}", "size": {}}})", path, md5, size);
    };
    // Only the first of the 15 entries is good. The second "ok" is refused as a duplicate, and the
    // first one stands. The path with backslashes reaches the parser as a\b once C++ and JSON have
    // both unescaped it. The digest with "zz" has the right length but is not hexadecimal, and the
    // short one has 31 digits.
    const std::vector<std::string> entries = {
        entry("ok", "900150983CD24FB0D6963F7D28E17F72", "3"),
        entry("../up", abc, "3"),
        entry("/abs", abc, "3"),
        entry("a/../../b", abc, "3"),
        entry("a\\\\b", abc, "3"),
        entry("a//b", abc, "3"),
        entry("./a", abc, "3"),
        entry("", abc, "3"),
        entry("ok", abc, "3"),
        entry("hex", "zz" + abc.substr(2), "3"),
        entry("short", abc.substr(1), "3"),
        entry("negative", abc, "-1"),
        entry("half", abc, "1.5"),
        entry("text", abc, "\"3\""),
        "7",
    };
    // A damaged entry costs just itself: the parse still succeeds, and the other 14 are listed
    // here.
    std::vector<std::string> refused;
    read = AssetManifest::parse(fmt::format(R"({{"version": "1", "assets": [{}]}})", fmt::join(entries, ", ")), nullptr,
                                &refused);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->assets.size(), 1u);
    EXPECT_EQ(read->assets[0], (AssetEntry{"ok", abc, 3})) << "digests are read in lowercase";
    EXPECT_EQ(refused.size(), entries.size() - 1);

    // These faults concern the whole document, so nothing may be returned, and a reason must be
    // given each time. 1e999 is valid JSON text but too large for a double. The last text is
    // nested 50,000 levels deep.
    const std::string broken[] = {"",
                                  "[1e999]",
                                  "{\"version\": 1e999, \"assets\": []}",
                                  "[]",
                                  "{\"assets\": []}",
                                  "{\"version\": \"1\"}",
                                  "{\"version\": \"1\", \"assets\": {}}",
                                  "{\"version\": \"1\",",
                                  hz::test::nestedObjects(50000)};
    for (const std::string& text : broken) {
        std::string why;
        EXPECT_FALSE(AssetManifest::parse(text, &why)) << text.substr(0, 40);
        EXPECT_FALSE(why.empty()) << text.substr(0, 40);
    }
}

// ---- the asset manager ---------------------------------------------------------------

// Hears every event of a manager.
struct Recorder {
    std::vector<AssetEvent> events;
    Handle<AssetEventListener> listener;

    void attach(AssetManager* manager, int priority = 1) {
        // The listener captures this recorder by address, so the recorder has to stay where it is
        // while attached.
        listener = AssetEventListener::create([this](const AssetEvent& event) { events.push_back(event); });
        manager->addListenerWithFixedPriority(listener, priority);
    }
    bool ended() const {
        // Progress and AssetFailed come while an update is still running; any other code means
        // that it is over.
        for (const AssetEvent& event : events)
            if (event.code != Code::Progress && event.code != Code::AssetFailed) return true;
        return false;
    }
    // Leaves out just the progress, so single failures are listed before the code that ended the
    // update.
    std::vector<Code> endings() const {
        std::vector<Code> codes;
        for (const AssetEvent& event : events)
            if (event.code != Code::Progress) codes.push_back(event.code);
        return codes;
    }
    // The pointer leads into `events` and is good until that list changes. Null means that no such
    // failure was told.
    const AssetEvent* failure(const std::string& asset) const {
        for (const AssetEvent& event : events)
            if (event.code == Code::AssetFailed && event.assetId == asset) return &event;
        return nullptr;
    }
};

class AssetManagerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        server = std::make_unique<TestServer>();
        // The map keeps the paths sorted, so manifests made from it list chara/ch, json and se in
        // that order. The request lists expected below rely on it.
        files = {{"json", archiveBytes(70000, 1)}, {"chara/ch", archiveBytes(300000, 2)}, {"se", archiveBytes(10, 3)}};
        for (const auto& [path, content] : files) server->put("/data/" + path, content);
    }
    void TearDown() override {
        // The manager goes first, so that its requests are dropped. The base class then waits for
        // the background work, which may still be talking to the server, and the server is stopped
        // last.
        manager = nullptr;
        NetTest::TearDown();
        server.reset();
    }

    AssetManifest manifestOf(const std::map<std::string, std::string>& contents, std::string version) const {
        // Both addresses are absolute and contain this server's port. The entries describe the
        // contents truthfully; tests that need a lie change them afterwards.
        AssetManifest manifest{std::move(version), server->url("/project.manifest"), server->url("/data/"), {}};
        for (const auto& [path, content] : contents)
            manifest.assets.push_back({path, Md5::of(content), content.size()});
        return manifest;
    }
    void serveManifest(const AssetManifest& manifest) { server->put("/project.manifest", manifest.toJson()); }
    void packageManifest(const AssetManifest& manifest) { writeFile(package / kManifestPath, manifest.toJson()); }

    // A new manager on the local manifest, heard by `recorder`, updated to the end.
    void runUpdate() {
        // Creating the manager anew reads the local manifest from disk again, as a restart would.
        // The recorder is emptied before it is attached, so an ending from an earlier run cannot
        // pass for this one's.
        manager = AssetManager::create(kManifestPath, storage.string());
        recorder = {};
        recorder.attach(manager);
        manager->update();
        // A failed ASSERT leaves just this helper, not the test, so the callers still check the
        // endings themselves.
        ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    }
    void retry() {
        // Without this the old UpdateFailed would still be listed and the wait below would end at
        // once.
        recorder.events.clear();
        manager->downloadFailedAssets();
        ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    }
    bool partialFilesLeft() const {
        // Looks through the whole writable folder, so it also finds a partial file outside the
        // storage folder.
        for (const auto& entry : fs::recursive_directory_iterator(writable))
            if (entry.path().extension() == ".download") return true;
        return false;
    }

    std::unique_ptr<TestServer> server;
    std::map<std::string, std::string> files;
    Handle<AssetManager> manager;
    Recorder recorder;
};

TEST_F(AssetManagerTest, AFullUpdateStoresEveryArchiveThenTheNextFindsItUpToDate) {
    // The package lists an older json and sound, the sound stored already
    // and of the new one's size; the server has all three.
    const std::string oldSound = archiveBytes(files["se"].size(), 9);
    // Both sounds have 10 bytes but start with 51 and 153, so a comparison of sizes would take the
    // old one for the new.
    writeFile(storage / "se", oldSound);
    // The entry for chara/ch already has the new digest, yet the file is not in the storage
    // folder. An update that compared just the manifests would leave it out.
    packageManifest(manifestOf({{"json", "old"}, {"chara/ch", files["chara/ch"]}, {"se", oldSound}}, "1"));
    serveManifest(manifestOf(files, "2"));
    std::vector<int> order;
    Handle<AssetEventListener> later = AssetEventListener::create([&](const AssetEvent&) { order.push_back(2); });
    Handle<AssetEventListener> first = AssetEventListener::create([&](const AssetEvent&) { order.push_back(1); });

    manager = AssetManager::create(kManifestPath, storage.string());
    ASSERT_TRUE(manager->isLocalManifestLoaded());
    EXPECT_EQ(manager->getLocalManifest().version, "1");
    // Added with the higher number first, so the order heard must come from the priorities and not
    // from the order of adding.
    manager->addListenerWithFixedPriority(later, 2);
    manager->addListenerWithFixedPriority(first, 1);
    recorder.attach(manager, 3);
    manager->update();
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));

    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::Finished});
    // Each event adds one number per listener, so the first pair shows the order for the first
    // event.
    EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 2)), (std::vector<int>{1, 2}))
        << "lowest priority first";
    float last = 0;
    for (const AssetEvent& event : recorder.events) {
        EXPECT_GE(event.percent, last) << "progress never goes back";
        last = event.percent;
    }
    EXPECT_EQ(last, 100.0f);
    for (const auto& [path, content] : files) EXPECT_EQ(readFile(storage / path), content) << path;
    EXPECT_FALSE(partialFilesLeft());
    EXPECT_TRUE(manager->verifyDownloadedFiles().empty());
    // The server's manifest is now the local one, kept in the writable folder.
    std::optional<AssetManifest> saved = AssetManifest::parse(readFile(writable / kManifestPath));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, manifestOf(files, "2"));

    // Forgets the first update's requests. The second may ask for the manifest and nothing else.
    server->takeRequests();
    runUpdate();
    EXPECT_EQ(manager->getLocalManifest().version, "2");
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::AlreadyUpToDate});
    EXPECT_EQ(server->takeRequests(), std::vector<std::string>{"/project.manifest"});
}

TEST_F(AssetManagerTest, AnInterruptedDownloadKeepsTheOldFileAndTheRetryFetchesOnlyWhatFailed) {
    writeFile(storage / "json", "old");
    // The local manifest matches the stored old file, so keeping both after the failure leaves
    // them in agreement.
    packageManifest(manifestOf({{"json", "old"}}, "1"));
    serveManifest(manifestOf(files, "2"));
    server->breakOff("/data/json", true);

    runUpdate();
    // One broken archive does not stop the others: the sound is stored, and the update ends as
    // failed after that.
    EXPECT_EQ(recorder.endings(), (std::vector<Code>{Code::AssetFailed, Code::UpdateFailed}));
    EXPECT_TRUE(recorder.failure("json"));
    EXPECT_EQ(manager->getFailedAssets(), std::vector<std::string>{"json"});
    EXPECT_EQ(readFile(storage / "json"), "old");
    EXPECT_EQ(readFile(storage / "se"), files["se"]);
    EXPECT_FALSE(partialFilesLeft());
    // What did arrive is remembered, so a restart would not fetch it again.
    std::optional<AssetManifest> saved = AssetManifest::parse(readFile(writable / kManifestPath));
    ASSERT_TRUE(saved);
    // The version stays at "1" because the update is not complete. The entry for the sound is
    // added, while the one for json still describes the old file on disk.
    EXPECT_EQ(saved->version, "1");
    ASSERT_TRUE(saved->find("se"));
    EXPECT_EQ(saved->find("json")->md5, Md5::of("old"));

    server->breakOff("/data/json", false);
    server->takeRequests();
    retry();
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::Finished});
    // The retry works from the remote manifest it already has, so the manifest is not asked for
    // again.
    EXPECT_EQ(server->takeRequests(), std::vector<std::string>{"/data/json"});
    EXPECT_EQ(readFile(storage / "json"), files["json"]);
    EXPECT_TRUE(manager->getFailedAssets().empty());
    EXPECT_TRUE(manager->verifyDownloadedFiles().empty());
}

TEST_F(AssetManagerTest, AManifestThatLiesAboutAFileHasTheFileRefused) {
    struct Case {
        const char* name;
        std::uint64_t size;
        std::string md5;
    };
    const std::string& real = files["se"];
    // The sound has 10 bytes and the first two cases claim 9 and 11 with the right digest. The
    // third has the right size, so the digest alone gives it away.
    const Case cases[] = {
        {"shorter than sent", real.size() - 1, Md5::of(real)},
        {"longer than sent", real.size() + 1, Md5::of(real)},
        {"another digest", real.size(), Md5::of("something else")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing stored and no saved manifest, or the files of the case
        // before would count as present.
        fs::remove_all(writable);
        // The json entry is honest and must still be stored, which shows that a refused file does
        // not hold up the rest.
        AssetManifest lying = manifestOf({{"json", files["json"]}}, "2");
        lying.assets.push_back({"se", c.md5, c.size});
        packageManifest(manifestOf({}, "1"));
        serveManifest(lying);

        runUpdate();
        EXPECT_EQ(recorder.endings(), (std::vector<Code>{Code::AssetFailed, Code::UpdateFailed}));
        ASSERT_TRUE(recorder.failure("se"));
        EXPECT_FALSE(recorder.failure("se")->message.empty());
        EXPECT_FALSE(fs::exists(storage / "se"));
        EXPECT_EQ(readFile(storage / "json"), files["json"]);
        EXPECT_FALSE(partialFilesLeft());
    }
}

TEST_F(AssetManagerTest, ACorruptFileIsCaughtByTheCheckAndFetchedByTheNextUpdate) {
    packageManifest(manifestOf({}, "1"));
    serveManifest(manifestOf(files, "2"));
    runUpdate();
    ASSERT_EQ(recorder.endings(), std::vector<Code>{Code::Finished});

    std::string damaged = files["chara/ch"];
    damaged[1000] ^= 1;  // same size, so only the digest tells
    // Both faults are made behind the manager's back: one file is changed and one removed, while
    // the saved manifest still lists them as stored.
    writeFile(storage / "chara/ch", damaged);
    fs::remove(storage / "se");
    std::vector<std::string> failed;
    // Runs the check off the game thread, and joins before `failed` is read.
    std::thread worker([&] { failed = manager->verifyDownloadedFiles(); });
    worker.join();
    EXPECT_EQ(failed, (std::vector<std::string>{"chara/ch", "se"}));

    server->takeRequests();
    runUpdate();
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::Finished});
    // Local and remote version are both "2" now, so the update has to look at the files
    // themselves. The intact json is not fetched again.
    EXPECT_EQ(server->takeRequests(), (std::vector<std::string>{"/project.manifest", "/data/chara/ch", "/data/se"}));
    EXPECT_TRUE(manager->verifyDownloadedFiles().empty());
}

TEST_F(AssetManagerTest, TheCheckTellsItsProgressAndCanLeaveArchivesNotStoredToTheUpdate) {
    packageManifest(manifestOf({}, "1"));
    serveManifest(manifestOf(files, "2"));
    runUpdate();
    ASSERT_EQ(recorder.endings(), std::vector<Code>{Code::Finished});
    fs::remove(storage / "se");
    // A copy, so the static check below works on the worker thread without touching the manager.
    const AssetManifest manifest = manager->getLocalManifest();
    for (bool presentOnly : {true, false}) {
        SCOPED_TRACE(presentOnly);
        std::vector<float> told;
        std::vector<std::string> failed;
        std::thread worker([&] {
            failed = AssetManager::verifyFiles(
                manifest, storage.string(), [&](float percent) { told.push_back(percent); }, presentOnly);
        });
        worker.join();
        // With `presentOnly` a missing file is passed over; without it the file counts as failed.
        EXPECT_EQ(failed, presentOnly ? std::vector<std::string>{} : std::vector<std::string>{"se"});
        // The 300,000 bytes of chara/ch are read in pieces: the bar moves inside it.
        ASSERT_GT(told.size(), 4u);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_GT(told.front(), 0.0f);
        // chara/ch comes first and makes up about 81 percent of the 370,010 bytes. A first report
        // below 50 therefore must come before that file is finished.
        EXPECT_LT(told.front(), 50.0f);
        EXPECT_EQ(told.back(), 100.0f);
    }
    std::vector<float> told;
    AssetManager::verifyFiles(manifestOf({}, "3"), storage.string(), [&](float percent) { told.push_back(percent); });
    EXPECT_TRUE(told.empty()) << "nothing to check, nothing told";
}

TEST_F(AssetManagerTest, MissingOrBadManifestsEndTheUpdateWithTheirCode) {
    // The address of a server that has already stopped, so the connection itself fails.
    const std::string down = [] {
        TestServer gone;
        return gone.url("/project.manifest");
    }();
    struct Case {
        const char* name;
        std::string served;  // empty: nothing served
        std::string remoteUrl;
        Code code;
    };
    // What a case puts on the server stays there for those after it, so the two that need an empty
    // server come first.
    const Case cases[] = {
        {"not served", "", "", Code::ManifestDownloadFailed},
        {"server down", "", down, Code::ManifestDownloadFailed},
        {"not JSON", "<html>", "", Code::ManifestParseFailed},
        {"a number out of range", "[1e999]", "", Code::ManifestParseFailed},
        {"no assets", R"({"version": "2"})", "", Code::ManifestParseFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetManifest local = manifestOf({}, "1");
        // The address of the remote manifest is taken from the local one, so changing it there
        // sends the update elsewhere.
        if (!c.remoteUrl.empty()) local.remoteManifestUrl = c.remoteUrl;
        packageManifest(local);
        if (!c.served.empty()) server->put("/project.manifest", c.served);
        runUpdate();
        EXPECT_EQ(recorder.endings(), std::vector<Code>{c.code});
        EXPECT_FALSE(recorder.events.back().message.empty());
        // A failed update must also leave the updating state, not just send its event.
        EXPECT_FALSE(manager->isUpdating());
    }

    // No local manifest anywhere: the update says so, in a later frame.
    fs::remove_all(package / "Manifests");
    manager = AssetManager::create(kManifestPath, storage.string());
    EXPECT_FALSE(manager->isLocalManifestLoaded());
    recorder = {};
    recorder.attach(manager);
    manager->update();
    // Nothing may be heard before update() returns, even though this failure needs no network.
    EXPECT_TRUE(recorder.events.empty());
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::NoLocalManifest});

    // A damaged saved manifest gives way to the package's.
    packageManifest(manifestOf({}, "package"));
    // The saved manifest would normally be preferred, but this one breaks off after its first key.
    // The version "package" tells which copy was read.
    writeFile(writable / kManifestPath, "{\"version\": ");
    manager = AssetManager::create(kManifestPath, storage.string());
    ASSERT_TRUE(manager->isLocalManifestLoaded());
    EXPECT_EQ(manager->getLocalManifest().version, "package");
}

TEST_F(AssetManagerTest, AnEntryThatTriesToLeaveTheStorageFolderIsRefused) {
    packageManifest(manifestOf({}, "1"));
    const std::string md5 = Md5::of(files["se"]);
    // From writable/data the path "../../escaped" leads to the test's root folder. The entry's
    // digest and size are right, so the path is the one reason to refuse it.
    server->put("/project.manifest", fmt::format(R"({{"version": "2", "packageUrl": "{}", "assets": [
        {{"path": "../../escaped", "md5": "{}", "size": 10}}, {{"path": "se", "md5": "{}", "size": 10}}]}})",
                                                 server->url("/data/"), md5, md5));
    // Served under the address the path would resolve to, so a manager that followed it would get
    // matching bytes and store them.
    server->put("/escaped", files["se"]);

    runUpdate();
    EXPECT_EQ(recorder.endings(), (std::vector<Code>{Code::AssetFailed, Code::Finished}))
        << "a refused entry is told, not retried";
    EXPECT_TRUE(recorder.failure("../../escaped"));
    EXPECT_EQ(readFile(storage / "se"), files["se"]);
    EXPECT_FALSE(fs::exists(root / "escaped"));
    // The refused entry must not even be asked for.
    EXPECT_EQ(server->takeRequests(), (std::vector<std::string>{"/project.manifest", "/data/se"}));
}

TEST_F(AssetManagerTest, RelativeAddressesCountFromTheBaseUrlGivenAtRunTime) {
    // As the content build writes them: both addresses relative to the
    // served folder, whose address is known only once the service runs.
    const auto relative = [&](const std::map<std::string, std::string>& contents, std::string version) {
        // Replaces just the two addresses; the entries stay the same as in an absolute manifest.
        AssetManifest manifest = manifestOf(contents, std::move(version));
        manifest.remoteManifestUrl = kManifestPath;
        manifest.packageUrl = "data/";
        return manifest;
    };
    // Puts the same content under /served on whichever server is given, so the second one can
    // stand in for the first.
    const auto serve = [&](TestServer& on) {
        on.put(std::string("/served/") + kManifestPath, relative(files, "2").toJson());
        for (const auto& [path, content] : files) on.put("/served/data/" + path, content);
    };
    packageManifest(relative({}, "0"));
    serve(*server);

    // No base: nothing is asked of any host.
    runUpdate();
    // The local manifest was found, but its address cannot be completed without a base, so the
    // update fails at the manifest download.
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::ManifestDownloadFailed});
    EXPECT_TRUE(server->takeRequests().empty());

    // The steps of runUpdate() are written out because the base has to be set between creating the
    // manager and updating.
    manager = AssetManager::create(kManifestPath, storage.string());
    // Given without a closing slash here and with one further down; both have to lead to the same
    // paths.
    manager->setBaseUrl(server->url("/served"));
    recorder = {};
    recorder.attach(manager);
    manager->update();
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::Finished});
    EXPECT_EQ(server->takeRequests(),
              (std::vector<std::string>{"/served/Manifests/AMTestScene1/project.manifest", "/served/data/chara/ch",
                                        "/served/data/json", "/served/data/se"}));
    for (const auto& [path, content] : files) EXPECT_EQ(readFile(storage / path), content) << path;
    std::optional<AssetManifest> saved = AssetManifest::parse(readFile(writable / kManifestPath));
    ASSERT_TRUE(saved);
    // Saving the completed addresses would tie the manifest to this server's port, and the next
    // run could not use it.
    EXPECT_EQ(*saved, relative(files, "2")) << "the saved manifest keeps no port";

    // The next run's service listens elsewhere; the saved manifest still works.
    TestServer moved;
    // A second server with its own port takes the place of the first, which stays up so that a
    // request sent to the old address would be noticed.
    serve(moved);
    manager = AssetManager::create(kManifestPath, storage.string());
    manager->setBaseUrl(moved.url("/served/"));
    recorder = {};
    recorder.attach(manager);
    manager->update();
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    // The files from the first update are still stored and the versions agree, so the manifest is
    // the one thing fetched.
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::AlreadyUpToDate});
    EXPECT_EQ(moved.takeRequests(), std::vector<std::string>{"/served/Manifests/AMTestScene1/project.manifest"});
    EXPECT_TRUE(server->takeRequests().empty());

    // An absolute manifest address with relative archives needs the base too.
    fs::remove_all(writable);
    // The saved version "2" was removed just before, so the manager reads this package manifest.
    // Its manifest address is complete, but the archives' address is still relative.
    AssetManifest absolute = relative({}, "0");
    absolute.remoteManifestUrl = server->url(std::string("/served/") + kManifestPath);
    packageManifest(absolute);
    runUpdate();
    // The manifest arrives this time, but its relative archive address cannot be used without a
    // base. The update ends there, before any archive is asked for.
    EXPECT_EQ(recorder.endings(), std::vector<Code>{Code::ManifestParseFailed});
    EXPECT_EQ(server->takeRequests(), std::vector<std::string>{"/served/Manifests/AMTestScene1/project.manifest"});
}

TEST_F(AssetManagerTest, AManagerLetGoMidDownloadHearsNothingAndLeavesNoPartialFile) {
    packageManifest(manifestOf({}, "1"));
    AssetManifest remote = manifestOf({}, "2");
    // The archive's path is appended after the question mark and becomes a query, so the request
    // still goes to the /hold route.
    remote.packageUrl = server->url("/hold?");  // the archive's answer is held
    remote.assets.push_back({"se", Md5::of(files["se"]), files["se"].size()});
    serveManifest(remote);

    manager = AssetManager::create(kManifestPath, storage.string());
    recorder.attach(manager);
    manager->update();
    // Finishes the manifest's transfer; its answer is queued until the next frame.
    ASSERT_TRUE(BackgroundWork::waitIdle(30));
    stepFrames(1);  // the manifest arrives and the archive is asked for
    // Letting go before the server has the archive's request would test a download that had not
    // begun.
    ASSERT_TRUE(server->waitUntilHolding(30));
    manager = nullptr;
    // create() leaves a reference in the autorelease pool, so clearing the handle is not enough:
    // the manager is destroyed when the pool is drained. This has to happen before the server
    // answers.
    AutoreleasePool::drain();
    server->release();
    ASSERT_TRUE(BackgroundWork::waitIdle(30));
    stepFrames(3);
    // Not even progress may be heard, neither before the manager went nor after the late answer.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(partialFilesLeft());
    EXPECT_EQ(HttpClient::get().pendingRequests(), 0u);
}

}  // namespace
}  // namespace hz
