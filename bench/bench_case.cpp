#include "bench_case.hpp"

#include "bench_fonts.hpp"

namespace quelldex::bench {

namespace {

std::vector<std::string>& cases() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

void registerCase(const char* name, void (*run)(benchmark::State&), std::initializer_list<int> sizes) {
    for (const int n : sizes) benchmark::RegisterBenchmark(name, run)->Arg(n);
    cases().emplace_back(name);
}

void registerCase(const char* name, void (*run)(benchmark::State&)) {
    registerCase(name, run, {kSizes[0], kSizes[1], kSizes[2]});
}

const std::vector<std::string>& registeredCases() { return cases(); }

}  // namespace quelldex::bench
