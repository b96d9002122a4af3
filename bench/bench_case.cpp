/*
 * Registers a benchmark with the library once per size, and keeps the case names in order and each
 * name's sizes in function-local statics, from which a report can later walk what was run.
 */
#include "bench_case.hpp"

#include "bench_fonts.hpp"

#include <map>

namespace quelldex::bench {

namespace {

std::vector<std::string>& cases() {
    static std::vector<std::string> names;
    return names;
}

std::map<std::string, std::vector<int>>& sizes() {
    static std::map<std::string, std::vector<int>> byCase;
    return byCase;
}

}  // namespace

void registerCase(const char* name, void (*run)(benchmark::State&), std::initializer_list<int> sizes) {
    for (const int n : sizes) benchmark::RegisterBenchmark(name, run)->Arg(n);
    cases().emplace_back(name);
    // Qualified because the parameter hides the function of that name.
    quelldex::bench::sizes()[name].assign(sizes.begin(), sizes.end());
}

void registerCase(const char* name, void (*run)(benchmark::State&)) {
    registerCase(name, run, {kSizes[0], kSizes[1], kSizes[2]});
}

const std::vector<std::string>& registeredCases() { return cases(); }

// Throws std::out_of_range for an unregistered name.
const std::vector<int>& caseSizes(const std::string& name) { return sizes().at(name); }

}  // namespace quelldex::bench
