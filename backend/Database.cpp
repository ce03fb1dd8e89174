/*
 * Opens SQLite connections, pools them and carries out the steps of a transaction. Database::run
 * takes a connection through a Lease, begins, hands the body a Transaction and then commits or
 * rolls back, after which the Lease puts the connection back. Prepared statements stay cached on
 * their connection, and a Statement only borrows one. Failed SQLite calls that are checked become
 * a DatabaseError, whose busy and damaged flags come from the error code.
 */
#include "Database.h"

#include <fmt/format.h>

#include <system_error>
#include <unordered_map>

namespace backend {

namespace {

// How long a writer waits for another request's transaction to end.
constexpr int kBusyTimeoutMs = 10000;

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }

// Reads the error from the handle, so it must run before another call on the same connection
// replaces it.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    int code = sqlite3_extended_errcode(db);
    bool busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    throw DatabaseError(fmt::format("{}: {}", what, sqlite3_errmsg(db)), busy, isDamage(code));
}

void check(sqlite3* db, int result, std::string_view what) {
    if (result != SQLITE_OK) fail(db, what);
}

// Reads every page; throws at the first damage found.
void checkPages(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr), "quick_check");
    const int result = sqlite3_step(statement);
    // The text belongs to the statement, so it is copied before sqlite3_finalize frees it; the
    // error code is likewise read first. A sound database gives the single row "ok".
    std::string verdict = result == SQLITE_ROW && sqlite3_column_text(statement, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                              : std::string();
    const int code = sqlite3_extended_errcode(db);
    sqlite3_finalize(statement);
    if (result != SQLITE_ROW)
        throw DatabaseError(fmt::format("quick_check: {}", sqlite3_errstr(code)), false, isDamage(code));
    if (verdict != "ok") throw DatabaseError("quick_check: " + verdict, false, true);
}

}  // namespace

// One open database handle and the statements prepared on it.
class Connection {
public:
    explicit Connection(sqlite3* db) : db(db) {}
    ~Connection() {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    sqlite3* db;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

// A moved-from Statement holds null and leaves the cached one alone. The reset ends a read that
// stopped before its last row, and clearing the bindings keeps old values out of the next use.
Statement::~Statement() {
    if (!_statement) return;
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

void Statement::bind(int index, std::int64_t value) {
    check(_db, sqlite3_bind_int64(_statement, index, value), "bind");
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go away before the
// statement steps.
void Statement::bind(int index, std::string_view value) {
    check(_db, sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "bind");
}

void Statement::bind(int index, std::nullptr_t) { check(_db, sqlite3_bind_null(_statement, index), "bind"); }

bool Statement::step() {
    int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(_db, "step");
}

std::string Statement::text(int column) const {
    // The text is fetched before its length, because the fetch may convert the value to UTF-8 and
    // change its size. NULL comes back as an empty string; isNull tells the two apart.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                 : std::string();
}

// The SQL text is the cache key and nothing is evicted, so values belong in bindings, not in the
// text. Two live Statements with the same text on one connection would share one sqlite3_stmt and
// disturb each other's rows.
Statement Transaction::prepare(std::string_view sql) {
    auto& cache = _connection.statements;
    std::string key(sql);
    auto found = cache.find(key);
    if (found == cache.end()) {
        sqlite3_stmt* statement = nullptr;
        check(_connection.db,
              sqlite3_prepare_v3(_connection.db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                 &statement, nullptr),
              "prepare");
        found = cache.emplace(std::move(key), statement).first;
    }
    return Statement(_connection.db, found->second);
}

std::int64_t Transaction::lastInsertId() const { return sqlite3_last_insert_rowid(_connection.db); }

// SQLite updates this count only for INSERT, UPDATE and DELETE, so it is meaningful right after
// one of those.
int Transaction::changes() const { return sqlite3_changes(_connection.db); }

std::unique_ptr<Database> Database::open(const std::filesystem::path& file, std::string_view schema, std::string& error,
                                         bool* damaged, bool check) {
    if (damaged) *damaged = false;
    std::unique_ptr<Database> database(new Database(file));
    try {
        auto connection = database->connect();
        if (check) checkPages(connection->db);
        char* message = nullptr;
        std::string script(schema);
        // The schema runs at each open, so it has to accept tables that already exist.
        if (sqlite3_exec(connection->db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : "cannot create the tables";
            sqlite3_free(message);
            if (damaged) *damaged = isDamage(sqlite3_extended_errcode(connection->db));
            return nullptr;
        }
        // The first connection is not wasted: it starts the pool.
        database->_idle.push_back(std::move(connection));
    } catch (const DatabaseError& failure) {
        error = failure.what();
        if (damaged) *damaged = failure.damaged();
        return nullptr;
    }
    return database;
}

std::filesystem::path Database::setAside(const std::filesystem::path& file) {
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? ".damaged" : fmt::format(".damaged.{}", n);
        // Taken names are skipped because a rename would replace an existing file. With ".damaged"
        // present, the next try is ".damaged.2"; after 999 names the search gives up.
        if (std::filesystem::exists(aside, error)) continue;
        std::filesystem::rename(file, aside, error);
        if (error) return {};
        // SQLite finds a file's journals by its name: they go with it, or a
        // fresh file would take them for its own.
        for (const char* part : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path from = file, to = aside;
            from += part;
            to += part;
            // A journal that does not exist is no failure: exists() then leaves error clear.
            if (std::filesystem::exists(from, error)) std::filesystem::rename(from, to, error);
            if (error) return {};
        }
        return aside;
    }
    return {};
}

Database::Database(std::filesystem::path file) : _file(std::move(file)) {}

Database::~Database() = default;

std::unique_ptr<Connection> Database::connect() {
    sqlite3* db = nullptr;
    int result =
        sqlite3_open_v2(_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a handle even when opening fails. Wrapping it before the check lets
    // the Connection close it when fail throws.
    auto connection = std::make_unique<Connection>(db);
    if (result != SQLITE_OK) fail(db, "open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"})
        check(db, sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), pragma);
    return connection;
}

// The mutex covers only the pool; a new connection is opened outside it, so a slow open holds
// nobody else up. The pool grows to the largest number of leases held at once. Connections are
// opened with NOMUTEX, and a lease keeps each to one thread at a time.
Database::Lease::Lease(Database& database) : database(database) {
    {
        std::lock_guard lock(database._mutex);
        if (!database._idle.empty()) {
            connection = std::move(database._idle.back());
            database._idle.pop_back();
        }
    }
    if (!connection) connection = database.connect();
}

Database::Lease::~Lease() {
    std::lock_guard lock(database._mutex);
    database._idle.push_back(std::move(connection));
}

void Database::begin(Connection& connection, Mode mode) {
    // IMMEDIATE takes the write lock now, so a writer waits here rather than failing halfway when
    // it turns from reading to writing.
    const char* sql = mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN";
    check(connection.db, sqlite3_exec(connection.db, sql, nullptr, nullptr, nullptr), "begin");
}

void Database::commit(Connection& connection) {
    check(connection.db, sqlite3_exec(connection.db, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void Database::rollback(Connection& connection) noexcept {
    // Some errors make SQLite roll back by itself; autocommit is then on again and a ROLLBACK
    // would only fail. Otherwise this closes the transaction, also after a failed commit, before
    // the connection returns to the pool.
    if (!sqlite3_get_autocommit(connection.db)) sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace backend
