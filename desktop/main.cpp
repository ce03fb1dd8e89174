// The game in a desktop window: the phone's frame scaled to fit, the mouse as
// the finger.
#include "services/HostCommandLine.h"
#include "ui/AppDelegate.h"

int main(int argc, char** argv) {
    CLI::App cli("Hibazaka: a school relay race on a hill road", "hibazaka");
    hz::HostOptions options;
    options.packageDir = hz::packageDirBesideProgram();
    hz::addHostOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);

    hz::Host host(options);
    AppDelegate app;
    if (!host.launch(app)) return 1;
    return host.runWindowLoop();
}
