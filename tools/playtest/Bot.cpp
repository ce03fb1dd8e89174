#include "Bot.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>

#include "Driver.h"
#include "core/Log.h"
#include "scene/Director.h"

namespace playtest {
namespace {

// Steps one frame at a time until `holds`, at most `limit` frames.
bool stepUntil(Driver& driver, const std::function<bool()>& holds, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (holds()) return true;
        driver.frames(1);
    }
    return holds();
}

// No scene change under way: touches arrive again.
bool settled() { return !hz::Director::get().isInTransition(); }

// The first run of a new player: the name (refused empty, then typed with a
// character from beyond the basic plane), the terms and the privacy policy,
// then the home screen with the main tutorial's first windows.
bool playFirstRun(Driver& driver, const std::function<void(const char*)>& shot,
                  const std::function<bool(const char*)>& stuck) {
    const hz::Vec2 nameBox{165, 284}, nameOk{160, 194}, noticeOk{160, 240}, accept{228, 39}, window{160, 284};
    auto press = [&](hz::Vec2 at) {
        driver.tap(at);
        driver.frames(6);
    };
    if (!stepUntil(
            driver, [&] { return settled() && driver.showsText("プレイヤー名を入力してください"); }, 600))
        return stuck("the name page did not come");
    shot("name");
    press(nameOk);
    if (!driver.showsText("１文字以上入力してください。")) return stuck("an empty name was not refused");
    shot("name-empty");
    press(noticeOk);
    driver.tap(nameBox);
    if (driver.execute("type ひばり🏃さか").rfind("{\"ok\":true", 0) != 0) return stuck("the name box took no typing");
    shot("name-typed");
    press(nameOk);

    // Each legal page slides in; its buttons take taps once it has arrived.
    const auto opened = [&] {
        return stepUntil(
            driver, [&] { return driver.takesTapAt(accept); }, 60);
    };
    if (!driver.showsText("【サンプル】利用規約") || !opened()) return stuck("the terms did not come");
    shot("terms");
    driver.down({160, 150});
    for (float y = 170; y <= 430; y += 20) driver.move({160, y});
    driver.up({160, 430});
    driver.frames(60);
    shot("terms-scrolled");
    press(accept);
    if (!driver.showsText("【サンプル】プライバシーポリシー") || !opened())
        return stuck("the privacy policy did not come");
    shot("privacy");
    press(accept);

    if (!stepUntil(
            driver, [&] { return settled() && driver.showsText("ころころランナーズへ"); }, 600))
        return stuck("the home screen did not welcome the new player");
    driver.frames(10);
    shot("home-welcome");
    press(window);
    if (!driver.showsText("全国制覇")) return stuck("the tutorial's second window did not come");
    shot("home-tutorial");
    press(window);
    shot("home");
    return true;
}

}  // namespace

bool playJourney(Driver& driver, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int number = 0;
    bool ok = true;
    auto shot = [&](const char* name) {
        std::string path = fmt::format("{}/{:02}-{}.png", folder, ++number, name);
        if (!driver.shot(path)) {
            hz::log("bot", "could not write {}", path);
            ok = false;
        }
    };
    // A step that did not hold: say which, leave a picture of where it stopped.
    auto stuck = [&](const char* what) {
        hz::log("bot", "{}", what);
        shot("stuck");
        return false;
    };

    // The splash: the logo fades in over two seconds and out over one.
    driver.frames(30);
    shot("splash-fading-in");
    driver.frames(80);
    shot("splash-logo");
    driver.frames(70);
    shot("splash-fading-out");

    // The title, once the white fade is over and "Tap Start" has faded in;
    // a tap sends the start-up requests under the busy overlay.
    if (!stepUntil(
            driver, [&] { return settled() && driver.showsText("Tap Start"); }, 240))
        return stuck("the title did not come");
    driver.frames(30);
    shot("title");
    driver.tap({160, 300});
    shot("title-tapped");

    // The download: the check of the stored archives, the archives with the bar
    // filling, the check of every archive, then the next screen.
    if (!stepUntil(
            driver, [&] { return settled() && driver.showsText("ファイル確認中..."); }, 600))
        return stuck("the download screen did not come");
    shot("download-checking");
    // On loopback the archives may come within a few frames: the name page
    // (or home) after them counts as the download done.
    auto past = [&] {
        return driver.showsText("100.00%") ||
               !(driver.showsText("ファイル確認中...") || driver.showsText("ダウンロード中..."));
    };
    if (!stepUntil(
            driver, [&] { return driver.showsText("ダウンロード中...") || past(); }, 600))
        return stuck("the download did not start");
    shot("download-progress");
    if (!stepUntil(driver, past, 60 * 60)) return stuck("the download did not finish");
    shot("download-done");
    if (!playFirstRun(driver, shot, stuck)) return false;
    return ok;
}

}  // namespace playtest
