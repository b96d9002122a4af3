// Runs every benchmark in one process, repetitions of all cases randomly
// interleaved, and prints each case's median time beside its floor's, the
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
}  // namespace quelldex::bench

namespace {

using namespace quelldex::bench;

constexpr int kLargest = kSizes[std::size(kSizes) - 1];
constexpr int kSmallest = kSizes[0];
constexpr double kRecordBytes = 628;
constexpr double kMemoryLimitBytes = 1024;

// Keeps the CPU time (user and system) per iteration of every repetition,
// by case name and catalogue size; prints nothing. CPU time rather than wall
// time: other work on a shared machine delays a case without making it
// cost more, and both a case and its floor wait on no device (the files
// are in the page cache).
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                failed = true;
                continue;
            }
            const double ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            times[{run.run_name.function_name, std::stoi(run.run_name.args)}].push_back(ns);
            std::fputc('.', stderr);
        }
    }

    // The median repetition, in nanoseconds; 0 when the case did not run.
    double median(const std::string& name, int n) const {
        const auto found = times.find({name, n});
        if (found == times.end() || found->second.empty()) return 0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t mid = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    }
    std::size_t repetitions(const std::string& name, int n) const {
        const auto found = times.find({name, n});
        return found == times.end() ? 0 : found->second.size();
    }

    bool failed = false;

private:
    std::map<std::pair<std::string, int>, std::vector<double>> times;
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
};

int report(const Collector& collector) {
    std::printf("\nmedian CPU time per call over interleaved repetitions\n");
    std::printf("%-14s %5s %14s %14s %7s %5s\n", "case", "N", "time", "floor", "ratio", "reps");
    for (const Target& target : kTargets)
        for (const int n : kSizes) {
            const double time = collector.median(target.caseName, n);
            const double floor = collector.median(std::string(target.caseName) + "_floor", n);
            std::printf("%-14s %5d %14s %14s %7.2f %5zu\n", target.caseName, n, formatTime(time).c_str(),
                        formatTime(floor).c_str(), floor > 0 ? time / floor : 0.0,
                        collector.repetitions(target.caseName, n));
        }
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
    auto growth = [&](const std::string& name, int from, int to) {
        const double small = collector.median(name, from);
        return small > 0 ? collector.median(name, to) / small : 0.0;
    };
    std::printf("\ngrowth        N=%d->%d (linear %dx)   N=%d->%d (linear %dx)\n", kSmallest, kLargest,
                kLargest / kSmallest, kMiddle, kLargest, kLargest / kMiddle);
    for (const Target& target : kTargets) {
        const std::string floor = std::string(target.caseName) + "_floor";
        std::printf("%-14s %8.1fx  floor %6.1fx      %8.1fx  floor %6.1fx\n", target.caseName,
                    growth(target.caseName, kSmallest, kLargest), growth(floor, kSmallest, kLargest),
                    growth(target.caseName, kMiddle, kLargest), growth(floor, kMiddle, kLargest));
    }

    std::printf("\n");
    for (const Target& target : kTargets) {
        const double time = collector.median(target.caseName, kLargest);
        const double floor = collector.median(std::string(target.caseName) + "_floor", kLargest);
        std::printf("TARGET %s %.2f %.2f\n", target.caseName, floor > 0 ? time / floor : 0.0, target.limit);
    }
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
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        std::fputc('\n', stderr);
        return report(collector);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quelldex_bench: %s\n", error.what());
        return 1;
    }
}
