// The porting library's lists and sorts on the distribution's fonts
// (real_fonts.hpp), warm (the served fonts' view made), beside a floor that
// reads the same fonts' facts from the facts store:
// - porting_list: FcFontList of every font, each a pattern of its facts;
// - porting_sort: FcFontSort of every font for a generic family, each font
//   weighed and the whole list ordered.
// And the heap a listed font's pattern holds (the row "pattern/font"; its
// target is in bytes). The calls are made by a program of their own,
// porting_child.cpp, built as a ported program is: this process holds the
// library's insides, which a ported program's calls must not meet.
#include "bench_case.hpp"
#include "paired_times.hpp"
#include "real_fonts.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quelldex::bench {

namespace {

// What a listed font's pattern may hold of the heap, in bytes: a record that
// points at the font's facts, and its place in the set.
constexpr double kPatternMemoryLimit = 96;
// Turns of a case and its floor that one child times.
constexpr int kTurnsPerChild = 20;

// Runs the child with `arguments` and gives what it printed. Throws unless
// it exits with 0.
std::string childOutput(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(QUELLDEX_PORTING_CHILD)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(QUELLDEX_PORTING_CHILD) + " failed");
    return text;
}

void portingCase(benchmark::State& state, const char* mode) {
    useRealProfile(static_cast<int>(state.range(0)));
    PairedTimes times(kTurnsPerChild);
    for (auto _ : state) {
        double caseNs = 0, floorNs = 0;
        const std::string printed = childOutput({mode, std::to_string(kTurnsPerChild)});
        if (std::sscanf(printed.c_str(), "%lf %lf", &caseNs, &floorNs) != 2)
            throw std::runtime_error("the porting child printed no times");
        times.turnMeasured([&] { return caseNs; }, [&] { return floorNs; });
    }
    times.report(state);
}

void portingList(benchmark::State& state) { portingCase(state, "list"); }
void portingSort(benchmark::State& state) { portingCase(state, "sort"); }

}  // namespace

void registerPortingBenchmarks() {
    registerCase("porting_list", portingList, {kRealSizes[2]});
    registerCase("porting_sort", portingSort, {kRealSizes[2]});
}

double reportPatternMemory() {
    useRealProfile(kRealSizes[2]);
    double perFont = 0;
    int fonts = 0;
    if (std::sscanf(childOutput({"memory"}).c_str(), "%lf %d", &perFont, &fonts) != 2)
        throw std::runtime_error("the porting child printed no memory");
    std::printf("%-14s %5d %12.0f B %12.0f B %7.2f\n", "pattern/font", fonts, perFont, kPatternMemoryLimit,
                perFont / kPatternMemoryLimit);
    return perFont;
}

double patternMemoryLimit() { return kPatternMemoryLimit; }

}  // namespace quelldex::bench
