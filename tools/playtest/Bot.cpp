#include "Bot.h"

#include <fmt/format.h>
#include <filesystem>

#include "Driver.h"
#include "core/Log.h"

namespace playtest {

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

    // The splash: the logo fades in over two seconds and out over one.
    driver.frames(30);
    shot("splash-fading-in");
    driver.frames(80);
    shot("splash-logo");
    driver.frames(70);
    shot("splash-fading-out");
    return ok;
}

}  // namespace playtest
