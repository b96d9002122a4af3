// A whole client process (start, FcInit, one FcFontMatch, FcFini, exit)
// by turns with a process that loads the same libraries and reads what a
// start-up must: every row of the profile, and the status of every
// registered file. Each is timed in the CPU time (user and system) the
// child used, from fork to exit, which its parent's wait reports.
#include "bench_case.hpp"
#include "bench_fonts.hpp"
#include "paired_times.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

extern char** environ;

namespace quelldex::bench {

namespace {

struct ChildCost {
    double cpuNs;
    double peakKiB;   // largest resident set
};

// Runs `program` (no arguments, this process's environment) and waits for
// it. Throws unless it exits with 0.
ChildCost runChild(const char* program) {
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    // The child's largest resident set counts the copy of this process that
    // fork() makes: the memory that other cases freed (page caches, read
    // buffers) is given back first, so that the copy stays smaller than the
    // client.
    malloc_trim(0);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        execve(program, arguments, environ);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(program) + " failed");
    auto ns = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3; };
    return {ns(usage.ru_utime) + ns(usage.ru_stime), static_cast<double>(usage.ru_maxrss)};
}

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
