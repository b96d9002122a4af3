// Start-up, warm and cold, each timed by turns with its floor: the system
// calls and the FreeType work that no implementation of the name cache can
// avoid.
#include "bench_fonts.hpp"
#include "bench_case.hpp"
#include "paired_times.hpp"

#include <fontconfig/fontconfig.h>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <stdexcept>

namespace quelldex::bench {

namespace {

void statAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        struct stat status;
        benchmark::DoNotOptimize(::stat(path.c_str(), &status));
    }
}

// Floor of a warm start, what any start-up must read: N stat() calls on
// the same files and one query over every row of both applications of the
// same profile, the registrations' paths and the cached records.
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
    if (records != n || registrations != n) throw std::runtime_error("the profile is not complete");
}

// FcInit + FcFini while every cached record is fresh.
void warmStart(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::string> paths = benchFonts().paths(n);
    const std::string& file = benchFonts().profile(n);
    useProfile(n);
    FcInit();  // brings the cache up to date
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

// Floor of a cold start: N times (open face 0, read both names, close) on
// the same files, and N stat() calls.
void coldFloor(FT_Library library, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) throw std::runtime_error("unreadable font");
        benchmark::DoNotOptimize(face->family_name);
        benchmark::DoNotOptimize(face->style_name);
        FT_Done_Face(face);
    }
    statAll(paths);
}

// FcInit + FcFini with an empty cache: every font is read and its record
// written back. Emptying the cache is timed in neither half.
void coldStart(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::string> paths = benchFonts().paths(n);
    useProfile(n);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("no FreeType");
    PairedTimes times(1);
    for (auto _ : state) {
        emptyCache(n);
        times.turn(
            [] {
                benchmark::DoNotOptimize(FcInit());
                FcFini();
            },
            [&] { coldFloor(library, paths); });
    }
    times.report(state);
    FT_Done_FreeType(library);
}

}  // namespace

void registerStartupBenchmarks() {
    registerCase("warm", warmStart);
    registerCase("cold", coldStart);
}

}  // namespace quelldex::bench
