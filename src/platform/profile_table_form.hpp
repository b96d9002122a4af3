// The profile's table and the check that a database holds it in its form.
// Private to the platform layer, for the store (profile_store.hpp).
//
// File format (kept stable; other tools read and write it):
//   CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL,
//                        value BLOB NOT NULL, PRIMARY KEY (app, key));
// Keys enumerate in rowid order, which is the order they were first written;
// a replaced value keeps its row. Text values are stored without their NUL.
#pragma once

#include <string>

struct sqlite3;

namespace quelldex::platform {

// The statement that makes the table, as a new profile is made with it
// and as the check below finds it in the usual case.
inline constexpr const char* kCreateTable =
    "CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
    "PRIMARY KEY (app, key))";

// How a database's table "profile" stands against the form above.
struct ProfileTable {
    // SQLITE_ROW when the database holds a table of that name whose rows can
    // be read as ours are (rowid, app, key and value), SQLITE_DONE when it
    // holds none, else the error that kept it from being read (garbage, a
    // damaged or locked file, a journal or log that cannot be used).
    int rc = 0;
    // With SQLITE_ROW: empty when the table is of our form in every part
    // that decides what a read or a write does (its columns and their order,
    // types, NOT NULL, defaults and collations, its primary key, and no
    // constraint, index or trigger of its own); else the first difference,
    // in words ("the column 'key' compares with collation NOCASE"). Such a
    // table is another tool's: read, never written.
    std::string difference;
};
ProfileTable checkProfileTable(sqlite3* db) noexcept;

}  // namespace quelldex::platform
