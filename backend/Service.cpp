#include "Service.h"

#include <fmt/format.h>

#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "HttpServer.h"
#include "Routes.h"
#include "Schema.h"
#include "Seed.h"

namespace backend {

namespace {

constexpr std::size_t kMaxBodyBytes = 16 << 20;
constexpr std::chrono::seconds kWriteTimeout{10};

}  // namespace

struct Service::Impl {
    Settings settings;
    Clock clock;
    FaultPlan faults;
    std::optional<bool> maintenance;  // set before start, applied by it
    std::unique_ptr<Database> db;
    std::unique_ptr<Core> core;
    std::unique_ptr<HttpServer> server;
    std::thread listener;
    std::atomic<bool> listening{false};  // until the listener thread ends
    int port = 0;
    int socket = -1;                 // the listening socket
    std::mutex mutex;                // start and stop
    std::filesystem::path setAside;  // where the last start moved a damaged database

    bool open();
    bool listen(int wanted);
};

bool Service::Impl::open() {
    if (!initSecrets()) {
        settings.log("libsodium cannot start");
        return false;
    }
    std::string error;
    bool damaged = false;
    const bool mend = settings.setAsideDamagedDatabase;
    db = Database::open(settings.database, kSchema, error, &damaged, mend);
    if (!db && damaged && mend) {
        setAside = Database::setAside(settings.database);
        if (setAside.empty()) {
            settings.log(fmt::format("database {} is damaged ({}) and cannot be moved aside",
                                     settings.database.string(), error));
            return false;
        }
        settings.log(fmt::format("database {} is damaged ({}); it is kept as {} and a new one is made",
                                 settings.database.string(), error, setAside.string()));
        db = Database::open(settings.database, kSchema, error);
    }
    if (!db) {
        if (damaged && !mend)
            settings.log(fmt::format("database {} is damaged ({}); it is left as it is: move it away or restore it",
                                     settings.database.string(), error));
        else
            settings.log(fmt::format("database {} cannot be opened: {}", settings.database.string(), error));
        return false;
    }
    core = std::make_unique<Core>(settings, *db, clock, faults);
    try {
        loadConfig(*core);
        if (!settings.seed.empty()) applySeed(*core, settings.seed);
        if (maintenance) {
            AppState state = core->appState();
            state.maintenance = *maintenance;
            storeAppState(*core, state);
        }
    } catch (const DatabaseError& failure) {
        settings.log(fmt::format("database {}: {}", settings.database.string(), failure.what()));
        return false;
    }
    auto decoy = hashPassword(newPassword(), settings.passwordCost);
    if (!decoy) {
        settings.log("cannot hash passwords");
        return false;
    }
    core->decoyHash = *decoy;
    return true;
}

bool Service::Impl::listen(int wanted) {
    server = std::make_unique<HttpServer>(std::chrono::seconds(std::max(1, settings.requestSeconds)), kWriteTimeout);
    server->set_payload_max_length(kMaxBodyBytes);
    auto threads = static_cast<std::size_t>(std::max(1, settings.threads));
    auto most = static_cast<std::size_t>(std::max(settings.threads, settings.maxThreads));
    server->new_task_queue = [threads, most] { return new WorkerPool(threads, most); };
    server->set_socket_options([this](socket_t made) {
        httplib::default_socket_options(made);
        socket = made;
    });
    addRoutes(*server, *core);
    const char* host = "127.0.0.1";
    port = wanted == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, wanted) ? wanted : -1);
    if (port <= 0) {
        settings.log(fmt::format("cannot listen on {}:{}", host, wanted));
        return false;
    }
    // The library listens with a backlog of 5: with more callers at once the
    // kernel drops their connections, which then wait a second to try again.
    ::listen(socket, SOMAXCONN);
    core->port = port;
    listening = true;
    listener = std::thread([this] {
        server->listen_after_bind();
        listening = false;
    });
    // stop() reaches only a server that is listening already.
    while (!server->is_running() && listening) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

Service::Service(Settings settings) : _impl(std::make_unique<Impl>()) {
    if (!settings.log) settings.log = [](std::string_view line) { fmt::print(stderr, "backend: {}\n", line); };
    _impl->settings = std::move(settings);
}

Service::~Service() { stop(); }

int Service::start(int port) {
    std::lock_guard lock(_impl->mutex);
    if (_impl->server) return _impl->port;
    _impl->setAside.clear();
    if (!_impl->open() || !_impl->listen(port)) {
        _impl->server.reset();
        _impl->core.reset();
        _impl->db.reset();
        _impl->port = 0;
        return 0;
    }
    return _impl->port;
}

void Service::stop() {
    std::lock_guard lock(_impl->mutex);
    if (!_impl->server) return;
    _impl->server->stopListening();
    _impl->listener.join();
    _impl->server.reset();
    _impl->core.reset();
    _impl->db.reset();
    _impl->port = 0;
}

int Service::port() const { return _impl->port; }

std::filesystem::path Service::setAsideDatabase() const { return _impl->setAside; }

std::string Service::baseUrl() const { return "http://127.0.0.1:" + std::to_string(_impl->port); }

Clock& Service::clock() { return _impl->clock; }

void Service::injectFault(std::string request, Fault fault, int times) {
    _impl->faults.add(std::move(request), fault, times);
}

void Service::clearFaults() { _impl->faults.clear(); }

void Service::setMaintenance(bool on) {
    std::lock_guard lock(_impl->mutex);
    _impl->maintenance = on;
    if (!_impl->core) return;
    AppState state = _impl->core->appState();
    state.maintenance = on;
    storeAppState(*_impl->core, state);
}

}  // namespace backend
