// The game's backend link in one process: a fresh game service on a free
// loopback port with its own database, seed and served folder, the Java
// activity pointed at it (one JVM per test program), a data folder of the
// game's own, and the backend client in a running scene. Helpers step frames
// until the client has finished a request or shows a window, and press that
// window's button as a player would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BackendLink.h"
#include "Service.h"
#include "core/BackgroundWork.h"
#include "data/backend/CredentialStore.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "files/KeyValueStore.h"
#include "input/MenuItem.h"
#include "support/EngineFixture.h"
#include "support/ServiceDatabase.h"
#include "text/Label.h"
#include "ui/NoticeWindow.h"

namespace link_test {

namespace fs = std::filesystem;

// A picture the service can serve as a notice (a valid 1 x 1 PNG).
inline const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
    0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

inline constexpr const char* kSeed = R"({
  "app_state": {"status_code": "0", "message": "", "is_open_campaign": true, "maintenance": false},
  "notices": [{"picture": "notices/one.png"}, {"picture": "notices/broken.png"}, {"picture": "notices/two.png"}],
  "presents": [{"id": "welcome", "item_type": 1, "item_id": 0, "number": 100, "message": "ようこそ"}],
  "serial_codes": [{"key": "HIBA2026", "serial_type": 1, "reward_type": 2, "reward_item_id": 0,
                    "reward_number": 500, "max_uses": 0}]
})";

class LinkFixture : public hz::test::EngineFixture {
protected:
    using Manager = ZUZAzuvaveManager;

    void SetUp() override {
        EngineFixture::SetUp();
        folder = fs::temp_directory_path() / ("hz-link-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "served" / "notices");
        for (const char* name : {"one.png", "two.png"})
            std::ofstream(folder / "served" / "notices" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
        std::ofstream(folder / "served" / "notices" / "broken.png") << "no picture";
        std::ofstream(folder / "seed.json") << seed();
        useDevice("a");
        options.servedDir = (folder / "served").string();
        options.seedFile = (folder / "seed.json").string();
        options.timeoutMillis = 2500;
        options.urlOpener.clear();
        options.cheapPasswords = true;
        ASSERT_TRUE(BackendLink::start(options));
        scene = runScene();
        attachClient();
    }

    void TearDown() override {
        drain();
        Manager::purgeInstance();
        BackendLink::stop();
        EngineFixture::TearDown();
        hz::KeyValueStore::get().reset();
        fs::remove_all(folder);
    }

    virtual std::string seed() const { return kSeed; }

    backend::Service& service() { return *BackendLink::service(); }
    // The accounts the service holds (its database lies in the first device's folder).
    long accountCount() const {
        return hz::test::serviceCount(folder / "device-a" / "service.db", "SELECT COUNT(*) FROM accounts");
    }
    Manager& client() { return *Manager::getInstance(); }

    // The data folder of one device; the activity forgets its session, as a
    // device of its own would have none.
    void useDevice(const std::string& name) {
        const fs::path data = folder / ("device-" + name);
        fs::create_directories(data);
        hz::FileUtils::get().setWritablePath(data.string() + "/");
        hz::KeyValueStore::get().reset();
        options.dataDir = data.string();
        forgetSession();
    }
    static void forgetSession() {
        if (NativeLauncher::getVM()) NativeLauncher::callStatic("forget", "()V");
    }

    // As after a kill: a new client, an activity that remembers nothing in
    // memory (its files in the data folder stay).
    void restart() {
        drain();
        Manager::purgeInstance();
        forgetSession();
        attachClient();
    }

    void attachClient() {
        scene->addChild(Manager::getInstance());
        finished.clear();
        refused.clear();
        client().setCallbacks(
            [this](int request) {
                finished.push_back(request);
                answers.push_back(client().getSuccessData());
            },
            [this](int request) {
                refused.push_back(request);
                refusalCodes.push_back(client().getErrorStatus().code);
            });
    }

    // Steps until `done` holds (at most `frames` frames), letting the
    // activity's answers arrive between frames.
    bool stepUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            hz::BackgroundWork::waitIdle(30);
            stepFrames(1);
        }
        return done();
    }
    // Lets every answer in flight arrive.
    void drain() {
        stepUntil([] { return hz::BackgroundWork::inFlight() == 0; }, 300), stepFrames(2);
    }

