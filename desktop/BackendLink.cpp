/*
 * Brings up what the game's requests need, in a fixed order: the JVM first, then an embedded
 * service when no address was given, and last the Java activity, which is told the address.
 * start() begins by calling stop(), so at most one embedded service exists at a time. The service
 * and the current address are file-level state that the static methods share.
 */
#include "BackendLink.h"

#include <CLI/CLI.hpp>

#include <filesystem>

#include "JavaRuntime.h"
#include "Service.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/backend/NativeLauncher.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<backend::Service> gService;
std::string gBaseUrl;
}  // namespace

BackendLinkOptions BackendLink::forGame(const std::string& dataDir, const std::string& packageDir,
                                        const std::string& backendUrl) {
    BackendLinkOptions options;
    options.backendUrl = backendUrl;
    options.dataDir = dataDir;
    // Normalising works on the text alone: `a/b/../package` becomes `a/package`, whose parent is
    // `a`.
    const fs::path content = fs::path(packageDir).lexically_normal().parent_path();
    std::error_code error;
    // The error_code overloads return false on a failed lookup instead of throwing, so a missing
    // folder or seed just leaves its option empty.
    if (fs::is_directory(content / "served", error)) options.servedDir = (content / "served").string();
    if (fs::is_regular_file(content / "service" / "seed.json", error))
        options.seedFile = (content / "service" / "seed.json").string();
    return options;
}

bool BackendLink::start(const BackendLinkOptions& options) {
    stop();
    if (!JavaRuntime::start()) return false;
    std::error_code error;
    if (!options.dataDir.empty()) fs::create_directories(options.dataDir, error);
    gBaseUrl = options.backendUrl;
    if (gBaseUrl.empty()) {
        backend::Settings settings;
        settings.database = fs::path(options.dataDir) / "service.db";
        // The game's own file: a damaged one must not keep the game from starting.
        settings.setAsideDamagedDatabase = true;
        settings.served = options.servedDir;
        settings.seed = options.seedFile;
        if (options.cheapPasswords) settings.passwordCost = backend::PasswordCost::lowest();
        settings.log = [](std::string_view line) { hz::log("service", "{}", line); };
        gService = std::make_unique<backend::Service>(std::move(settings));
        // Tied before start(), so that the service is on the game's time from the beginning.
        gService->clock().follow([] { return hz::Clock::seconds(); });
        if (gService->start() == 0) {
            gService.reset();
            hz::log("backend", "the embedded game service did not start");
            return false;
        }
        gBaseUrl = gService->baseUrl();
        if (!gService->setAsideDatabase().empty()) NativeLauncher::setServiceDataReset(true);
    }
    while (!gBaseUrl.empty() && gBaseUrl.back() == '/') gBaseUrl.pop_back();
    NativeLauncher::setServiceOrigin(gBaseUrl);
    // The JNI signature must match the arguments in order and type: two strings, an int, a string.
    if (!NativeLauncher::callStatic("configure", "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V", gBaseUrl,
                                    options.dataDir, options.timeoutMillis, options.urlOpener)) {
        hz::log("backend", "the Java activity could not be configured");
        return false;
    }
    return true;
}

void BackendLink::stop() {
    if (gService) gService->stop();
    gService.reset();
}

std::string BackendLink::baseUrl() { return gBaseUrl; }

// Borrowed: the pointer dangles after the next stop() or start().
backend::Service* BackendLink::service() { return gService.get(); }

void addBackendOption(CLI::App& app, std::string& backendUrl) {
    app.add_option("--backend", backendUrl, "address of a running game service (default: one inside the game)")
        ->type_name("URL");
}
