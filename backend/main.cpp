// Runs the game service alone on 127.0.0.1 until it is interrupted.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <csignal>

#include "Service.h"

int main(int argc, char** argv) {
    CLI::App app{"Hibazaka game service"};
    backend::Settings settings;
    int port = 0;
    app.add_option("--db", settings.database, "SQLite file (created when missing)")->required();
    app.add_option("--port", port, "port on 127.0.0.1 (0: a free one)")->required()->check(CLI::Range(0, 65535));
    app.add_option("--seed", settings.seed, "seed file applied at start")->check(CLI::ExistingFile);
    app.add_option("--served", settings.served, "folder served under /served")->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server's threads start, so that only sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    backend::Service service(std::move(settings));
    int actual = service.start(port);
    if (actual == 0) return 1;
    fmt::print("listening on {}\n", service.baseUrl());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    service.stop();
    return 0;
}
