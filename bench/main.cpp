// Runs every benchmark in one process, repetitions of all cases randomly
// interleaved, and prints each case's time beside its floor's, the
// growth from the smallest catalogue to the largest, and one TARGET line
// per goal: `TARGET <name> <ratio> <limit>`. With QUELLDEX_BENCH_DATA set,
// also writes the medians there, one `<case> <N> <time ns> <floor ns>` line
// each, for the plot.
//
// A new case: a registering function that calls registerCase(), declared
// and called below, and its target in kTargets.
#include "bench_case.hpp"
#include "bench_fonts.hpp"
#include "memory_probe.hpp"
#include "real_fonts.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quelldex::bench {

void registerStartupBenchmarks();
void registerLargeProfileBenchmarks();
void registerProcessBenchmarks();
void registerQueryBenchmarks();
void registerRegisterBenchmarks();
void registerCheckClientBenchmarks();
void registerRealFontBenchmarks();
void registerCheckClientTreeBenchmarks();
void registerFactsBenchmarks();
void registerPortingBenchmarks();
// Prints the row of the heap a font's facts hold; gives the bytes.
double reportFactsMemory();
double factsMemoryLimit();
// Prints the row of the heap a listed font's pattern holds; gives the bytes.
double reportPatternMemory();
double patternMemoryLimit();

}  // namespace quelldex::bench

namespace {

using namespace quelldex::bench;

constexpr int kLargest = kSizes[std::size(kSizes) - 1];
constexpr int kSmallest = kSizes[0];
constexpr double kRecordBytes = 628;
constexpr double kMemoryLimitBytes = 700;

// What a target bounds, at the largest catalogue: the median ratio of the
// case to its floor, or the case's time over its time at the smallest
// catalogue (TARGET name with "_growth"). A case that runs at one size of
// its own names it, or 0 for the one size it runs at.
enum class Bound { Ratio, Growth };
struct Target {
    const char* caseName;
    Bound bound;
    double limit;
    int n = kLargest;  // 0: the case's one size
    const char* label = nullptr;  // the TARGET line's name, when not the case's
};
constexpr Target kTargets[] = {
    {"warm", Bound::Ratio, 1.15},          {"cold", Bound::Ratio, 1.2},
    {"process", Bound::Ratio, 1.2},        {"match_present", Bound::Ratio, 0.1},
    {"match_present", Bound::Growth, 2.0}, {"match_absent", Bound::Ratio, 0.1},
    {"match_absent", Bound::Growth, 2.0},  {"list_all", Bound::Ratio, 2.0},
    {"list_family", Bound::Ratio, 2.0},    {"register", Bound::Ratio, 1.3},
    {"check_client", Bound::Ratio, 3.0, 100},  // N: the program's size in MB
    {"check_tree", Bound::Ratio, 1.5, 0},      // N: the ELF files of the system's library folder
    // N: the registrations, of which the key list serves 1,366 either way.
    {"large_profile", Bound::Ratio, 1.3, 5000, "large_profile_5000"},
    {"large_profile", Bound::Ratio, 1.3, 10000, "large_profile_10000"},
    // On the distribution's fonts (real_fonts.hpp), at 1,366 fonts; the
    // whole process beside the C library alone at each of its sizes.
    {"warm_real", Bound::Ratio, 1.15, 1366},
    {"process_real", Bound::Ratio, 1.15, 1366},
    {"process_flat", Bound::Ratio, 2.0, 100, "process_flat_100"},
    {"process_flat", Bound::Ratio, 2.0, 500, "process_flat_500"},
    {"process_flat", Bound::Ratio, 2.0, 1366, "process_flat_1366"},
    // The fonts' facts: one font's first reading (N: the real fonts read by
    // turns), and a warm process's first ask for all of them.
    {"facts_read", Bound::Ratio, 1.5, 100},
    {"facts_warm", Bound::Ratio, 2.5, 1366},
    // The porting library's warm list and sort of every font, beside reading
    // the same fonts' facts from the store.
    {"porting_list", Bound::Ratio, 2.0, 1366},
    {"porting_sort", Bound::Ratio, 2.0, 1366},
};

// Keeps, for every repetition, the counters a case reports: its CPU time
// per call and its floor's ("case_ns", "floor_ns", timed by turns, see
// paired_times.hpp) and any of its own, by case name and catalogue size;
// prints nothing.
class Collector : public benchmark::BenchmarkReporter {
public:
    using Counters = std::map<std::string, double>;

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred || !run.counters.count("case_ns") || !run.counters.count("floor_ns")) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_occurred ? run.error_message.c_str() : "no paired times");
                failed = true;
                continue;
            }
            Counters counters;
            for (const auto& [name, counter] : run.counters) counters[name] = counter.value;
            counters["ratio"] = counters["floor_ns"] > 0 ? counters["case_ns"] / counters["floor_ns"] : 0;
            repetitions_[{run.run_name.function_name, std::stoi(run.run_name.args)}].push_back(counters);
            std::fputc('.', stderr);
        }
    }

    // The median of one counter over the repetitions, 0 when the case did
    // not run. The ratio is taken within each repetition, not of the
    // medians, so that each compares times taken at the same moment.
    double median(const std::string& name, int n, const char* counter) const {
        const auto found = repetitions_.find({name, n});
        if (found == repetitions_.end()) return 0;
        std::vector<double> values;
        for (const Counters& r : found->second)
            if (const auto value = r.find(counter); value != r.end()) values.push_back(value->second);
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        const std::size_t mid = values.size() / 2;
        return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    }
    double caseTime(const std::string& name, int n) const { return median(name, n, "case_ns"); }
    double floorTime(const std::string& name, int n) const { return median(name, n, "floor_ns"); }
    double ratio(const std::string& name, int n) const { return median(name, n, "ratio"); }
    std::size_t repetitions(const std::string& name, int n) const {
        const auto found = repetitions_.find({name, n});
        return found == repetitions_.end() ? 0 : found->second.size();
    }

    bool failed = false;

