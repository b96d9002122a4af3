// The floors of a start-up in the benchmark's process: what any start-up
// must read, whatever its implementation; and the warm start timed beside
// its floor, on whichever material.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace quelldex::bench {

// stat() of every path.
void statAll(const std::vector<std::string>& paths);

// Floor of a warm start, what any start-up must read: a stat() of each of
// `paths` and one query over every row of both applications of the profile
// `file`, the registrations' paths and the cached records. Throws unless it
// finds n of each.
void warmFloor(const std::vector<std::string>& paths, const std::string& file, int n);

// FcInit + FcFini on the profile `file` that the library is pointed at,
// which registers `paths` (one start first brings every cached record up
// to date), by turns with warmFloor() on the same, reported into `state`.
void timeWarmStarts(benchmark::State& state, const std::vector<std::string>& paths, const std::string& file);

}  // namespace quelldex::bench
