/*
 * Resolves SQLite's functions at run time into one process-wide table, which sqlite() hands out
 * and loadSqlite() must first have filled.
 */
#include "platform/sqlite_calls.hpp"

#include "platform/shared_library.hpp"

namespace quelldex::platform {

namespace {

SqliteCalls calls;
bool loaded = false;

}  // namespace

bool loadSqlite() noexcept {
    if (loaded) return true;
    void* const library = loadSharedLibrary(QUELLDEX_SQLITE_SONAME);
    if (!library) return false;
    SqliteCalls found{};
    bool complete = true;
    // Each pointer takes its symbol as the type the header declares.
#define QUELLDEX_SQLITE_FIND(name)                                                                                \
    found.name = reinterpret_cast<decltype(found.name)>(sharedLibrarySymbol(library, "sqlite3_" #name));      \
    complete = complete && found.name != nullptr;
    QUELLDEX_SQLITE_CALLS(QUELLDEX_SQLITE_FIND)
#undef QUELLDEX_SQLITE_FIND
    if (!complete) return false;
    // Copied only when complete, so a failed attempt leaves every pointer in `calls` null.
    calls = found;
    loaded = true;
    return true;
}

// True does not mean sqlite() is usable: another part of the program may have loaded the library
// while `calls` is still empty.
bool sqliteInProcess() noexcept { return loaded || sharedLibraryLoaded(QUELLDEX_SQLITE_SONAME); }

const SqliteCalls& sqlite() noexcept { return calls; }

}  // namespace quelldex::platform
