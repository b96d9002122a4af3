// Matching and listing on a live catalogue. A match is timed by turns with
// the library's own passes over the catalogue, which the family index
// replaces; a list with the same pass written plainly.
#include "bench_fonts.hpp"
#include "bench_case.hpp"
#include "paired_times.hpp"

#include <fontconfig/fontconfig.h>

#include "catalogue/catalogue.hpp"
#include "catalogue/family_index.hpp"
#include "pattern/match.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quelldex::bench {

namespace {

using catalogue::CatalogueEntry;

// A bold italic request: no catalogue font has a style with both words, so
// no pass ends early and every floor is a whole pass.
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
        if (!catalogue::familyIndexReady()) throw std::runtime_error("the catalogue has no family index");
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

// FcFontMatch + FcPatternDestroy, which find the answer through the
// family index, by turns with the choice by passes over the catalogue.
void matchFonts(benchmark::State& state, const char* family) {
    const int n = static_cast<int>(state.range(0));
    LiveCatalogue live(n);
    FcPattern* p = request(family);
    PairedTimes times(kLookupCallsPerTurn, queryCallsPerTurn(n));
    for (auto _ : state)
        times.turn(
            [&] {
                FcResult result;
                FcPattern* answer = FcFontMatch(nullptr, p, &result);
                if (!answer) throw std::runtime_error("no match");
                benchmark::DoNotOptimize(answer);
                FcPatternDestroy(answer);
            },
            [&] { benchmark::DoNotOptimize(pattern::chooseFontByScan(*p)); });
    times.report(state);
    FcPatternDestroy(p);
}

void matchPresent(benchmark::State& state) { matchFonts(state, kPresentFamily); }
void matchAbsent(benchmark::State& state) { matchFonts(state, kAbsentFamily); }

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
    registerCase("match_present", matchPresent);
    registerCase("match_absent", matchAbsent);
    registerCase("list_all", listAll);
    registerCase("list_family", listFamily);
}

}  // namespace quelldex::bench
