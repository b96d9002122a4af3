// The start-up cases on real material (real_fonts.hpp): the warm start and
// the whole process beside the floors of the fixture cases, and the whole
// process beside the least work a process can do to answer its request: a
// program of the C library alone that reads a flat list of the fonts and
// takes every file's status (process_flat_floor.c).
#include "bench_case.hpp"
#include "paired_times.hpp"
#include "process_child.hpp"
#include "real_fonts.hpp"
#include "startup_floors.hpp"


#include <benchmark/benchmark.h>

namespace quelldex::bench {

namespace {

void warmReal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    useRealProfile(n);
    timeWarmStarts(state, realFonts().paths(n), realFonts().profile(n));
}

// A whole client process beside `floorProgram`.
void processBeside(benchmark::State& state, const char* floorProgram) {
    const int n = static_cast<int>(state.range(0));
    useRealProfile(n);
    runChild(QUELLDEX_PROCESS_CLIENT);
    PairedTimes times(1);
    for (auto _ : state)
        times.turnMeasured([] { return runChild(QUELLDEX_PROCESS_CLIENT).cpuNs; },
                           [&] { return runChild(floorProgram).cpuNs; });
    times.report(state);
}

void processReal(benchmark::State& state) { processBeside(state, QUELLDEX_PROCESS_FLOOR); }
void processFlat(benchmark::State& state) { processBeside(state, QUELLDEX_PROCESS_FLAT_FLOOR); }

}  // namespace

void registerRealFontBenchmarks() {
    registerCase("warm_real", warmReal, {kRealSizes[0], kRealSizes[1], kRealSizes[2]});
    registerCase("process_real", processReal, {kRealSizes[0], kRealSizes[1], kRealSizes[2]});
    registerCase("process_flat", processFlat, {kRealSizes[0], kRealSizes[1], kRealSizes[2]});
}

}  // namespace quelldex::bench
