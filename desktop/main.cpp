// The game in a desktop window: the phone's frame scaled to fit, the mouse as
// the finger.
#include "BackendLink.h"
#include "services/HostCommandLine.h"
#include "ui/AppDelegate.h"

int main(int argc, char** argv) {
    CLI::App cli("Hibazaka: a school relay race on a hill road", "hibazaka");
    hz::HostOptions options;
    options.packageDir = hz::packageDirBesideProgram();
    hz::addHostOptions(cli, options);
    std::string backendUrl;
    addBackendOption(cli, backendUrl);
    CLI11_PARSE(cli, argc, argv);

    hz::Host host(options);
    if (!BackendLink::start(BackendLink::forGame(options.dataDir, options.packageDir, backendUrl))) return 1;
    AppDelegate app;
    const bool launched = host.launch(app);
    const int status = launched ? host.runWindowLoop() : 1;
    BackendLink::stop();
    return status;
}
