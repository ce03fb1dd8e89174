// The asset download against a small local service: the tickets it gives
// back on the way home, the choice of the next screen, failed archives
// fetched again after 1, 2 and 4 s and then the player told, and damaged
// archives deleted so that the next pass fetches them anew.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <picojson.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "StartupFixture.h"
#include "data/backend/NativeLauncher.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/ProgressTimer.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "scenes/account/FirstSetupScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/startup/DownloadScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "support/Files.h"
#include "text/Label.h"
#include "ui/NoticeWindow.h"

namespace {

using startup_test::StartupFixture;
namespace fs = std::filesystem;
using hz::test::readFile;
using hz::test::writeFile;

// The spot is tapped blind to close a notice, so it has to lie on the window's button once that
// window has opened.
constexpr hz::Vec2 kFailureButton{160, 240};
constexpr const char* kManifest = "Manifests/AMTestScene1/project.manifest";
// Both texts are compared with failureText(), which joins every label of the notice, so a further
// label in that window would break the comparison.
constexpr const char* kConnectionFailed = "通信に失敗しました。\n再度取得します。";
constexpr const char* kDamaged = "データが壊れている為\n再度取得します。";

// The service's served folder on a free loopback port, under "/served". A
// path can be made to fail; every request is counted.
class ServedFolder {
public:
    // The handler is set before the port is bound and the port before the thread starts, so
    // origin() is complete once the constructor ends. The last loop waits at least 5 s at the most
    // for the listening loop, so that a request or a stop() straight after construction meets a
    // running server.
    explicit ServedFolder(fs::path folder) : _folder(std::move(folder)) {
        _server.set_keep_alive_max_count(1);  // an idle kept connection would delay stop()
        // This runs on the server's own threads while the test reads and writes the same sets,
        // hence the lock. It is held until the body is set, so whoever sees a new count in
        // requests() knows that the handler has finished with that request.
        _server.Get("/served/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // The captured part is the path without the prefix: "/served/data/system" gives
            // "data/system", the form that fail() and requests() take.
            const std::string path = request.matches[1];
            std::lock_guard lock(_mutex);
            // Counted before any refusal, so attempts that end in 503 or 404 show up in requests()
            // too.
            ++_requests[path];
            // A path holding ".." gets the same 503 as one made to fail, and is never looked up on
            // disk.
            if (_failing.count(path) || path.find("..") != std::string::npos) {
                response.status = 503;
                return;
            }
            const fs::path file = _folder / path;
            if (!fs::is_regular_file(file)) {
                response.status = 404;
                return;
            }
            response.set_content(readFile(file), "application/octet-stream");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        for (int i = 0; i < 5000 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread must be joined before the members go: destroying a joinable std::thread ends the
    // program, and the handler uses the mutex and the maps, which are destroyed before the server.
    ~ServedFolder() {
        _server.stop();
        _thread.join();
    }
    // The origin carries no path, so whoever uses it has to add "/served" to meet the route.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    void fail(const std::string& path, bool failing) {
        std::lock_guard lock(_mutex);
        // insert and erase return different types; the casts to void give both branches of the
        // conditional one type.
        failing ? (void)_failing.insert(path) : (void)_failing.erase(path);
    }
    // Asking about a path that was never requested adds it with a count of 0, which is why this
    // method is not const.
    int requests(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _requests[path];
    }

private:
    fs::path _folder;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::set<std::string> _failing;
    std::map<std::string, int> _requests;
};

class DownloadSceneTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        if (!fs::exists(served / kManifest)) GTEST_SKIP() << "the served content is not built";
        // HTTP clients that honour NO_PROXY then reach the loopback service directly, even where
        // the environment names a proxy. The setting stays for the rest of the process.
        setenv("NO_PROXY", "127.0.0.1", 1);
        service = std::make_unique<ServedFolder>(served);
        NativeLauncher::setServiceOrigin(service->origin());
    }
    // The director is reset first, so that the scene is dropped while the service it downloads
    // from still runs. This is also called after a skipped SetUp, when service is still null and
    // resetting it does nothing.
    void TearDown() override {
        hz::Director::get().reset();
        service.reset();
        NativeLauncher::setServiceOrigin("");
        StartupFixture::TearDown();
    }

