// SQLite access for the service: a pool of connections to one database file in
// WAL mode. Every request runs its reads and writes in one transaction on one
// connection; writers take the write lock when they begin, so two requests
// never interleave their checks and updates.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace backend {

// An SQLite failure. Busy means the write lock stayed taken past the time-out;
// damaged, that the file is not a database or its pages do not hold together.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool busy, bool damaged = false)
        : std::runtime_error(what), _busy(busy), _damaged(damaged) {}
    bool busy() const { return _busy; }
    bool damaged() const { return _damaged; }

private:
    bool _busy;
    bool _damaged;
};

class Connection;

// One prepared statement, borrowed from its connection's cache and reset when
// it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* statement) : _db(db), _statement(statement) {}
    Statement(Statement&& other) noexcept : _db(other._db), _statement(std::exchange(other._statement, nullptr)) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, bool value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, std::string_view value);
    void bind(int index, const std::string& value) { bind(index, std::string_view(value)); }
    void bind(int index, const char* value) { bind(index, std::string_view(value)); }
    void bind(int index, std::nullptr_t);
    template <typename T>
    void bind(int index, const std::optional<T>& value) {
        if (value)
            bind(index, *value);
        else
            bind(index, nullptr);
    }

    // Steps once: true while a row is ready.
    bool step();
    // Steps to the end.
    void run() {
        while (step()) {
        }
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }
    std::string text(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement;
};

// What a request sees of the database while its transaction is open.
class Transaction {
public:
    explicit Transaction(Connection& connection) : _connection(connection) {}

    template <typename... Args>
    Statement query(std::string_view sql, const Args&... args) {
        Statement statement = prepare(sql);
        int index = 0;
        (statement.bind(++index, args), ...);
        return statement;
    }
    // Runs a statement to its end; returns the number of rows it changed.
    template <typename... Args>
    int exec(std::string_view sql, const Args&... args) {
        query(sql, args...).run();
        return changes();
    }
    // The first column of the first row, when there is a row.
    template <typename... Args>
    std::optional<std::int64_t> integer(std::string_view sql, const Args&... args) {
        Statement statement = query(sql, args...);
        if (!statement.step()) return std::nullopt;
        return statement.integer(0);
    }
    template <typename... Args>
    std::optional<std::string> text(std::string_view sql, const Args&... args) {
        Statement statement = query(sql, args...);
        if (!statement.step() || statement.isNull(0)) return std::nullopt;
        return statement.text(0);
    }

    std::int64_t lastInsertId() const;
    int changes() const;

private:
    Statement prepare(std::string_view sql);
    Connection& _connection;
};

class Database {
public:
    enum class Mode { Read, Write };

    // Opens (creating when missing) the file and runs `schema` on it; null, with
    // the reason in `error`, when that fails. `damaged`, when given, tells
    // whether it failed because the file is damaged; with `check` every page
    // is read first, so that damage anywhere in the file shows now.
    static std::unique_ptr<Database> open(const std::filesystem::path& file, std::string_view schema,
                                          std::string& error, bool* damaged = nullptr, bool check = false);
    // Moves a damaged file, with its write-ahead log and index beside it, to
    // "<file>.damaged" ("<file>.damaged.2", ... when that is taken): kept,
    // never written over. The new path, or empty when the file could not move.
    static std::filesystem::path setAside(const std::filesystem::path& file);
    ~Database();

    // Runs `body(Transaction&)` in one transaction: committed when it returns,
    // rolled back when it throws (and the exception passed on).
    template <typename Body>
    auto run(Mode mode, Body&& body) {
        // Writers of this process queue here rather than in SQLite's busy
        // handler, which polls with sleeps of up to 0.1 s.
        std::unique_lock<std::mutex> writing(_writeMutex, std::defer_lock);
        if (mode == Mode::Write) writing.lock();
        Lease lease(*this);
        begin(*lease.connection, mode);
        try {
            Transaction transaction(*lease.connection);
            if constexpr (std::is_void_v<decltype(body(transaction))>) {
                body(transaction);
                commit(*lease.connection);
            } else {
                auto result = body(transaction);
                commit(*lease.connection);
                return result;
            }
        } catch (...) {
            rollback(*lease.connection);
            throw;
        }
    }

private:
    explicit Database(std::filesystem::path file);

    struct Lease {
        explicit Lease(Database& database);
        ~Lease();
        Database& database;
        std::unique_ptr<Connection> connection;
    };

    std::unique_ptr<Connection> connect();
    static void begin(Connection& connection, Mode mode);
    static void commit(Connection& connection);
    static void rollback(Connection& connection) noexcept;

    std::filesystem::path _file;
    std::mutex _mutex;  // the idle connections
    std::vector<std::unique_ptr<Connection>> _idle;
    std::mutex _writeMutex;
};

}  // namespace backend
