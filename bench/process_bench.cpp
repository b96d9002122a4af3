// A whole client process (start, FcInit, one FcFontMatch, FcFini, exit)
// by turns with a process that loads the same libraries and reads what a
// start-up must: every row of the profile, and the status of every
// registered file. Each is timed in the CPU time (user and system) the
// child used, from fork to exit, which its parent's wait reports, and its
// largest resident set kept (process_child.hpp).
#include "bench_case.hpp"
#include "bench_fonts.hpp"
#include "paired_times.hpp"
#include "process_child.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace quelldex::bench {

namespace {

void wholeProcess(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    useProfile(n);
    runChild(QUELLDEX_PROCESS_CLIENT);   // brings the cache up to date
    PairedTimes times(1);
    double clientPeak = 0, floorPeak = 0;
    for (auto _ : state)
        times.turnMeasured(
            [&] {
                const ChildCost cost = runChild(QUELLDEX_PROCESS_CLIENT);
                clientPeak = std::max(clientPeak, cost.peakKiB);
                return cost.cpuNs;
            },
            [&] {
                const ChildCost cost = runChild(QUELLDEX_PROCESS_FLOOR);
                floorPeak = std::max(floorPeak, cost.peakKiB);
                return cost.cpuNs;
            });
    times.report(state);
    state.counters["case_peak_kib"] = clientPeak;
    state.counters["floor_peak_kib"] = floorPeak;
}

}  // namespace

void registerProcessBenchmarks() { registerCase("process", wholeProcess); }

}  // namespace quelldex::bench
