// The game service: accounts, server copies of the save data, presents, serial
// codes, invites, notices and the app state, answered over HTTP on loopback and
// kept in one SQLite file. It also serves a folder of static files (the content
// archives, their manifest and the notice pictures). The game embeds it in its
// own process; `hibazaka-backend` runs it alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "AttemptLimiter.h"
#include "Clock.h"
#include "Faults.h"
#include "Secrets.h"

namespace backend {

// How many attempts each kind of caller gets; see AttemptLimiter.
struct Limits {
    // Wrong passwords (logins and transfer searches) under one user id from one
    // address; and from everywhere, past which an address that has failed on
    // the user id waits for the window's end, while the others (the owner's
    // among them) are still heard.
    AttemptRule wrongPasswordsPerUserAndAddress{5, 900};
    AttemptRule wrongPasswordsPerUser{20, 900};
    AttemptRule loginsPerAddress{30, 900};          // logins from one address
    AttemptRule transfersPerAddress{10, 900};       // transfer searches from one address
    AttemptRule unknownCodesPerAccount{10, 900};    // unknown serial codes and invite ids
    AttemptRule registrationsPerAddress{20, 3600};  // new accounts from one address
    AttemptRule openRequestsPerAddress{600, 60};    // notices and the app state, which need no session
};

struct Settings {
    std::filesystem::path database;  // the SQLite file, created when missing
    std::filesystem::path seed;      // a seed file applied at start (see Seed.h); empty: none
    std::filesystem::path served;    // the folder served under `servedPrefix`; empty: none
    std::string servedPrefix = "/served";
    PasswordCost passwordCost = PasswordCost::interactive();
    Limits limits;
    // Workers kept for the connections, and the most while callers hold them
    // all (one that sends slowly holds one until its request arrives whole).
    int threads = 8;
    int maxThreads = 64;
    // The time a caller has to send a whole request, headers and body; a
    // slower one is answered 408.
    int requestSeconds = 10;
    // A database file that cannot be read as one (not a database, or damaged
    // pages) is moved aside, kept as "<file>.damaged", and a new one made in
    // its place; otherwise the service does not start. The game sets it for
    // the file in its own data folder; an operator's file is left as it is.
    bool setAsideDamagedDatabase = false;
    // Where the service's few log lines go; by default standard error. Nothing
    // a player sends or is sent is ever written there.
    std::function<void(std::string_view)> log;
};

class Service {
public:
    explicit Service(Settings settings);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Opens the database, applies the seed and listens on 127.0.0.1 (port 0: a
    // free port). Returns the port, or 0 (with a log line) when it cannot start.
    int start(int port = 0);
    // Stops listening and waits for the requests in progress. Harmless twice.
    void stop();

    int port() const;
    // Where the last start moved a damaged database; empty when it moved none.
    std::filesystem::path setAsideDatabase() const;
    // "http://127.0.0.1:<port>", the base of every address the service hands out.
    std::string baseUrl() const;

    Clock& clock();
    // While on, every request (static files too) is answered 503.
    void setMaintenance(bool on);

    // Plays a fault on the next `times` calls of a request (see Faults.h), for
    // the device's fault runs; empty `request`: any request.
    void injectFault(std::string request, Fault fault, int times = 1);
    void clearFaults();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace backend