    // Returns null when the scene on show is not a DownloadScene, so callers check the result
    // before using it.
    DownloadScene* openDownload() {
        runScene(DownloadScene::createScene());
        return hz::test::shown<DownloadScene>();
    }

    // A player who has played before: the save files written.
    void makeSave(int tickets, int recoveryTime) {
        Global* global = Global::getInstance();
        ASSERT_TRUE(global->loadUserData());
        global->getUserParam()->setUserTicket(tickets);
        global->getUserParam()->setTicketRecoveryTime(recoveryTime);
        ASSERT_TRUE(global->localSave_user_datas());
    }

    // Without a manifest of its own the scene routes as soon as it starts.
    void useAPackageWithoutManifest() {
        const fs::path bare = root / "package";
        fs::copy(package, bare, fs::copy_options::recursive);
        fs::remove_all(bare / "Manifests");
        hz::FileUtils::get().setPackagePath(bare.string() + "/");
        hz::FileUtils::get().purgeCachedEntries();
    }

    // The button of the client's error window, which sends the request again.
    void pressRetry() {
        hz::MenuItemSprite* retry = nullptr;
        backend()->getErrorWindow()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* item = dynamic_cast<hz::MenuItemSprite*>(&node)) retry = item;
        });
        ASSERT_NE(retry, nullptr);
        const hz::Vec2 at =
            retry->convertToWorldSpace(hz::Vec2(retry->getContentSize().width / 2, retry->getContentSize().height / 2));
        tap(at.x, at.y);
    }

    // Waits, without stepping the game, until the served folder has had
    // `count` requests for `path` (they travel over loopback).
    bool arrives(const std::string& path, int count) {
        for (int i = 0; i < 5000 && service->requests(path) < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return service->requests(path) == count;
    }

    // An empty result stands for no download scene, no notice or a notice without text alike, so
    // tests use it both to wait for a notice and to show that none is there.
    std::string failureText() {
        DownloadScene* scene = hz::test::shown<DownloadScene>();
        NoticeWindow* window = scene ? scene->getNoticeWindow() : nullptr;
        if (!window) return {};
        std::string text;
        window->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node)) text += label->getString();
        });
        return text;
    }

    std::unique_ptr<ServedFolder> service;
};

// The rows fix a rate of one ticket per 900 s. From {2, 1000} at 3000, 2000 s give two tickets and
// the time moves on by 1800 to 2800, keeping the 200 s left over. At 5000 four are due: the stock
// stops at 5, yet the time moves by all four, to 4600. A server time before the recovery time
// fills the stock. No value comes back when five or more are held or there is no server time,
// while less than one due returns the stock as it was.
TEST(TicketRefillTest, TicketsComeBackByTheServerTime) {
    struct Case {
        const char* name;
        TicketStock held;
        int serverTime;
        std::optional<TicketStock> expected;
    };
    const Case cases[] = {
        {"two come back", {2, 1000}, 3000, TicketStock{4, 2800}},
        {"four due, capped at five", {2, 1000}, 5000, TicketStock{5, 4600}},
        {"less than one due", {2, 1000}, 1899, TicketStock{2, 1000}},
        {"server time before the recovery time", {2, 1000}, 900, TicketStock{5, 900}},
        {"five already", {5, 1000}, 9000, std::nullopt},
        {"more than five", {8, 1000}, 9000, std::nullopt},
        {"no server time", {1, 1000}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refillTicketsAtServerTime(c.held, c.serverTime), c.expected);
    }
}

