// What the game's requests travel over on the desktop: the embedded JVM with
// the Java activity, and the game service. Without a backend address the
// service runs inside the process, on a free loopback port, over a database
// in the data folder (one that is damaged is kept aside and a new one made,
// and the game tells the player), serving the content's served/ folder; its
// clock follows the game's own, so a moved device clock moves it too. The
// window, playtest and the tests all start the link through this one class.
#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace backend {
class Service;
}

struct BackendLinkOptions {
    std::string backendUrl;  // "http://host:port" of a running service; empty: embed one
    std::string dataDir;     // the game's writable folder
    std::string servedDir;   // what the embedded service serves under /served; empty: nothing
    std::string seedFile;    // the embedded service's seed; empty: none
    // The longest the activity waits for an answer before it reports "-1001".
    int timeoutMillis = 20000;
    // The program that opens web addresses; empty: they are only recorded.
    std::string urlOpener = "xdg-open";
    // The cheapest password hashes (tests and benchmarks only).
    bool cheapPasswords = false;
};

class BackendLink {
public:
    // The options for a game with this data folder and content package.
    static BackendLinkOptions forGame(const std::string& dataDir, const std::string& packageDir,
                                      const std::string& backendUrl);

    // Starts the JVM (once per process), the embedded service unless an
    // address is given (stopping one started before), and points the
    // activity at the service. False, with a log line, when a part cannot start.
    static bool start(const BackendLinkOptions& options);
    // Stops the embedded service; the JVM stays.
    static void stop();

    // The service the activity talks to ("http://127.0.0.1:<port>").
    static std::string baseUrl();
    // The embedded service, or null.
    static backend::Service* service();
};

// --backend URL, for the mains.
void addBackendOption(CLI::App& app, std::string& backendUrl);
