// A case and its floor timed by turns within one benchmark. On a shared
// machine the processor's speed changes from one second to the next (the
// same start-up measured 22 ms and 39 ms in one run): two benchmarks run
// apart can meet different speeds, while the two halves of one turn meet
// the same. Each half is timed in CPU time (user and system) of the
// process; the files are in the page cache, so neither waits on a device.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <utility>

namespace quelldex::bench {

class PairedTimes {
public:
    // Each half of a turn makes `callsPerHalf` calls, so that a query of a
    // microsecond is timed over enough of them for the clock's own cost to
    // be lost.
    explicit PairedTimes(int callsPerHalf) : PairedTimes(callsPerHalf, callsPerHalf) {}
    // When the case and its floor differ in cost by orders (a lookup beside
    // a pass over the catalogue), each half makes the calls it needs to
    // outweigh the clock.
    PairedTimes(int caseCalls, int floorCalls)
        : caseCalls_(caseCalls), floorCalls_(floorCalls), caseFirst_(caseGoesFirstNext()) {}

    // Times `callCase` and `callFloor`, each called callsPerHalf times, the
    // one first that did not go first last time, so that neither always
    // finds the other's caches.
    template <typename Case, typename Floor> void turn(Case&& callCase, Floor&& callFloor) {
        turnMeasured([&] { return timed(callCase, caseCalls_); }, [&] { return timed(callFloor, floorCalls_); });
    }

    // The same for halves that measure themselves, such as a child process
    // whose CPU time only its parent's wait reports: each returns the
    // nanoseconds it took for all its calls.
    template <typename Case, typename Floor> void turnMeasured(Case&& measureCase, Floor&& measureFloor) {
        if (caseFirst_) {
            caseNs_ += measureCase();
            floorNs_ += measureFloor();
        } else {
            floorNs_ += measureFloor();
            caseNs_ += measureCase();
        }
        caseFirst_ = !caseFirst_;
    }

    // Reports both as time per call: the counters "case_ns" and "floor_ns".
    void report(benchmark::State& state) const {
        const double turns = static_cast<double>(state.iterations());
        state.counters["case_ns"] = turns > 0 ? caseNs_ / (turns * caseCalls_) : 0;
        state.counters["floor_ns"] = turns > 0 ? floorNs_ / (turns * floorCalls_) : 0;
    }

private:
    static double now() noexcept {
        timespec time;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e9 + static_cast<double>(time.tv_nsec);
    }
    template <typename Call> static double timed(Call& call, int calls) {
        const double start = now();
        for (int i = 0; i < calls; ++i) call();
        return now() - start;
    }

    // Which half opens a repetition's first turn alternates from one
    // PairedTimes to the next: a benchmark of one turn per repetition (a
    // cold start of 1,000 fonts) would otherwise always time its case
    // first, on the caches another benchmark left.
    static bool caseGoesFirstNext() noexcept {
        static bool next = false;
        next = !next;
        return next;
    }

    int caseCalls_, floorCalls_;
    double caseNs_ = 0;
    double floorNs_ = 0;
    bool caseFirst_;
};

// Calls per half turn for the queries on a catalogue of n fonts: a half
// then lasts some tens of microseconds.
inline int queryCallsPerTurn(int n) { return n >= 10000 ? 1 : 10000 / n; }
// The same for a query whose cost does not grow with the catalogue.
inline constexpr int kLookupCallsPerTurn = 1000;

}  // namespace quelldex::bench
