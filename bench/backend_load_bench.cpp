// The load run of the game service alone: many accounts saving at once over
// loopback, each save read back now and then, bounded in count and in time.
// It reports requests per second and checks that no save was lost or mixed
// with another account's. Registrations use the cheapest password hashes: the
// run measures saves, not hashing.
//
//   backend_load_bench [--accounts N] [--rounds N] [--clients N] [--seconds N]
#include <fmt/format.h>
#include <httplib.h>
#include <picojson.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Service.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::array<const char*, 10> kBlocks = {"uba", "uc", "uccp", "ui", "umm", "um", "up", "ud", "usi", "ul"};

struct Account {
    std::string session, doid;
    int lastSaved = -1;  // the round of the last save the service accepted
};

// What account `index` saves in `round`: every block names its owner and round,
// so a load shows at once whose save it holds. About 40 KB a save, most of it
// the card list, as on a device well into the game.
std::string blockText(int index, int round, const char* block) {
    std::size_t padding = std::string_view(block) == "uc" ? 30000 : 1000;
    return fmt::format(R"([{{"account":{},"round":{},"block":"{}","pad":"{}"}}])", index, round, block,
                       std::string(padding, static_cast<char>('a' + (index + round) % 26)));
}

struct Client {
    explicit Client(int port) : http("127.0.0.1", port) {
        http.set_keep_alive(false);
        http.set_read_timeout(30);
    }
    // The answer's body, or nothing when the status is not 200.
    std::optional<picojson::object> call(const std::string& name, const picojson::object& args,
                                         const std::string& session, std::string* newSession = nullptr) {
        httplib::Headers headers;
        if (!session.empty()) headers.emplace("Authorization", "Bearer " + session);
        auto result = http.Post("/api/" + name, headers, picojson::value(args).serialize(), "application/json");
        if (!result || result->status != 200) return std::nullopt;
        if (newSession) *newSession = result->get_header_value("Session-Token");
        picojson::value body;
        if (!picojson::parse(body, result->body).empty() || !body.is<picojson::object>()) return std::nullopt;
        return body.get<picojson::object>();
    }
    httplib::Client http;
};

picojson::object saveArgs(const Account& account, int index, int round) {
    picojson::object args{{"data_object_id", account.doid.empty() ? picojson::value() : picojson::value(account.doid)},
                          {"app_key", picojson::value("load-run")}};
    for (const char* block : kBlocks) args[block] = picojson::value(blockText(index, round, block));
    return args;
}

// True when the service holds exactly account `index`'s save of `round`.
bool holds(Client& client, const Account& account, int index, int round) {
    auto loaded = client.call("load_userData", {{"data_object_id", picojson::value(account.doid)}}, account.session);
    if (!loaded) return false;
    for (const char* block : kBlocks) {
        auto found = loaded->find(block);
        if (found == loaded->end() || !found->second.is<std::string>() ||
            found->second.get<std::string>() != blockText(index, round, block))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load run of the game service"};
    int accountCount = 128, rounds = 40, clients = 32, seconds = 120;
    app.add_option("--accounts", accountCount)->check(CLI::Range(1, 10000));
    app.add_option("--rounds", rounds)->check(CLI::Range(1, 100000));
    app.add_option("--clients", clients)->check(CLI::Range(1, 256));
    app.add_option("--seconds", seconds)->check(CLI::Range(1, 3600));
    CLI11_PARSE(app, argc, argv);

    fs::path folder = fs::temp_directory_path() / fmt::format("hz-backend-load-{}", ::getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    backend::Settings settings;
    settings.database = folder / "service.db";
    settings.passwordCost = backend::PasswordCost::lowest();
    settings.limits.registrationsPerAddress = {1000000, 3600};
    settings.threads = 16;
    backend::Service service(std::move(settings));
    int port = service.start();
    if (port == 0) return 1;

    std::vector<Account> accounts(static_cast<std::size_t>(accountCount));
    {
        Client client(port);
        for (auto& account : accounts)
            if (!client.call("userRegistration", {}, {}, &account.session)) {
                fmt::print(stderr, "registration failed\n");
                return 1;
            }
    }

    // Each client thread takes the accounts i, i + clients, ... and saves them
    // round by round, reading every fifth save back.
    std::atomic<long> requests{0}, failures{0}, wrongReads{0};
    std::vector<double> latencies;
    std::mutex latencyMutex;
    const auto started = Clock::now(), deadline = started + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Client client(port);
            std::vector<double> mine;
            for (int round = 0; round < rounds && Clock::now() < deadline; ++round)
                for (int index = c; index < accountCount; index += clients) {
                    Account& account = accounts[static_cast<std::size_t>(index)];
                    auto before = Clock::now();
                    auto saved = client.call("save_userData", saveArgs(account, index, round), account.session);
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                    ++requests;
                    if (!saved || !saved->count("udsk_doid")) {
                        ++failures;
                        continue;
                    }
                    account.doid = saved->at("udsk_doid").get<std::string>();
                    account.lastSaved = round;
                    if (round % 5 == 4) {
                        ++requests;
                        if (!holds(client, account, index, round)) ++wrongReads;
                    }
                }
            std::lock_guard lock(latencyMutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (auto& thread : threads) thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    // Every account must hold its own last accepted save, and nothing else.
    long lost = 0;
    {
        Client client(port);
        for (std::size_t i = 0; i < accounts.size(); ++i)
            if (accounts[i].lastSaved < 0 || !holds(client, accounts[i], static_cast<int>(i), accounts[i].lastSaved))
                ++lost;
    }
    service.stop();
    std::uintmax_t databaseBytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) databaseBytes += entry.file_size();
    fs::remove_all(folder);

    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(p * (latencies.size() - 1))];
    };
    const std::size_t planned = static_cast<std::size_t>(accountCount) * static_cast<std::size_t>(rounds);
    fmt::print("accounts {}, clients {}, saves {} of {} planned, {:.2f} s{}\n", accountCount, clients, latencies.size(),
               planned, elapsed, latencies.size() < planned ? " (stopped at the time bound)" : "");
    fmt::print("requests per second {:.0f} (saves and read-backs), saves per second {:.0f}\n", requests / elapsed,
               static_cast<double>(latencies.size()) / elapsed);
    fmt::print("save latency ms: median {:.2f}, 99th percentile {:.2f}, worst {:.2f}\n", percentile(0.5),
               percentile(0.99), latencies.empty() ? 0.0 : latencies.back());
    fmt::print("database and log {:.1f} MB\n", static_cast<double>(databaseBytes) / 1e6);
    fmt::print("failed requests {}, wrong read-backs {}, accounts not holding their last save {}\n", failures.load(),
               wrongReads.load(), lost);
    return failures == 0 && wrongReads == 0 && lost == 0 ? 0 : 1;
}
