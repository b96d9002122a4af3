// The profile's file: where it lives, the check that a database is a
// profile, how a new one is made, and how the system's and SQLite's errors
// read as the profile's faults. Private to the platform layer, for the store
// (profile_store.hpp).
//
// File format (kept stable; other tools read and write it):
//   CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL,
//                        value BLOB NOT NULL, PRIMARY KEY (app, key));
// Keys enumerate in rowid order, which is the order they were first written;
// a replaced value keeps its row. Text values are stored without their NUL.
#pragma once

#include "platform/profile_faults.hpp"

#include <string>

struct sqlite3;

namespace quelldex::platform {

struct ProfileLocation {
    std::string file;    // empty: no location could be formed
    bool isDefault;      // the default location's folder is ours to create
};
// Where the profile lives (see profilePath() in profile_maintenance.hpp).
// Throws std::bad_alloc.
ProfileLocation profileLocation();

// Makes the profile at `location` when no file is there: its folders first
// when the location is the default one, then the database, built beside the
// file under a private name and linked into place only when complete, so
// that no process ever sees a half-made profile. link() refuses to replace,
// so a profile that another process created meanwhile is kept, and so is any
// other file that appeared there. True when a file is there now; otherwise
// *fault says why. Throws std::bad_alloc.
bool makeProfileFile(const ProfileLocation& location, ProfileFault* fault);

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

// A file: URI for `path`, with the characters URIs reserve escaped. Throws
// std::bad_alloc.
std::string fileUri(const std::string& path, const char* query);

// stat() and lstat() succeed: a link to nothing exists as an entry only.
bool fileExists(const std::string& path) noexcept;
bool entryExists(const std::string& path) noexcept;
// A symbolic link whose target does not exist.
bool danglingLink(const std::string& path) noexcept;

// The profile's fault for a system error, and for an SQLite result code
// with the system error behind it.
ProfileFault faultOfErrno(int error) noexcept;
ProfileFault faultOfResult(int rc, int systemError) noexcept;

}  // namespace quelldex::platform