TEST_F(DownloadSceneTest, RoutesBySaveAndTutorialFlag) {
    useAPackageWithoutManifest();
    const std::string serverTime = "2026-01-05 09:00:00";
    // The save's recovery time is set 2000 s before this, so two tickets are due: 2 + 2 = 4, and
    // the time becomes server - 2000 + 1800 = server - 200, as the second row expects.
    const int server = Global::convertDateTimeFromTimeStamp(serverTime, false);
    struct Case {
        const char* name;
        bool save;
        bool tutorialStarted;
        // Left empty, it also says that the row must send no request at all.
        std::string presentTime;              // of the app-state answer, when one is asked for
        std::optional<TicketStock> expected;  // after the routing, for a player who had a save
        bool home;                            // else the first-run setup
        bool drawing = false;                 // killed while the tutorial's draw was saved
    };
    const Case cases[] = {
        {"first run", false, false, "", std::nullopt, false},
        {"a save: the app state first, tickets back", true, false, serverTime, TicketStock{4, server - 200}, true},
        {"a save but an unreadable server time", true, false, "soon", TicketStock{2, server - 2000}, true},
        {"the tutorial under way counts as no save", true, true, "", TicketStock{2, server - 2000}, true},
        // The draw's cards landed but not the flag after them: no second draw.
        {"the tutorial's draw saved, its flag not", true, false, "", TicketStock{2, server - 2000}, true, true},
        {"the tutorial's draw not saved", false, false, "", std::nullopt, false, true},
    };
    // Each row starts from nothing: the scene goes first, then the backend manager, the save
    // folder and the stored flags, since anything left by the row before could change the route.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hz::Director::get().reset();
        ZUZAzuvaveManager::purgeInstance();
        for (const fs::directory_entry& entry : fs::directory_iterator(writable)) fs::remove_all(entry.path());
        hz::KeyValueStore::get().reset();
        installArchive("json");  // what the next screens read
        installArchive("system");
        if (c.save) makeSave(2, server - 2000);
        if (c.tutorialStarted) hz::KeyValueStore::get().setBoolForKey("udsk_tutorial_start", true);
        if (c.drawing) hz::KeyValueStore::get().setBoolForKey(TutorialManager::kTutorialDrawFlag, true);
        // The draw flag resumes the tutorial only when a save exists; without one, as in the last
        // row, the player goes through the first-run setup.
        const bool resumes = c.tutorialStarted || (c.drawing && c.save);

        ASSERT_NE(openDownload(), nullptr);
        // A time that cannot be read, such as "soon", still leads home; only the tickets stay as
        // they were.
        if (!c.presentTime.empty()) {
            ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::load_app_state, 4));
            answer(ZUZAzuvaveManager::load_app_state, appState(c.presentTime));
            EXPECT_FALSE(backend()->getIsConnect());
            ASSERT_TRUE(pumpUntil([&] { return backend()->getParent() == nullptr; }, 60))
                << "the backend node leaves with the follow-up";
        } else {
            stepFrames(4);
            EXPECT_FALSE(backend()->getIsConnect()) << "no request without a save";
            EXPECT_EQ(backend()->getParent(), nullptr);
        }
        UserParameter* user = Global::getInstance()->getUserParam();
        // The first-run rows expect no stock, so their tickets are not compared.
        if (c.expected) {
            EXPECT_EQ((TicketStock{user->getUserTicket(), user->getTicketRecoveryTime()}), *c.expected);
        }
        if (resumes) {
            EXPECT_EQ(TutorialManager::getInstance()->getMainTutorialStep(), 26) << "resumed at the party steps";
            EXPECT_TRUE(hz::KeyValueStore::get().getBoolForKey("udsk_tutorial_start"));
        }
        // Holds for every row: where the draw flag was set, routing has to clear it whether or not
        // the tutorial resumes, or the next start would act on it again.
        EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey(TutorialManager::kTutorialDrawFlag));
        ASSERT_TRUE(pumpUntil(
            [&] {
                return c.home ? hz::test::shown<HomeScene>() != nullptr : hz::test::shown<FirstSetupScene>() != nullptr;
            },
            60));
    }
}

