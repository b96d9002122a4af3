// The porting library's side of the porting cases (porting_bench.cpp): a
// program of its own, built as a ported program is (the porting header, the
// shared porting library), since the benchmark program holds the library's
// insides. On the profile QUELLDEX_PROFILE names, warm (the served fonts'
// view made, the facts store written), it times by turns the call and a
// floor that reads the same fonts' facts from the store, each in CPU time:
//
//     quelldex_porting_bench_child list|sort TURNS    prints "CASE_NS FLOOR_NS" (sums over the turns)
//     quelldex_porting_bench_child memory             prints the heap bytes a listed font's pattern holds
#include "../porting/include/fontconfig/fontconfig.h"
#include "facts/facts_store.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <malloc.h>
#include <string>

namespace {

double now() {
    timespec time;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e9 + static_cast<double>(time.tv_nsec);
}

template <typename Call> double timed(Call&& call) {
    const double start = now();
    call();
    return now() - start;
}

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

FcFontSet* listAll(FcPattern* everything) { return FcFontList(nullptr, everything, nullptr); }

}  // namespace

int main(int argc, char** argv) {
    try {
        const char* profile = std::getenv("QUELLDEX_PROFILE");
        if (argc < 2 || !profile) {
            std::fprintf(stderr, "usage: QUELLDEX_PROFILE=FILE %s list|sort TURNS | memory\n", argv[0]);
            return 2;
        }
        const std::string mode = argv[1];
        const std::string store = quelldex::facts::storePathFor(profile);
        FcPattern* everything = FcPatternCreate();
        FcFontSet* warm = listAll(everything);  // makes the view, and the store
        if (!warm || warm->nfont == 0) throw std::runtime_error("the porting library lists no fonts");
        FcFontSetDestroy(warm);
        if (mode == "memory") {
            const double before = heapInUse();
            FcFontSet* all = listAll(everything);
            std::printf("%.1f %d\n", (heapInUse() - before) / all->nfont, all->nfont);
            FcFontSetDestroy(all);
            return 0;
        }
        const int turns = argc > 2 ? std::atoi(argv[2]) : 1;
        FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>("sans\\-serif"));
        FcConfigSubstitute(nullptr, request, FcMatchPattern);
        FcDefaultSubstitute(request);
        double caseNs = 0, floorNs = 0;
        for (int turn = 0; turn < turns; ++turn) {
            const auto callCase = [&] {
                FcResult result;
                FcFontSet* set = mode == "sort" ? FcFontSort(nullptr, request, FcFalse, nullptr, &result)
                                                : listAll(everything);
                benchmark::DoNotOptimize(set);
                FcFontSetDestroy(set);
            };
            const auto callFloor = [&] { benchmark::DoNotOptimize(quelldex::facts::readStore(store)); };
            // The one first that did not go first last time.
            if (turn % 2) {
                caseNs += timed(callCase);
                floorNs += timed(callFloor);
            } else {
                floorNs += timed(callFloor);
                caseNs += timed(callCase);
            }
        }
        std::printf("%.0f %.0f\n", caseNs, floorNs);
        FcPatternDestroy(request);
        FcPatternDestroy(everything);
        FcFini();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
