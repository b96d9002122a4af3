// Runs every benchmark in one process, repetitions of all cases randomly
// interleaved, and prints each case's time beside its floor's, the
// growth from the smallest catalogue to the largest, and one TARGET line
// per goal: `TARGET <name> <ratio> <limit>`.
#include "bench_fonts.hpp"
#include "memory_probe.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quelldex::bench {
void registerStartupBenchmarks();
void registerQueryBenchmarks();
void registerRegisterBenchmarks();
}  // namespace quelldex::bench

namespace {

using namespace quelldex::bench;

constexpr int kLargest = kSizes[std::size(kSizes) - 1];
constexpr int kSmallest = kSizes[0];
constexpr double kRecordBytes = 628;
constexpr double kMemoryLimitBytes = 1024;

// Keeps, for every repetition, the case's and the floor's CPU time per
// call (timed by turns, see paired_times.hpp), by case name and catalogue
// size; prints nothing.
class Collector : public benchmark::BenchmarkReporter {
public:
    struct Repetition {
        double caseNs, floorNs;
    };

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const auto caseNs = run.counters.find("case_ns"), floorNs = run.counters.find("floor_ns");
            if (run.error_occurred || caseNs == run.counters.end() || floorNs == run.counters.end()) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_occurred ? run.error_message.c_str() : "no paired times");
                failed = true;
                continue;
            }
            repetitions_[{run.run_name.function_name, std::stoi(run.run_name.args)}].push_back(
                {caseNs->second.value, floorNs->second.value});
            std::fputc('.', stderr);
        }
    }

    // Medians over the repetitions, 0 when the case did not run: the case's
    // time, the floor's, and the ratio of the two within a repetition (not
    // the ratio of the medians, so that each ratio compares times taken at
    // the same moment).
    double caseTime(const std::string& name, int n) const { return median(name, n, &caseOf); }
    double floorTime(const std::string& name, int n) const { return median(name, n, &floorOf); }
    double ratio(const std::string& name, int n) const { return median(name, n, &ratioOf); }
    std::size_t repetitions(const std::string& name, int n) const {
        const auto found = repetitions_.find({name, n});
        return found == repetitions_.end() ? 0 : found->second.size();
    }

    bool failed = false;

private:
    static double caseOf(const Repetition& r) { return r.caseNs; }
    static double floorOf(const Repetition& r) { return r.floorNs; }
    static double ratioOf(const Repetition& r) { return r.floorNs > 0 ? r.caseNs / r.floorNs : 0; }

    double median(const std::string& name, int n, double (*of)(const Repetition&)) const {
        const auto found = repetitions_.find({name, n});
        if (found == repetitions_.end() || found->second.empty()) return 0;
        std::vector<double> values;
        for (const Repetition& r : found->second) values.push_back(of(r));
        std::sort(values.begin(), values.end());
        const std::size_t mid = values.size() / 2;
        return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    }

    std::map<std::pair<std::string, int>, std::vector<Repetition>> repetitions_;
};

std::string formatTime(double ns) {
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.3f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.3f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    return text;
}

struct Target {
    const char* caseName;
    double limit;
};
constexpr Target kTargets[] = {
    {"warm", 1.5},       {"cold", 1.25},     {"match_present", 1.5},
    {"match_absent", 1.5}, {"list_all", 2.0}, {"list_family", 2.0},
    {"register", 1.3},
};

int report(const Collector& collector) {
    std::printf("\nmedian CPU time per call, and median ratio, over interleaved repetitions\n");
    std::printf("%-14s %5s %14s %14s %7s %5s\n", "case", "N", "time", "floor", "ratio", "reps");
    for (const Target& target : kTargets)
        for (const int n : kSizes)
            if (collector.repetitions(target.caseName, n) > 0)  // register runs at 100 and 1000 only
            std::printf("%-14s %5d %14s %14s %7.2f %5zu\n", target.caseName, n,
                        formatTime(collector.caseTime(target.caseName, n)).c_str(),
                        formatTime(collector.floorTime(target.caseName, n)).c_str(), collector.ratio(target.caseName, n),
                        collector.repetitions(target.caseName, n));
    double memoryAtLargest = 0;
    for (const int n : kSizes) {
        const double perFont = heapBytesPerFont(n);
        if (n == kLargest) memoryAtLargest = perFont;
        std::printf("%-14s %5d %12.0f B %12.0f B %7.2f\n", "memory/font", n, perFont, kRecordBytes,
                    perFont / kRecordBytes);
    }

    // Fixed costs weigh on the small catalogues, so the last decade shows
    // the per-font growth more plainly than the whole range.
    constexpr int kMiddle = kSizes[1];
    auto growth = [&](auto time, const char* name, int from, int to) {
        const double small = (collector.*time)(name, from);
        return small > 0 ? (collector.*time)(name, to) / small : 0.0;
    };
    std::printf("\ngrowth        N=%d->%d (linear %dx)   N=%d->%d (linear %dx)\n", kSmallest, kLargest,
                kLargest / kSmallest, kMiddle, kLargest, kLargest / kMiddle);
    for (const Target& target : kTargets) {
        const char* name = target.caseName;
        if (collector.repetitions(name, kSmallest) == 0) continue;
        std::printf("%-14s %8.1fx  floor %6.1fx      %8.1fx  floor %6.1fx\n", name,
                    growth(&Collector::caseTime, name, kSmallest, kLargest),
                    growth(&Collector::floorTime, name, kSmallest, kLargest),
                    growth(&Collector::caseTime, name, kMiddle, kLargest),
                    growth(&Collector::floorTime, name, kMiddle, kLargest));
    }

    std::printf("\n");
    for (const Target& target : kTargets)
        std::printf("TARGET %s %.2f %.2f\n", target.caseName, collector.ratio(target.caseName, kLargest), target.limit);
    // Memory as a ratio to the record too: held bytes per 628, limit 1 KiB.
    std::printf("TARGET memory %.2f %.2f\n", memoryAtLargest / kRecordBytes, kMemoryLimitBytes / kRecordBytes);
    return collector.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Defaults first, so that options on the command line override them.
        std::vector<std::string> arguments = {argv[0], "--benchmark_repetitions=31",
                                              "--benchmark_enable_random_interleaving=true",
                                              "--benchmark_min_time=0.05"};
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
        std::vector<char*> pointers;
        for (std::string& argument : arguments) pointers.push_back(argument.data());
        int count = static_cast<int>(pointers.size());
        benchmark::Initialize(&count, pointers.data());
        if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return 2;

        benchFonts();  // the fonts and profiles, before any timing
        registerStartupBenchmarks();
        registerQueryBenchmarks();
        registerRegisterBenchmarks();
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        std::fputc('\n', stderr);
        return report(collector);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quelldex_bench: %s\n", error.what());
        return 1;
    }
}