// A save block whose file is damaged is asked of the service on the way home:
// only that block takes the service's copy, also when the copy comes after
// the error window's retry; a refusal starts the block again. The home
// screen tells the player either way, and the damaged file is kept.
TEST_F(DownloadSceneTest, ADamagedSaveBlockIsAskedOfTheServiceOnTheWayHome) {
    useAPackageWithoutManifest();
    enum class Answer { Copy, OutageThenCopy, Refusal };
    for (Answer how : {Answer::Copy, Answer::OutageThenCopy, Answer::Refusal}) {
        SCOPED_TRACE(int(how));
        hz::Director::get().reset();
        ZUZAzuvaveManager::purgeInstance();
        for (const fs::directory_entry& entry : fs::directory_iterator(writable)) fs::remove_all(entry.path());
        hz::KeyValueStore::get().reset();
        installScreenArchives();
        Global* global = Global::getInstance();
        // With a recovery time of 0 far more than two tickets are due at the answered server time,
        // so the 3 held rise to the cap of 5 that is checked at the end.
        makeSave(3, 0);
        UserParameter* user = global->getUserParam();
        // The service's copy: the leader at level 30 and no items.
        user->getUserCharacters()[0]->setChLevel(30);
        // Every block gets an entry, then uc is replaced by its real text. That text has to be
        // taken while the leader is at level 30 in memory, before the level is set to 2 and saved
        // on the device.
        picojson::object copy;
        for (SaveBlock block : kAllSaveBlocks) copy[saveFileName(block)] = picojson::value("");
        copy["uc"] = picojson::value(global->blockText(SaveBlock::uc));
        // The device's own, newer: level 2 and one item.
        user->getUserCharacters()[0]->setChLevel(2);
        ASSERT_TRUE(global->localSave_user_characters());
        hz::Handle<UserItem> item = UserItem::create();
        item->setRecordID(1);
        item->setItemID(2);
        item->setNumber(4);
        user->addUserItem(item);
        ASSERT_TRUE(global->localSave_user_items());
        hz::KeyValueStore::get().setStringForKey(ZUZAzuvaveManager::kDataObjectIdKey, "data-0001");
        const std::string damaged(120, '\x07');
        // Written after the local saves, as saving the characters again would replace the damaged
        // bytes.
        writeFile(writable / "uc", damaged);

        ASSERT_NE(openDownload(), nullptr);
        ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::load_app_state, 4));
        answer(ZUZAzuvaveManager::load_app_state, appState("2026-01-05 09:00:00"));
        ASSERT_TRUE(stepUntilRequest(ZUZAzuvaveManager::load_user_data, 2));
        EXPECT_FALSE(fs::exists(writable / "uc.damaged")) << "the file stays until its copy comes";
        if (how == Answer::OutageThenCopy) {
            // An outage opens the error window and leaves the routing waiting; the 403 further
            // down is a refusal, which goes home without a retry.
            backend()->setErrorStatus("503", "", "");
            ASSERT_TRUE(pumpUntil([&] { return backend()->getErrorWindow() != nullptr; }, 10));
            stepFrames(10);
            // The call number changes with each request sent, so it tells the repeated request
            // from the failed one although both are load_user_data.
            const std::uint64_t failed = backend()->getCall();
            pressRetry();
            for (int frame = 0; frame < 60 && backend()->getCall() == failed; ++frame) stepFrames(1);
            ASSERT_NE(backend()->getCall(), failed) << "the request is sent again";
            ASSERT_EQ(backend()->getRequest(), ZUZAzuvaveManager::load_user_data);
        }
        if (how == Answer::Refusal) {
            backend()->setErrorStatus("403", "", "");
        } else {
            answer(ZUZAzuvaveManager::load_user_data, picojson::value(copy).serialize());
        }
        ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }, 60));
        EXPECT_EQ(readFile(writable / "uc.damaged"), damaged);
        EXPECT_EQ(user->getUserCharacters().size(), 6u);
        // The level shows where the characters came from: 30 is the service's copy, 1 a fresh
        // block, and 2 would be the device's own data from before the damage.
        EXPECT_EQ(user->getUserCharacters()[0]->getChLevel(), how == Answer::Refusal ? 1 : 30);
        // The service's copy holds no items, so the one item proves that nothing but uc was taken
        // from it.
        ASSERT_EQ(user->getUserItems().size(), 1u) << "the other blocks stay as the device holds them";
        EXPECT_EQ(user->getUserTicket(), 5) << "the tickets came back, as on every way home";
        ASSERT_NE(hz::test::shown<HomeScene>()->getFailureNotice(), nullptr) << "the player is told";
        EXPECT_TRUE(global->blockTextForBackend(SaveBlock::uc).has_value()) << "saving goes on";
    }
}

