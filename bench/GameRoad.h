// What the benchmarks that play the whole game share: the real game, its Java
// activity and its service on a data folder of their own, driven by touch;
// a new player's way to the home screen, today's popups closed, the home
// screen's menus opened and closed in turn, and the process's resident size.
// With stretches opened, each frame's wall and processor time is kept in the
// stretch open at the time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scenes/home/HomeScene.h"

namespace bench_road {

// A size of this process from /proc/self/status ("VmRSS:", its resident
// size now; "VmHWM:", the most it has been resident), in megabytes.
inline double statusMegabytes(const char* field = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::strlen(field), nullptr) / 1024;
    }
    return 0;
}
inline double residentMegabytes() { return statusMegabytes("VmRSS:"); }

// Seconds of processor time of every thread of this process.
inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The running scene's screen layer of the class `Screen`, when no scene change is under way.
template <class Screen>
Screen* shown() {
    hz::Scene* scene = hz::Director::get().getRunningScene();
    if (!scene || hz::Director::get().isInTransition()) return nullptr;
    for (const hz::Handle<hz::Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}
inline HomeScene* home() { return shown<HomeScene>(); }
inline bool homeIdle() { return home() && home()->isIdle(); }

// A visible node of the class `name` is on the screen.
inline bool showsClass(const char* name) {
    bool found = false;
    if (hz::Scene* scene = hz::Director::get().getRunningScene())
        scene->walkInDrawingOrder(
            [&](hz::Node& node, int) { found = found || (node.isVisibleInTree() && node.describeClass() == name); });
    return found;
}

// A menu of the home screen: where it opens, how long it takes to settle and
// where it closes.
struct Menu {
    const char* name;
    hz::Vec2 open;
    int settle;
    hz::Vec2 close;
};

// The home screen's menus past the tutorial, as a player opens them.
inline constexpr Menu kHomeMenus[] = {
    {"items", {290, 500}, 40, {298, 480}},       {"presents", {255, 500}, 40, {298, 490}},
    {"ticket shop", {220, 500}, 40, {298, 480}}, {"coin shop", {295, 546}, 40, {298, 480}},
    {"gacha", {271, 265}, 60, {298, 430}},       {"albums", {80, 458}, 60, {298, 490}},
    {"reactions", {28, 458}, 60, {298, 480}},    {"notices", {132, 458}, 60, {290, 476}},
    {"options", {236, 458}, 60, {298, 480}},     {"card", {75, 80}, 60, {28, 500}},
};

inline constexpr hz::Vec2 kAnywhere{160, 300};
inline constexpr hz::Vec2 kWindow{160, 284};
inline constexpr hz::Vec2 kAccept{228, 39};
inline constexpr hz::Vec2 kLoginBonusClose{298, 490};
inline constexpr hz::Vec2 kNoticeOk{160, 240};
inline constexpr hz::Vec2 kNewsClose{290, 476};
inline constexpr hz::Vec2 kPauseButton{28, 538};
inline constexpr hz::Vec2 kRetire{160, 568 - 220};
inline constexpr hz::Vec2 kYes{160 - 70, 568 - 152 - 100};
inline constexpr hz::Vec2 kGiveUp{160 + 70, 568 - 152 - 100};
inline constexpr const char* kNamePrompt = "プレイヤー名を入力してください";
inline constexpr const char* kWelcome = "ころころランナーズへ";

// The frames of one part of the road.
struct Stretch {
    std::string name;
    std::vector<double> wall, cpu;  // milliseconds, one a frame
    // Seconds on the steady clock (CLOCK_MONOTONIC, as perf's -k mono
    // stamps its samples) at each frame's end.
    std::vector<double> ends;
    // Milliseconds of processor time of every thread of the process (the
    // rasterizer's, the decoders' and the service's too) from the end of
    // the frame before to the end of this one.
    std::vector<double> process;
};

class GameRoad {
public:
    GameRoad(const std::filesystem::path& data, bool measured) {
        playtest::DriverOptions options;
        options.host.dataDir = data.string();
        options.host.packageDir = HZ_BENCH_CONTENT;
        // Measured frames are drawn and shown as the window does, with the
        // background work beside them.
        options.drawEachFrame = measured;
        options.paced = measured;
        _driver = std::make_unique<playtest::Driver>(options);
        // Every frame counts, also those that the race's thumb asks for.
        _driver->setFrameObserver([this] { record(); });
    }
    GameRoad(const GameRoad&) = delete;
    GameRoad& operator=(const GameRoad&) = delete;
    playtest::Driver& driver() { return *_driver; }

    // Runs after every frame, also those that the race's thumb asks for.
    void eachFrame(std::function<void()> observer) { _eachFrame = std::move(observer); }

    // The frames from now on count in a stretch of that name.
    void stretch(const std::string& name) { _stretches.push_back({name, {}, {}, {}, {}}); }
    const std::vector<Stretch>& stretches() const { return _stretches; }

    void frames(int count) { _driver->frames(count); }
    // Frames, `every` at a time, until `holds`, for at most `seconds` of game time.
    bool until(const std::function<bool()>& holds, int seconds, int every = 1) {
        for (int frame = 0; frame < seconds * 60; frame += every) {
            if (holds()) return true;
            frames(every);
        }
        return holds();
    }
    bool shows(const char* text) { return !hz::Director::get().isInTransition() && _driver->showsText(text); }
    // The down and the up each take a frame, counted by the frame observer.
    void tap(hz::Vec2 at, int after = 6) {
        _driver->down(at);
        _driver->up(at);
        frames(after);
    }
    bool type(const std::string& text) { return _driver->execute("type " + text).rfind("{\"ok\":true", 0) == 0; }

    // The title, the download and the name page, typed in; the terms and the
    // privacy policy, each accepted once it has slid in; the home screen's
    // welcome. `download` and `name` open their stretches.
    bool reachHome(const std::string& playerName, const std::function<void()>& download = nullptr,
                   const std::function<void()>& name = nullptr) {
        if (!until([&] { return shows("Tap Start"); }, 10)) return fail("the title did not come");
        tap({160, 300});
        if (download) download();
        if (!until([&] { return shows(kNamePrompt); }, 600, _stretches.empty() ? 10 : 1))
            return fail("the name page did not come");
        if (name) name();
        tap({165, 284});
        if (!type(playerName)) return fail("the name box took no typing");
        tap({160, 194});
        for (int page = 0; page < 2; ++page) {
            if (!until([&] { return _driver->takesTapAt(kAccept); }, 10)) return fail("a legal page did not open");
            tap(kAccept);
        }
        if (!until([&] { return shows(kWelcome); }, 10)) return fail("the home screen did not come");
        return true;
    }

    // Today's popups on the home screen (the login bonuses, the word that
    // the save waits for the service, the news), as a player closes them.
    bool settleHome() {
        if (!until([&] { return home() != nullptr; }, 20)) return fail("the home screen did not come back");
        frames(60);
        for (int popup = 0; popup < 8 && home() && !home()->isIdle(); ++popup) {
            if (showsClass("LoginBonus"))
                tap(kLoginBonusClose, 90);
            else if (shows("次の通信で"))
                tap(kNoticeOk, 60);
            else
                tap(kNewsClose, 60);
        }
        if (!until(homeIdle, 5)) return fail("the home screen stayed busy");
        return true;
    }

    // Opens and closes a menu of the home screen; one that does not close
    // is noted once and the home screen is built again.
    bool openAndClose(const Menu& menu) {
        tap(menu.open, menu.settle);
        // Its own way out, or the OK of a word it shows first; the notices
        // close one page at a time.
        for (hz::Vec2 close : {menu.close, kNoticeOk, menu.close, menu.close, menu.close, menu.close}) {
            if (!home() || home()->isIdle()) break;
            tap(close, 60);
        }
        if (until(homeIdle, 5)) return true;
        if (const char* folder = std::getenv("HZ_BENCH_SHOTS"))
            _driver->shot(std::string(folder) + "/" + menu.name + ".png");
        if (std::find(_stuck.begin(), _stuck.end(), menu.name) == _stuck.end()) {
            _stuck.push_back(menu.name);
            std::printf("note the home screen's %s did not close: home is built again\n", menu.name);
        }
        hz::Director::get().replaceScene(HomeScene::createScene());
        frames(120);
        return settleHome();
    }

    // Says where the road stopped; with HZ_BENCH_SHOTS naming a folder,
    // leaves a picture of it there.
    bool fail(const std::string& why) {
        std::printf("error %s\n", why.c_str());
        if (const char* folder = std::getenv("HZ_BENCH_SHOTS")) _driver->shot(std::string(folder) + "/stopped.png");
        return false;
    }

private:
    void record() {
        if (_eachFrame) _eachFrame();
        if (_stretches.empty()) return;
        _stretches.back().wall.push_back(_driver->lastFrameSeconds() * 1000);
        _stretches.back().cpu.push_back(_driver->lastFrameCpuSeconds() * 1000);
        _stretches.back().ends.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        const double processCpu = processCpuSeconds();
        _stretches.back().process.push_back(_lastProcessCpu < 0 ? 0 : (processCpu - _lastProcessCpu) * 1000);
        _lastProcessCpu = processCpu;
    }

    std::unique_ptr<playtest::Driver> _driver;
    std::vector<Stretch> _stretches;
    std::vector<std::string> _stuck;
    std::function<void()> _eachFrame;
    double _lastProcessCpu = -1;
};

}  // namespace bench_road