private:
    std::map<std::pair<std::string, int>, std::vector<Counters>> repetitions_;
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

void writePlotData(const Collector& collector, const char* file) {
    FILE* out = std::fopen(file, "w");
    if (!out) {
        std::fprintf(stderr, "quelldex_bench: cannot write %s\n", file);
        return;
    }
    for (const std::string& name : registeredCases())
        for (const int n : caseSizes(name))
            if (collector.repetitions(name, n) > 0)
            std::fprintf(out, "%s %d %.1f %.1f\n", name.c_str(), n, collector.caseTime(name, n),
                         collector.floorTime(name, n));
    std::fclose(out);
}

int report(const Collector& collector) {
    std::printf("real material: %zu font files below /usr/share/fonts\n", realFonts().files());
    std::printf("\nmedian CPU time per call, and median ratio, over interleaved repetitions\n");
    std::printf("%-14s %5s %14s %14s %7s %5s\n", "case", "N", "time", "floor", "ratio", "reps");
    for (const std::string& name : registeredCases())
        for (const int n : caseSizes(name))
            if (collector.repetitions(name, n) > 0)
            std::printf("%-14s %5d %14s %14s %7.2f %5zu\n", name.c_str(), n, formatTime(collector.caseTime(name, n)).c_str(),
                        formatTime(collector.floorTime(name, n)).c_str(), collector.ratio(name, n),
                        collector.repetitions(name, n));
    double memoryAtLargest = 0;
    for (const int n : kSizes) {
        const double perFont = heapBytesPerFont(n);
        if (n == kLargest) memoryAtLargest = perFont;
        std::printf("%-14s %5d %12.0f B %12.0f B %7.2f\n", "memory/font", n, perFont, kRecordBytes,
                    perFont / kRecordBytes);
    }
    const double factsPerFont = reportFactsMemory();
    const double patternPerFont = reportPatternMemory();
    // Largest resident set of the whole-process case's client and floor.
    for (const int n : kSizes) {
        const double client = collector.median("process", n, "case_peak_kib");
        const double floor = collector.median("process", n, "floor_peak_kib");
        std::printf("%-14s %5d %10.0f KiB %10.0f KiB %7.2f\n", "process peak", n, client, floor,
                    floor > 0 ? client / floor : 0);
    }

    // Fixed costs weigh on the small catalogues, so the last decade shows
    // the per-font growth more plainly than the whole range.
    constexpr int kMiddle = kSizes[1];
    auto growth = [&](auto time, const std::string& name, int from, int to) {
        const double small = (collector.*time)(name, from);
        return small > 0 ? (collector.*time)(name, to) / small : 0.0;
    };
    std::printf("\ngrowth        N=%d->%d (linear %dx)   N=%d->%d (linear %dx)\n", kSmallest, kLargest,
                kLargest / kSmallest, kMiddle, kLargest, kLargest / kMiddle);
    for (const std::string& name : registeredCases())
        if (collector.repetitions(name, kSmallest) > 0)
        std::printf("%-14s %8.1fx  floor %6.1fx      %8.1fx  floor %6.1fx\n", name.c_str(),
                    growth(&Collector::caseTime, name, kSmallest, kLargest),
                    growth(&Collector::floorTime, name, kSmallest, kLargest),
                    growth(&Collector::caseTime, name, kMiddle, kLargest),
                    growth(&Collector::floorTime, name, kMiddle, kLargest));

    std::printf("\n");
    for (const Target& target : kTargets) {
        const int n = target.n ? target.n : caseSizes(target.caseName).front();
        if (target.bound == Bound::Ratio)
            std::printf("TARGET %s %.3f %.2f\n", target.label ? target.label : target.caseName,
                        collector.ratio(target.caseName, n), target.limit);
        else
            std::printf("TARGET %s_growth %.2f %.2f\n", target.caseName,
                        growth(&Collector::caseTime, target.caseName, kSmallest, kLargest), target.limit);
    }
    // Memory as a ratio to the record too: held bytes per 628.
    std::printf("TARGET memory %.2f %.2f\n", memoryAtLargest / kRecordBytes, kMemoryLimitBytes / kRecordBytes);
    std::printf("TARGET facts_memory %.2f %.2f\n", factsPerFont / 1024, factsMemoryLimit() / 1024);
    std::printf("TARGET pattern_memory %.0f %.0f\n", patternPerFont, patternMemoryLimit());
    if (const char* data = std::getenv("QUELLDEX_BENCH_DATA")) writePlotData(collector, data);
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
        realFonts();
        // The table's order.
        registerStartupBenchmarks();
        registerRealFontBenchmarks();
        registerLargeProfileBenchmarks();
        registerProcessBenchmarks();
        registerQueryBenchmarks();
        registerRegisterBenchmarks();
        registerCheckClientBenchmarks();
        registerCheckClientTreeBenchmarks();
        registerFactsBenchmarks();
        registerPortingBenchmarks();
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        std::fputc('\n', stderr);
        return report(collector);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quelldex_bench: %s\n", error.what());
        return 1;
    }
}
