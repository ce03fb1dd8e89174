// Reads a count out of the game service's database, as a test's witness of
// what the service did (accounts made, sessions opened). Read-only: the
// service keeps running.
#pragma once

#include <sqlite3.h>

#include <filesystem>

namespace hz::test {

// The single number that `sql` answers in the database at `path`; -1 when it cannot be read.
inline long serviceCount(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    long count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &row, nullptr) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW)
            count = sqlite3_column_int64(row, 0);
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return count;
}

}  // namespace hz::test
