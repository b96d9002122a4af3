// Matching and listing on a live catalogue, each beside the same pass
// over the catalogue written plainly.
#include "bench_fonts.hpp"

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

void matchFonts(benchmark::State& state, const char* family) {
    LiveCatalogue live(static_cast<int>(state.range(0)));
    FcPattern* p = request(family);
    for (auto _ : state) {
        FcResult result;
        FcPattern* answer = FcFontMatch(nullptr, p, &result);
        if (!answer) throw std::runtime_error("no match");
        benchmark::DoNotOptimize(answer);
        FcPatternDestroy(answer);
    }
    FcPatternDestroy(p);
}

void matchPresent(benchmark::State& state) { matchFonts(state, kPresentFamily); }
void matchAbsent(benchmark::State& state) { matchFonts(state, kAbsentFamily); }

void matchPresentFloor(benchmark::State& state) {
    LiveCatalogue live(static_cast<int>(state.range(0)));
    const char* wanted = "DEJAVU SANS";
    for (auto _ : state) {
        benchmark::DoNotOptimize(wanted);
        benchmark::DoNotOptimize(plainBest([&](const char* family) { return std::strcmp(family, wanted) == 0; }));
    }
}

void matchAbsentFloor(benchmark::State& state) {
    LiveCatalogue live(static_cast<int>(state.range(0)));
    const char* wanted = "ABSENT SANS";
    for (auto _ : state) {
        benchmark::DoNotOptimize(wanted);
        const CatalogueEntry* best = plainBest([&](const char* family) { return std::strcmp(family, wanted) == 0; });
        if (!best) {
            const char* fallback =
                std::strstr(wanted, "SWISS") || std::strstr(wanted, "SANS") ? "HELVETICA" : "TIMES NEW ROMAN";
            best = plainBest([&](const char* family) { return std::strstr(family, fallback) != nullptr; });
        }
        benchmark::DoNotOptimize(best);
    }
}

void listFonts(benchmark::State& state, const char* family) {
    LiveCatalogue live(static_cast<int>(state.range(0)));
    FcPattern* p = request(family);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr));
    for (auto _ : state) {
        FcFontSet* set = FcFontList(nullptr, p, objects);
        if (!set || set->nfont == 0) throw std::runtime_error("empty list");
        benchmark::DoNotOptimize(set);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(p);
}

void listAll(benchmark::State& state) { listFonts(state, nullptr); }
void listFamily(benchmark::State& state) { listFonts(state, kListedFamily); }

// One pass with the same filter and one allocation (and its release) per
// listed font, into an array made beforehand.
void listFloor(benchmark::State& state, const char* wanted) {
    const int n = static_cast<int>(state.range(0));
    LiveCatalogue live(n);
    std::vector<void*> listed(static_cast<std::size_t>(n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(wanted);
        std::size_t count = 0;
        for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next)
            if (!wanted || std::strstr(entry->record.family, wanted)) listed[count++] = std::calloc(1, sizeof(FcPattern));
        benchmark::DoNotOptimize(listed.data());
        for (std::size_t i = 0; i < count; ++i) std::free(listed[i]);
    }
}

void listAllFloor(benchmark::State& state) { listFloor(state, nullptr); }
void listFamilyFloor(benchmark::State& state) { listFloor(state, "DEJAVU"); }

}  // namespace

void registerQueryBenchmarks() {
    for (const int n : kSizes) {
        benchmark::RegisterBenchmark("match_present", matchPresent)->Arg(n);
        benchmark::RegisterBenchmark("match_present_floor", matchPresentFloor)->Arg(n);
        benchmark::RegisterBenchmark("match_absent", matchAbsent)->Arg(n);
        benchmark::RegisterBenchmark("match_absent_floor", matchAbsentFloor)->Arg(n);
        benchmark::RegisterBenchmark("list_all", listAll)->Arg(n);
        benchmark::RegisterBenchmark("list_all_floor", listAllFloor)->Arg(n);
        benchmark::RegisterBenchmark("list_family", listFamily)->Arg(n);
        benchmark::RegisterBenchmark("list_family_floor", listFamilyFloor)->Arg(n);
    }
}

}  // namespace quelldex::bench
