// Running a whole process as the benchmarks time it: fork, exec, wait.
#pragma once

namespace quelldex::bench {

struct ChildCost {
    double cpuNs;     // user and system time of the child, from fork to exit
    double peakKiB;   // largest resident set
};

// Runs `program` (no arguments, this process's environment) and waits for
// it. Throws unless it exits with 0.
ChildCost runChild(const char* program);

}  // namespace quelldex::bench
