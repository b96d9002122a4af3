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
    explicit PairedTimes(int callsPerHalf) : calls_(callsPerHalf) {}

    // Times `callCase` and `callFloor`, each called callsPerHalf times, the
    // one first that did not go first last time, so that neither always
    // finds the other's caches.
    template <typename Case, typename Floor> void turn(Case&& callCase, Floor&& callFloor) {
        if (caseFirst_) {
            caseNs_ += timed(callCase);
            floorNs_ += timed(callFloor);
        } else {
            floorNs_ += timed(callFloor);
            caseNs_ += timed(callCase);
        }
        caseFirst_ = !caseFirst_;
    }

    // Reports both as time per call: the counters "case_ns" and "floor_ns".
    void report(benchmark::State& state) const {
        const double calls = static_cast<double>(state.iterations()) * calls_;
        state.counters["case_ns"] = calls > 0 ? caseNs_ / calls : 0;
        state.counters["floor_ns"] = calls > 0 ? floorNs_ / calls : 0;
    }

private:
    static double now() noexcept {
        timespec time;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e9 + static_cast<double>(time.tv_nsec);
    }
    template <typename Call> double timed(Call& call) const {
        const double start = now();
        for (int i = 0; i < calls_; ++i) call();
        return now() - start;
    }

    int calls_;
    double caseNs_ = 0;
    double floorNs_ = 0;
    bool caseFirst_ = true;
};

// Calls per half turn for the queries on a catalogue of n fonts: a half
// then lasts some tens of microseconds.
inline int queryCallsPerTurn(int n) { return n >= 10000 ? 1 : 10000 / n; }

}  // namespace quelldex::bench
