/*
 * Times a library start and stop against the bare file and database reads such a start needs. Each
 * turn pairs FcInit and FcFini with warmFloor(), which takes every path's status and then copies
 * the profile's rows out through SQLite. Both halves must see the same profile, so the caller
 * points the library at it beforehand.
 */
#include "startup_floors.hpp"

#include "bench_fonts.hpp"
#include "paired_times.hpp"

#include <fontconfig/fontconfig.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <stdexcept>

namespace quelldex::bench {

void statAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        struct stat status;
        // The status is discarded, so a missing file costs its call but is not reported.
        benchmark::DoNotOptimize(::stat(path.c_str(), &status));
    }
}

void warmFloor(const std::vector<std::string>& paths, const std::string& file, int n) {
    statAll(paths);
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT app, key, value FROM profile WHERE app IN (?1, ?2)", -1, &select,
                           nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot read the profile");
    sqlite3_bind_text(select, 1, kFontsApp, -1, SQLITE_STATIC);
    sqlite3_bind_text(select, 2, kCacheApp, -1, SQLITE_STATIC);
    unsigned char record[628];
    char path[260];
    int records = 0, registrations = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const bool cached = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), kCacheApp) == 0;
        benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
        const void* value = sqlite3_column_blob(select, 2);
        const std::size_t length = static_cast<std::size_t>(sqlite3_column_bytes(select, 2));
        // A record counts only at exactly 628 bytes and a path only up to 259, which keeps both
        // copies within their buffers. Rows of other lengths stay out of the totals checked below.
        if (cached && length == sizeof record) {
            std::memcpy(record, value, sizeof record);
            benchmark::DoNotOptimize(record);
            ++records;
        } else if (!cached && length < sizeof path) {
            std::memcpy(path, value, length);
            benchmark::DoNotOptimize(path);
            ++registrations;
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    // An error from sqlite3_step() ends the loop just as the last row does, so these totals also
    // catch a read cut short.
    if (records != n || registrations != n) throw std::runtime_error("the profile is not complete");
}

void timeWarmStarts(benchmark::State& state, const std::vector<std::string>& paths, const std::string& file) {
    // A path listed twice counts twice, as each registration has its own row and record.
    const int n = static_cast<int>(paths.size());
    FcInit();
    FcFini();
    PairedTimes times(1);
    for (auto _ : state)
        times.turn(
            [] {
                benchmark::DoNotOptimize(FcInit());
                FcFini();
            },
            [&] { warmFloor(paths, file, n); });
    times.report(state);
}

}  // namespace quelldex::bench