// The first attempt and one after each of the three pauses make four requests in all; the notice
// comes only once the fourth has failed.
TEST_F(DownloadSceneTest, FailedArchivesAreFetchedAgainAfterGrowingPausesThenThePlayerIsTold) {
    service->fail("data/system", true);
    DownloadScene* scene = openDownload();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return service->requests("data/system") == 1; }));

    // The pauses as the player waits them, in frames of 1/60 s.
    for (int pauseFrames : {60, 120, 240}) {
        SCOPED_TRACE(pauseFrames);
        ASSERT_TRUE(pumpUntil([&] { return scene->isScheduled("retry"); }));
        EXPECT_EQ(failureText(), "") << "nothing shown while trying again";
        EXPECT_EQ(scene->getStatusLabel()->getString(), "ダウンロード中...") << "the other archive came in";
        EXPECT_GT(scene->getProgressBar()->getPercentage(), 0);
        EXPECT_EQ(scene->getPercentLabel()->getString(),
                  fmt::format("{:.2f}%", scene->getProgressBar()->getPercentage()));
        const int attempts = service->requests("data/system");
        // The attempt has to fall in a narrow gap: for a pause of 60 frames none may come within
        // 59, and it must have been sent by frame 61.
        stepFrames(pauseFrames - 1);
        EXPECT_EQ(service->requests("data/system"), attempts) << "no new attempt before the pause is over";
        stepFrames(2);
        // The frames have already sent the request; only real time is still needed for it to reach
        // the server's thread, so the game is not stepped meanwhile.
        EXPECT_TRUE(arrives("data/system", attempts + 1)) << "the new attempt once the pause is over";
    }
    ASSERT_TRUE(pumpUntil([&] { return !failureText().empty(); }));
    EXPECT_EQ(failureText(), kConnectionFailed);
    stepFrames(5);  // the window opens
    const int attempts = service->requests("data/system");
    // Eight seconds is twice the longest pause and also what a further doubling would give, so a
    // fourth retry would show up here.
    stepFrames(8 * 60);
    EXPECT_EQ(service->requests("data/system"), attempts) << "no more attempts behind the window";

    // Closing the window starts the whole download again, in a new scene.
    service->fail("data/system", false);
    tap(kFailureButton.x, kFailureButton.y);
    // The old pointer is only compared, never followed, because its scene may be gone by now.
    ASSERT_TRUE(pumpUntil([&] {
        DownloadScene* now = hz::test::shown<DownloadScene>();
        return now && now != scene;
    }));
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(writable / "data/system"); }, 60 * 10));
    EXPECT_EQ(readFile(writable / "data/system"), readFile(served / "data/system"));
}

TEST_F(DownloadSceneTest, DamagedArchivesAreDeletedAndFetchedAgain) {
    // A finished earlier download whose system archive has rotted, same size.
    writeFile(writable / kManifest, readFile(served / kManifest));
    installArchive("json");
    installArchive("system");
    std::string rotten = readFile(writable / "data/system");
    // Flips all bits of every 997th byte from byte 100 on: 100, 1097, 2094 and so forth. The
    // length stays the same, so a check of the size alone would not notice the damage.
    for (std::size_t i = 100; i < rotten.size(); i += 997) rotten[i] = char(~rotten[i]);
    writeFile(writable / "data/system", rotten);

    DownloadScene* scene = openDownload();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !failureText().empty(); }));
    EXPECT_EQ(failureText(), kDamaged);
    EXPECT_FALSE(fs::exists(writable / "data/system")) << "deleted before the new pass";
    EXPECT_TRUE(fs::exists(writable / "data/json")) << "the intact one stays";
    // The damage is found from the files on disk alone; the archive is requested only after the
    // notice is closed.
    EXPECT_EQ(service->requests("data/system"), 0);
    stepFrames(5);  // the window opens

    tap(kFailureButton.x, kFailureButton.y);
    ASSERT_TRUE(pumpUntil([&] {
        DownloadScene* now = hz::test::shown<DownloadScene>();
        return now && now != scene;
    }));
    // The replaced scene's pointer must not be used any more, so the progress is read from the new
    // one.
    scene = hz::test::shown<DownloadScene>();
    ASSERT_TRUE(pumpUntil([&] { return scene->getProgressBar()->getPercentage() == 100; }, 60 * 10));
    // One request for the deleted archive and none for the intact one: the new pass fetches only
    // what is missing.
    EXPECT_EQ(service->requests("data/system"), 1);
    EXPECT_EQ(service->requests("data/json"), 0);
    EXPECT_EQ(scene->getPercentLabel()->getString(), "100.00%");
    EXPECT_EQ(failureText(), "");
    EXPECT_EQ(readFile(writable / "data/system"), readFile(served / "data/system"));
}

}  // namespace
