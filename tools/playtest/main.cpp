// playtest: the real game with no window, driven line by line from standard
// input. Each line gets one line of JSON; the log goes to standard error.
//   playtest [--data DIR] [--frame WxH] [--time "2026-01-05 09:00:00"] [--backend URL]
//   playtest --bot DIR [--bot-races N] [--bot-days N] [--bot-win]
//                          the bot plays the game to course 32 (see Bot.h), its shots into DIR
//   playtest --random SEED --data DIR [--touches N] [--shots DIR]
//                          random players on DIR, killed and started again (see RandomPlayer.h)
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "BackendLink.h"
#include "Bot.h"
#include "Driver.h"
#include "RandomPlayer.h"
#include "services/HostCommandLine.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // never a window: the host has no display to use
    // No event loop reads SDL's quit events here: an interrupt or a kill ends
    // the program as it ends any other.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    CLI::App cli("Drives the game without a window, one command a line", "playtest");
    playtest::DriverOptions options;
    options.host.packageDir = hz::packageDirBesideProgram();
    hz::addHostOptions(cli, options.host);
    cli.add_option("--time", options.startTime, "the device's wall clock at start, UTC");
    addBackendOption(cli, options.backendUrl);
    playtest::BotOptions bot;
    cli.add_option("--bot", bot.shotsDir, "the bot plays the game, writing its shots into this folder");
    cli.add_option("--bot-races", bot.races, "the bot stops after this many races (0: at course 32)");
    cli.add_option("--bot-days", bot.days, "the bot stops after this many days of the game's clock");
    cli.add_flag("--bot-win", bot.untilWon, "the bot plays on until it has won course 32");
    playtest::RandomPlay random;
    unsigned long runSeed = 0;
    auto* randomOption = cli.add_option("--random", random.seed, "random players from this seed, on --data");
    cli.add_option("--touches", random.touches, "the random players' touches in all (default 3000)");
    cli.add_option("--shots", random.shotsDir, "where a random player's failed check leaves its picture");
    // One run of the random players, started by their supervisor.
    auto* runOption = cli.add_option("--run", runSeed)->group("");
    CLI11_PARSE(cli, argc, argv);

    if (randomOption->count() || runOption->count()) {
        auto* data = cli.get_option("--data");
        if (!data->count()) {
            std::cout << playtest::failure("random players need a --data folder of their own") << std::endl;
            return 1;
        }
        if (randomOption->count()) {
            random.dataDir = options.host.dataDir;
            random.hostArguments = {
                "--frame", std::to_string(options.host.frameWidth) + "x" + std::to_string(options.host.frameHeight)};
            return playtest::playRandomly(random, argv[0], options.startTime);
        }
    }

    playtest::Driver driver(options);
    if (!driver.start()) {
        std::cout << playtest::failure(driver.error()) << std::endl;
        return 1;
    }
    if (!bot.shotsDir.empty()) return playtest::playTheGame(driver, bot) ? 0 : 1;
    if (runOption->count()) return playtest::playOneRun(driver, runSeed, random.touches, random.shotsDir);

    std::string line;
    while (std::getline(std::cin, line)) std::cout << driver.execute(line) << std::endl;
    return 0;
}
