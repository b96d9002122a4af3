// SQLite's calls, reached through the library loaded when the profile's
// database is first opened rather than at a client's start: a warm start
// served from the warm-start file (warm_start_file.hpp) loads no SQLite.
// Private to the platform layer: every file of it that talks to SQLite calls
// through sqlite() once sqliteCalls() has loaded it.
#pragma once

#include <sqlite3.h>

namespace quelldex::platform {

// Every SQLite function the platform calls, named without "sqlite3_".
#define QUELLDEX_SQLITE_CALLS(CALL)                                                                           \
    CALL(bind_blob) CALL(bind_int64) CALL(bind_text) CALL(busy_handler) CALL(changes) CALL(clear_bindings)     \
    CALL(close) CALL(column_blob) CALL(column_bytes) CALL(column_int) CALL(column_int64) CALL(column_text)     \
    CALL(column_type) CALL(column_value) CALL(exec) CALL(file_control) CALL(finalize) CALL(get_autocommit)     \
    CALL(open_v2) CALL(prepare_v2) CALL(prepare_v3) CALL(reset) CALL(step) CALL(stricmp) CALL(system_errno)   \
    CALL(table_column_metadata) CALL(value_blob) CALL(value_bytes) CALL(value_type) CALL(vfs_find)

struct SqliteCalls {
#define QUELLDEX_SQLITE_POINTER(name) decltype(&::sqlite3_##name) name;
    QUELLDEX_SQLITE_CALLS(QUELLDEX_SQLITE_POINTER)
#undef QUELLDEX_SQLITE_POINTER
};

// Loads SQLite (QUELLDEX_SQLITE_SONAME, the library the build found) on the
// first call and looks up every call once; false when it cannot be loaded
// or lacks one of them (tried again on the next call).
bool loadSqlite() noexcept;

// Whether this process has SQLite loaded, by this library or by any other
// part of the program.
bool sqliteInProcess() noexcept;

// The calls; only after loadSqlite() returned true.
const SqliteCalls& sqlite() noexcept;

}  // namespace quelldex::platform
