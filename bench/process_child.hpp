// Running a whole process as the benchmarks time it: fork, exec, wait, from
// a small launcher of its own (process_launcher.c).
#pragma once

namespace quelldex::bench {

struct ChildCost {
    double cpuNs;     // user and system time of the child, from fork to exit
    double peakKiB;   // its largest resident set, its own: the launcher's copy is smaller
};

// Runs `program` (no arguments, this process's environment) through the
// launcher and waits for it. Throws unless it exits with 0.
ChildCost runChild(const char* program);

}  // namespace quelldex::bench
