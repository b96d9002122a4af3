/*
 * Asks SQLite for its verdict on a database file and prints measured values to standard output;
 * the two helpers share no state.
 */
#include "reliability_support.hpp"

#include <sqlite3.h>

#include <cstdio>

namespace quelldex::testing {

std::string integrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Read-write, as the library opens it: a journal left by a killed
    // process is rolled back first.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        // This prefix survives only when the prepare fails, followed by SQLite's message.
        // Otherwise it is cleared and the result rows are joined, so rows "a" and "b" give "a; b".
        verdict = "cannot check: ";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
            verdict += sqlite3_errmsg(db);
        } else {
            verdict.clear();
            while (sqlite3_step(statement) == SQLITE_ROW) {
                if (!verdict.empty()) verdict += "; ";
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
        }
        sqlite3_finalize(statement);
    }
    // Reached after a failed open too, which can still leave a handle to release; closing a null
    // one does nothing.
    sqlite3_close(db);
    return verdict;
}

void reportFigure(const std::string& name, long value) {
    std::printf("[figures] %s: %ld\n", name.c_str(), value);
    std::fflush(stdout);
}

}  // namespace quelldex::testing
