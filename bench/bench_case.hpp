// One case of the benchmark program: a benchmark run at every catalogue
// size, which reports its time and its floor's through PairedTimes. The
// table lists the cases in the order they were registered.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace quelldex::bench {

void registerCase(const char* name, void (*run)(benchmark::State&));
// The same, run at the given sizes only (of the catalogue, or whatever the
// case names N); the table shows those.
void registerCase(const char* name, void (*run)(benchmark::State&), std::initializer_list<int> sizes);
const std::vector<std::string>& registeredCases();
// The sizes a case runs at, in the order registered.
const std::vector<int>& caseSizes(const std::string& name);

}  // namespace quelldex::bench
