// playtest: the real game with no window, driven line by line from standard
// input. Each line gets one line of JSON; the log goes to standard error.
//   playtest [--data DIR] [--frame WxH] [--time "2026-01-05 09:00:00"] [--backend URL]
//   playtest --bot DIR     plays the journey and writes its shots into DIR
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "BackendLink.h"
#include "Bot.h"
#include "Driver.h"
#include "services/HostCommandLine.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // never a window: the host has no display to use
    CLI::App cli("Drives the game without a window, one command a line", "playtest");
    playtest::DriverOptions options;
    options.host.packageDir = hz::packageDirBesideProgram();
    hz::addHostOptions(cli, options.host);
    cli.add_option("--time", options.startTime, "the device's wall clock at start, UTC");
    addBackendOption(cli, options.backendUrl);
    std::string botShots;
    cli.add_option("--bot", botShots, "play the journey and write its shots into this folder");
    CLI11_PARSE(cli, argc, argv);

    playtest::Driver driver(options);
    if (!driver.start()) {
        std::cout << playtest::failure(driver.error()) << std::endl;
        return 1;
    }
    if (!botShots.empty()) return playtest::playJourney(driver, botShots) ? 0 : 1;

    std::string line;
    while (std::getline(std::cin, line)) std::cout << driver.execute(line) << std::endl;
    return 0;
}