    // The request finished (its callback ran) once more.
    bool finishes(int request) {
        const std::size_t before = std::count(finished.begin(), finished.end(), request);
        return stepUntil([&] { return std::size_t(std::count(finished.begin(), finished.end(), request)) > before; });
    }
    // `start` starts the request, which then finishes; the overlay is up in flight.
    bool runs(int request, const std::function<bool()>& start) {
        if (!start()) return false;
        EXPECT_TRUE(client().getChildByTag(Manager::kDimLayerTag)) << "no busy overlay for request " << request;
        if (!finishes(request)) return false;
        client().reset();
        return true;
    }

    // `start` starts the request, which the service refuses: the refused
    // callback runs once, the finish callback never, and no window opens.
    bool isRefused(int request, const std::function<bool()>& start) {
        const std::size_t finishedBefore = finished.size(), before = refused.size();
        if (!start()) return false;
        EXPECT_TRUE(client().getChildByTag(Manager::kDimLayerTag)) << "no busy overlay for request " << request;
        if (!stepUntil([&] { return refused.size() > before; })) return false;
        EXPECT_EQ(refused.back(), request);
        EXPECT_EQ(finished.size(), finishedBefore) << "a refusal read as a success";
        EXPECT_EQ(client().getErrorWindow(), nullptr);
        client().reset();
        return true;
    }

    // The open error window's text, once it stands fully open.
    std::string errorText() {
        NoticeWindow* window = client().getErrorWindow();
        if (!window) return {};
        std::string text;
        window->walkInDrawingOrder([&](hz::Node& node, int) {
            hz::Node::Description d;
            node.describe(d);
            if (!d.text.empty()) text += d.text;
        });
        return text;
    }
    bool showsError(const std::string& text) {
        return stepUntil([&] {
            NoticeWindow* window = client().getErrorWindow();
            return window && window->isTapAllowed() && errorText() == text;
        });
    }
    // Taps the first button under `node` where a player would.
    void pressButtonIn(hz::Node& node) {
        hz::MenuItem* button = nullptr;
        node.walkInDrawingOrder([&](hz::Node& child, int) {
            if (!button) button = dynamic_cast<hz::MenuItem*>(&child);
        });
        ASSERT_TRUE(button);
        hz::Vec2 centre = button->convertToWorldSpace(
            hz::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        tap(centre.x, centre.y);
    }
    // Taps the error window's button and lets it close (the retry runs then).
    void pressErrorButton() {
        NoticeWindow* window = client().getErrorWindow();
        ASSERT_TRUE(window);
        pressButtonIn(*window);
        stepUntil([&] { return client().getErrorWindow() != window; }, 120);
    }

    // Moves the device's clock, which the embedded service follows.
    void skip(double seconds) { clock->advance(seconds); }

    std::string key(const char* name) { return hz::KeyValueStore::get().getStringForKey(name); }

    // A new account on this device: registration, login, the first save, the
    // invite id and the tutorial's status update, as the tutorial sends them.
    void registerAccount() {
        ASSERT_TRUE(runs(0, [&] { return client().connect_user_registration(); }));
        ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        ASSERT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
        ASSERT_TRUE(runs(15, [&] { return client().connect_create_campaignID(); }));
        ASSERT_TRUE(runs(7, [&] { return client().connect_update_user_status(false); }));
    }

    // Waits for the message window that `window` gives, reads its text, taps
    // its OK and waits for it to go; "" when none came.
    std::string answerMessage(const std::function<NoticeWindow*()>& window) {
        if (!stepUntil([&] { return window() != nullptr; })) return "";
        std::string said;
        window()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node); label && said.empty()) said = label->getString();
        });
        stepFrames(10);
        tap(160, 240);  // the OK of the common 240 x 240 message window
        stepUntil([&] { return window() == nullptr; });
        return said;
    }

    fs::path folder;
    BackendLinkOptions options;
    hz::Scene* scene = nullptr;
    std::vector<int> finished;
    std::vector<std::string> answers;
    std::vector<int> refused;               // requests the service refused, in order
    std::vector<std::string> refusalCodes;  // their error codes
};

}  // namespace link_test
