// The start-up screens' tests run on the built content: the package as the
// application's folder, a fresh writable folder of their own, and the served
// archives to copy into it (as a finished download would) or to serve.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/BackgroundWork.h"
#include "core/MissingAssets.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "files/KeyValueStore.h"
#include "graphics/TextureCache.h"
#include "input/TouchDispatcher.h"
#include "support/EngineFixture.h"
#include "support/Screens.h"

namespace startup_test {

namespace fs = std::filesystem;

class StartupFixture : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const std::string built = hz::test::contentPackagePath();
        if (built.empty() || !fs::exists(fs::path(built) / "hz_sys_10.png")) GTEST_SKIP() << "the content is not built";
        package = fs::path(built);
        served = package.parent_path() / "served";
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_startup_{}_{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        writable = root / "writable";
        fs::create_directories(writable);
        hz::FileUtils& files = hz::FileUtils::get();
        oldPackage = files.getPackagePath();
        oldWritable = files.getWritablePath();
        files.setPackagePath(package.string() + "/");
        files.setWritablePath(writable.string() + "/");
        files.purgeCachedEntries();
        hz::KeyValueStore::get().reset();
        hz::MissingAssets::clear();
        prepared = true;
    }
    void TearDown() override {
        if (prepared) {
            EXPECT_TRUE(hz::BackgroundWork::waitIdle(30));
            hz::Director::get().reset();
            ZUZAzuvaveManager::purgeInstance();
            hz::TextureCache::get().removeAllTextures();
            hz::FileUtils& files = hz::FileUtils::get();
            files.setPackagePath(oldPackage);
            files.setWritablePath(oldWritable);
            files.purgeCachedEntries();
            hz::KeyValueStore::get().reset();
            hz::MissingAssets::clear();
            fs::remove_all(root);
        }
        EngineFixture::TearDown();
    }

    // Copies the served archive `name` to where a download would have put it.
    void installArchive(const std::string& name) {
        fs::create_directories(writable / "data");
        fs::copy_file(served / "data" / name, writable / "data" / name, fs::copy_options::overwrite_existing);
    }
    // What the screens after the download read: the master data and the system sheets.
    void installScreenArchives() {
        installArchive("json");
        installArchive("system");
    }
    // A player past the download: the screens' archives and the starter
    // player's save, loaded.
    void loadPlayer() {
        installScreenArchives();
        Global::getInstance()->loadUserData();
    }
    static UserParameter& user() { return *Global::getInstance()->getUserParam(); }

    // Lets background work finish and steps, until `done` or `frames` frames.
    // Steps until `done`: at least `frames` frames, and, while downloads are
    // still on their way over loopback, up to 30 s of wall time.
    bool pumpUntil(const std::function<bool()>& done, int frames = 600) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int frame = 0; frame < frames || std::chrono::steady_clock::now() < deadline; ++frame) {
            if (done()) return true;
            hz::BackgroundWork::waitIdle(30);
            stepFrames(1);
            if (frame >= frames) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    ZUZAzuvaveManager* backend() { return ZUZAzuvaveManager::getInstance(); }
    // Answers the request in flight as the service would. Without a JVM a
    // request fails a frame after it is sent: answer it before that.
    void answer(int request, const std::string& json) {
        ASSERT_TRUE(backend()->getIsConnect());
        ASSERT_EQ(backend()->getRequest(), request);
        backend()->setSuccessData(json);
    }
    static std::string appState(const std::string& presentTime) {
        return fmt::format(R"({{"status_code":"0","present_time":"{}","message":"","is_open_campaign":true}})",
                           presentTime);
    }
    // A tap whose release starts a request: no frame goes by after the
    // release, since without a JVM the request would fail on it.
    void tapToRequest(float x, float y) {
        touchDown(x, y);
        hz::Director::get().getTouchDispatcher().dispatch(hz::TouchDispatcher::Phase::Ended, hz::Vec2(x, y));
    }
    // Steps until request `request` is in flight (each step checked at once).
    bool stepUntilRequest(int request, int frames = 600) {
        for (int frame = 0; frame < frames; ++frame) {
            if (backend()->getIsConnect() && backend()->getRequest() == request) return true;
            hz::BackgroundWork::waitIdle(30);
            stepFrames(1);
        }
        return false;
    }

    fs::path package, served, root, writable;
    std::string oldPackage, oldWritable;
    bool prepared = false;
};

}  // namespace startup_test
