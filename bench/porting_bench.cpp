// The porting library's lists and sorts on the distribution's fonts
// (real_fonts.hpp), warm (the served fonts' view made), timed by turns with
// a floor that reads the same fonts' facts from the facts store:
// - porting_list: FcFontList of every font, each a pattern of its facts;
// - porting_sort: FcFontSort of every font for a generic family, each font
//   weighed and the whole list ordered.
// And the heap a listed font's pattern holds, beside the facts the store
// gives it (the row "pattern/font"; its target is in bytes).
//
// The calls are the porting library's, as a ported program makes them: this
// file alone reads the porting header.
#include "bench_case.hpp"
#include "paired_times.hpp"
#include "real_fonts.hpp"

#include "../porting/include/fontconfig/fontconfig.h"
#include "facts/facts_store.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <stdexcept>
#include <string>

namespace quelldex::bench {

namespace {

// What a listed font's pattern may hold of the heap, in bytes: a record that
// points at the font's facts, and its place in the set.
constexpr double kPatternMemoryLimit = 96;

// The real profile of size n, with the porting library started on it and its
// view of the served fonts made.
std::string startedOn(int n) {
    useRealProfile(n);
    FcFini();
    FcPattern* everything = FcPatternCreate();
    FcFontSet* all = FcFontList(nullptr, everything, nullptr);
    if (!all) throw std::runtime_error("the porting library lists no fonts");
    FcFontSetDestroy(all);
    FcPatternDestroy(everything);
    return facts::storePathFor(realFonts().profile(n));
}

void readStoreFloor(const std::string& store) { benchmark::DoNotOptimize(facts::readStore(store)); }

void portingList(benchmark::State& state) {
    const std::string store = startedOn(static_cast<int>(state.range(0)));
    FcPattern* everything = FcPatternCreate();
    PairedTimes times(1);
    for (auto _ : state)
        times.turn(
            [&] {
                FcFontSet* all = FcFontList(nullptr, everything, nullptr);
                benchmark::DoNotOptimize(all);
                FcFontSetDestroy(all);
            },
            [&] { readStoreFloor(store); });
    times.report(state);
    FcPatternDestroy(everything);
    FcFini();
}

void portingSort(benchmark::State& state) {
    const std::string store = startedOn(static_cast<int>(state.range(0)));
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>("sans\\-serif"));
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    PairedTimes times(1);
    for (auto _ : state)
        times.turn(
            [&] {
                FcResult result;
                FcFontSet* sorted = FcFontSort(nullptr, request, FcFalse, nullptr, &result);
                benchmark::DoNotOptimize(sorted);
                FcFontSetDestroy(sorted);
            },
            [&] { readStoreFloor(store); });
    times.report(state);
    FcPatternDestroy(request);
    FcFini();
}

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

}  // namespace

void registerPortingBenchmarks() {
    registerCase("porting_list", portingList, {kRealSizes[2]});
    registerCase("porting_sort", portingSort, {kRealSizes[2]});
}

double reportPatternMemory() {
    const int n = kRealSizes[2];
    const std::string store = startedOn(n);
    FcPattern* everything = FcPatternCreate();
    const double before = heapInUse();
    FcFontSet* all = FcFontList(nullptr, everything, nullptr);
    const double perFont = (heapInUse() - before) / all->nfont;
    const double factsPerFont = static_cast<double>(facts::readStore(store).size()) > 0
                                    ? static_cast<double>(std::filesystem::file_size(store)) / all->nfont
                                    : 0;
    std::printf("%-14s %5d %12.0f B %12.0f B %7.2f\n", "pattern/font", all->nfont, perFont, factsPerFont,
                factsPerFont > 0 ? perFont / factsPerFont : 0);
    FcFontSetDestroy(all);
    FcPatternDestroy(everything);
    FcFini();
    return perFont;
}

double patternMemoryLimit() { return kPatternMemoryLimit; }

}  // namespace quelldex::bench
