// Matching and listing on a live catalogue, each timed by turns with the
// same pass over the catalogue written plainly.
#include "bench_fonts.hpp"
#include "paired_times.hpp"

#include <fontconfig/fontconfig.h>

#include "catalogue/catalogue.hpp"
#include "pattern/pattern.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quelldex::bench {

namespace {

using catalogue::CatalogueEntry;

// A bold italic request: no catalogue font has a style with both words, so
// no scan ends early and every figure is a whole pass.
constexpr int kWeight = FC_WEIGHT_BOLD;
constexpr int kSlant = FC_SLANT_ITALIC;
constexpr const char* kPresentFamily = "DejaVu Sans";
constexpr const char* kAbsentFamily = "Absent Sans";   // falls back to HELVETICA
constexpr const char* kListedFamily = "DejaVu";

// The catalogue of size n for the duration of one benchmark.
class LiveCatalogue {
public:
    explicit LiveCatalogue(int n) {
        useProfile(n);
        FcInit();
        int count = 0;
        for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next) ++count;
        if (count != n) throw std::runtime_error("the catalogue lacks fonts");
    }
    ~LiveCatalogue() { FcFini(); }
    LiveCatalogue(const LiveCatalogue&) = delete;
    LiveCatalogue& operator=(const LiveCatalogue&) = delete;
};

FcPattern* request(const char* family) {
    FcPattern* p = FcPatternCreate();
    if (family) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(p, FC_WEIGHT, kWeight);
    FcPatternAddInteger(p, FC_SLANT, kSlant);
    FcDefaultSubstitute(p);
    return p;
}

// The best entry among those whose family `belongs`, first of equals.
template <typename Belongs> const CatalogueEntry* plainBest(Belongs belongs) {
    const CatalogueEntry* best = nullptr;
    int bestScore = -1;
    for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next) {
        if (!belongs(entry->record.family)) continue;
        const int score = ((std::strstr(entry->record.style, "BOLD") != nullptr) == (kWeight > 100) ? 2 : 0) +
                          ((std::strstr(entry->record.style, "ITALIC") != nullptr) == (kSlant > 0) ? 1 : 0);
        if (score > bestScore) {
            best = entry;
            bestScore = score;
            if (score == 3) break;
        }
    }
    return best;
}

// The plain pass that finds the answer FcFontMatch gives for `wanted`
// (upper case): the family's best font, else the fallback family's.
const CatalogueEntry* plainMatch(const char* wanted) {
    const CatalogueEntry* best = plainBest([&](const char* family) { return std::strcmp(family, wanted) == 0; });
    if (best) return best;
    const char* fallback = std::strstr(wanted, "SWISS") || std::strstr(wanted, "SANS") ? "HELVETICA" : "TIMES NEW ROMAN";
    return plainBest([&](const char* family) { return std::strstr(family, fallback) != nullptr; });
}

// FcFontMatch + FcPatternDestroy, by turns with the plain pass.
void matchFonts(benchmark::State& state, const char* family, const char* wanted) {
    const int n = static_cast<int>(state.range(0));
    LiveCatalogue live(n);
    FcPattern* p = request(family);
    PairedTimes times(queryCallsPerTurn(n));
    for (auto _ : state)
        times.turn(
            [&] {
                FcResult result;
                FcPattern* answer = FcFontMatch(nullptr, p, &result);
                if (!answer) throw std::runtime_error("no match");
                benchmark::DoNotOptimize(answer);
                FcPatternDestroy(answer);
            },
            [&] {
                benchmark::DoNotOptimize(wanted);
                benchmark::DoNotOptimize(plainMatch(wanted));
            });
    times.report(state);
    FcPatternDestroy(p);
}

void matchPresent(benchmark::State& state) { matchFonts(state, kPresentFamily, "DEJAVU SANS"); }
void matchAbsent(benchmark::State& state) { matchFonts(state, kAbsentFamily, "ABSENT SANS"); }

// FcFontList + FcFontSetDestroy, by turns with one pass using the same
// filter and one allocation (and its release) per listed font, into an
// array made beforehand.
void listFonts(benchmark::State& state, const char* family, const char* wanted) {
    const int n = static_cast<int>(state.range(0));
    LiveCatalogue live(n);
    FcPattern* p = request(family);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr));
    std::vector<void*> listed(static_cast<std::size_t>(n));
    PairedTimes times(queryCallsPerTurn(n));
    for (auto _ : state)
        times.turn(
            [&] {
                FcFontSet* set = FcFontList(nullptr, p, objects);
                if (!set || set->nfont == 0) throw std::runtime_error("empty list");
                benchmark::DoNotOptimize(set);
                FcFontSetDestroy(set);
            },
            [&] {
                benchmark::DoNotOptimize(wanted);
                std::size_t count = 0;
                for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next)
                    if (!wanted || std::strstr(entry->record.family, wanted))
                        listed[count++] = std::calloc(1, sizeof(FcPattern));
                benchmark::DoNotOptimize(listed.data());
                for (std::size_t i = 0; i < count; ++i) std::free(listed[i]);
            });
    times.report(state);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(p);
}

void listAll(benchmark::State& state) { listFonts(state, nullptr, nullptr); }
void listFamily(benchmark::State& state) { listFonts(state, kListedFamily, "DEJAVU"); }

}  // namespace

void registerQueryBenchmarks() {
    for (const int n : kSizes) {
        benchmark::RegisterBenchmark("match_present", matchPresent)->Arg(n);
        benchmark::RegisterBenchmark("match_absent", matchAbsent)->Arg(n);
        benchmark::RegisterBenchmark("list_all", listAll)->Arg(n);
        benchmark::RegisterBenchmark("list_family", listFamily)->Arg(n);
    }
}

}  // namespace quelldex::bench
