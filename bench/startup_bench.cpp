// Start-up, warm and cold, each timed by turns with its floor: the system
// calls and the FreeType work that no implementation of the name cache can
// avoid.
#include "bench_fonts.hpp"
#include "bench_case.hpp"
#include "paired_times.hpp"
#include "startup_floors.hpp"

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

// FcInit + FcFini while every cached record is fresh.
void warmStart(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    useProfile(n);
    timeWarmStarts(state, benchFonts().paths(n), benchFonts().profile(n));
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
