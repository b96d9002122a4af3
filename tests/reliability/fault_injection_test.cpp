// Allocation failure at every allocation: each exported function, and a
// start-up over several fonts with a cold and with a warm cache, is run
// with its first allocation failing, then its second, and so on until a
// run in which no allocation failed. The allocator counts FreeType's,
// SQLite's and the C++ runtime's allocations too. Every run must give back
// every block and give one of the answers the interface documents.
#include "client_fixture.hpp"
#include "failing_allocator.hpp"
#include "reliability_support.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/font_reader.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace quelldex::testing {
namespace {

using faults::ArmedFaults;
using faults::FaultPlan;

// Runs step(plan) with allocation k failing (and, when persistent, every
// later one), for k = 1, 2, ... until a run with no failure. Returns the
// number of allocation points exercised.
long failEachAllocationInTurn(const std::string& name, bool persistent,
                              const std::function<void(FaultPlan)>& step) {
    long k = 1;
    for (;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + (persistent ? " and every later one" : "") +
                     " failing");
        const long before = faults::liveBlocks();
        step(FaultPlan{k, persistent});
        const bool faulted = faults::faultsInjected() > 0;
        // A failed check keeps its message, which would count as a leak.
        if (!::testing::Test::HasFailure()) {
            EXPECT_EQ(faults::liveBlocks(), before) << "blocks leaked";
        }
        if (!faulted || ::testing::Test::HasFailure()) break;
    }
    reportFigure("allocation points, " + name + (persistent ? " (persistent)" : ""), k - 1);
    return k - 1;
}

void forBothModes(const std::string& name, const std::function<void(FaultPlan)>& step) {
    for (bool persistent : {false, true}) failEachAllocationInTurn(name, persistent, step);
}

std::size_t firstDifference(const Bytes& a, const Bytes& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at;
}

// ---- Start-up ---------------------------------------------------------

// Four fonts and a registration whose file is missing.
class StartupUnderFaults : public ::testing::Test {
protected:
    void SetUp() override {
        const std::pair<const char*, FontNames> fonts[] = {
            {"Helvetica", {"Helvetica", "Regular"}},
            {"Helvetica Bold", {"Helvetica", "Bold"}},
            {"Times New Roman", {"Times New Roman", "Regular"}},
            {"Courier", {"Courier", "Italic"}},
        };
        for (const auto& [key, names] : fonts) {
            keys_.push_back(key);
            profile_.installFont(key, std::string(key) + ".ttf", names);
        }
        profile_.registerFont("Missing", profile_.pathOf("missing.ttf"));

        // A clean start gives what every run is measured against, and does
        // the once-per-process set-up of SQLite outside the loop.
        ASSERT_EQ(FcInit(), FcTrue);
        all_ = catalogueFonts();
        FcFini();
        ASSERT_EQ(all_.size(), 4u);
        for (const std::string& key : keys_) cache_[key] = *profile_.value(kCacheApp, key);
    }

    void clearCache() {
        for (const std::string& key : keys_) profile_.remove(kCacheApp, key);
    }

    // One start-up with `plan` armed, checked: FcTrue with every font, or
    // FcFalse with nothing started, and then the next start, memory back,
    // serves every font; every cache value is absent or whole, and absent
    // ones only when allowed.
    // What a run may leave in the cache: values as the clean start wrote
    // them, or absent, or as the test put them before the run.
    enum class Before { Cold, Warm, Stale };

    void startAndCheck(FaultPlan plan, Before before) {
        FcBool started;
        {
            ArmedFaults armed(plan);
            started = FcInit();
        }
        const std::vector<CatalogueFont> fonts = catalogueFonts();
        if (started) {
            // A start that memory cut short is not reported done: a catalogue
            // kept with fonts missing would serve fewer until FcFini.
            EXPECT_EQ(fonts, all_);
        } else {
            EXPECT_TRUE(fonts.empty());
            EXPECT_FALSE(catalogue::theCatalogue().reader.running());
            EXPECT_GT(faults::faultsInjected(), 0);
        }
        FcFini();

        for (const std::string& key : keys_) {
            const std::optional<Bytes> value = profile_.value(kCacheApp, key);
            if (!value) {
                EXPECT_EQ(before, Before::Cold) << key;
                continue;
            }
            if (before == Before::Stale && *value == kStale) continue;
            EXPECT_EQ(*value, cache_[key]) << key << " differs from byte " << firstDifference(*value, cache_[key]);
        }
        EXPECT_FALSE(profile_.value(kCacheApp, "Missing"));
        EXPECT_EQ(integrityCheck(profile_.file()), "ok");

        // The start that failed left nothing that keeps the next one short.
        if (!started) {
            EXPECT_EQ(FcInit(), FcTrue);
            EXPECT_EQ(catalogueFonts(), all_);
            FcFini();
        }
    }

    const Bytes kStale = Bytes(100, 1);
    TestProfile profile_;
    std::vector<std::string> keys_;
    std::vector<CatalogueFont> all_;
    std::map<std::string, Bytes> cache_;
};

TEST_F(StartupUnderFaults, ColdCache) {
    forBothModes("FcInit, cold cache", [&](FaultPlan plan) {
        clearCache();
        startAndCheck(plan, Before::Cold);
    });
}

TEST_F(StartupUnderFaults, WarmCache) {
    forBothModes("FcInit, warm cache", [&](FaultPlan plan) { startAndCheck(plan, Before::Warm); });
}

// A damaged cache value makes every font be read again and written back.
TEST_F(StartupUnderFaults, StaleCache) {
    forBothModes("FcInit, stale cache", [&](FaultPlan plan) {
        for (const std::string& key : keys_) profile_.putData(kCacheApp, key, kStale);
        startAndCheck(plan, Before::Stale);
    });
}

TEST_F(StartupUnderFaults, FiniAfterStart) {
    forBothModes("FcFini", [&](FaultPlan plan) {
        ASSERT_EQ(FcInit(), FcTrue);
        {
            ArmedFaults armed(plan);
            FcFini();
        }
        EXPECT_EQ(catalogue::catalogueHead(), nullptr);
    });
}

// ---- The pattern, match and list calls on a started catalogue -----------

class InterfaceUnderFaults : public ::testing::Test {
public:
    static constexpr std::size_t kFonts = 34;  // more than one 32-slot step of a list's array

    InterfaceUnderFaults() : catalogue_(fonts()) {}

    static std::vector<FontNames> fonts() {
        std::vector<FontNames> names = {{"Times New Roman", "Regular"}, {"Helvetica", "Bold"}};
        while (names.size() < kFonts) names.push_back({"Filler " + std::to_string(names.size()), "Regular"});
        return names;
    }

    std::vector<std::string> listedFiles(const FcFontSet* set) {
        std::vector<std::string> files;
        for (int i = 0; i < set->nfont; ++i) files.push_back(stringOf(set->fonts[i], FC_FILE));
        return files;
    }

    std::vector<std::string> allFiles() {
        std::vector<std::string> files;
        for (std::size_t i = 0; i < kFonts; ++i) files.push_back(catalogue_.path(i));
        return files;
    }

    // Null under a fault, or the whole list: never one that memory cut
    // short, which a caller would take for the fonts registered.
    void checkSet(const FcFontSet* set, bool faulted) {
        if (!set) {
            EXPECT_TRUE(faulted);
            return;
        }
        EXPECT_LE(set->nfont, set->sfont);
        EXPECT_EQ(set->sfont % 32, 0);
        EXPECT_EQ(listedFiles(set), allFiles());
    }

    StartedCatalogue catalogue_;
};

// What is called, as failures name it, and the test's name: short, since
// ctest pads every result line to its longest test name.
struct Call {
    const char* name;
    const char* label;
    void (*step)(InterfaceUnderFaults&, FaultPlan);
};

void PrintTo(const Call& call, std::ostream* out) { *out << call.name; }

std::string testName(const ::testing::TestParamInfo<Call>& info) { return info.param.label; }

class InterfaceCalls : public InterfaceUnderFaults, public ::testing::WithParamInterface<Call> {};

// A request for "Old", made with no fault armed.
Pattern oldRequest() { return makeRequest({.family = "Old"}); }

#define ARMED(plan, ...)             \
    do {                             \
        ArmedFaults armed_(plan);    \
        __VA_ARGS__;                 \
    } while (false)

const Call kCalls[] = {
    {"FcPatternCreate", "FcPatternCreate",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         FcPattern* p;
         ARMED(plan, p = FcPatternCreate());
         if (!p) {
             EXPECT_GT(faults::faultsInjected(), 0);
             return;
         }
         EXPECT_EQ(stringOf(p, FC_FAMILY), "<no match>");
         FcPatternDestroy(p);
     }},
    {"FcPatternDestroy", "FcPatternDestroy",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         FcPattern* p = oldRequest().release();
         ARMED(plan, FcPatternDestroy(p); FcPatternDestroy(nullptr));
     }},
    {"FcPatternAddString", "FcPatternAddString",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         Pattern p = oldRequest();
         FcBool stored;
         ARMED(plan, stored = FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("Times")));
         EXPECT_EQ(stringOf(p.get(), FC_FAMILY), stored ? "TIMES" : "OLD");
         EXPECT_TRUE(stored || faults::faultsInjected() > 0);
     }},
    {"FcPatternAddString, its own family", "AddStringOwnFamily",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         Pattern p = oldRequest();
         FcChar8* own = nullptr;
         ASSERT_EQ(FcPatternGetString(p.get(), FC_FAMILY, 0, &own), FcResultMatch);
         ARMED(plan, FcPatternAddString(p.get(), FC_FAMILY, own));
         EXPECT_EQ(stringOf(p.get(), FC_FAMILY), "OLD");
     }},
    {"FcPatternAddInteger, FcPatternAddDouble, FcPatternAddBool, FcPatternDel", "AddOthersAndDel",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         Pattern p = oldRequest();
         FcBool answers[5];
         ARMED(plan, answers[0] = FcPatternAddInteger(p.get(), FC_WEIGHT, 200);
               answers[1] = FcPatternAddInteger(p.get(), FC_SLANT, 100);
               answers[2] = FcPatternAddDouble(p.get(), FC_PIXEL_SIZE, 9.5);
               answers[3] = FcPatternAddBool(p.get(), FC_HINTING, FcFalse);
               answers[4] = FcPatternDel(p.get(), FC_FAMILY));
         for (FcBool answer : answers) EXPECT_EQ(answer, FcTrue);
         int weight = 0;
         EXPECT_EQ(FcPatternGetInteger(p.get(), FC_WEIGHT, 0, &weight), FcResultMatch);
         EXPECT_EQ(weight, 200);
     }},
    {"the get calls and the substitutions", "GetsAndSubstitutes",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         Pattern p = oldRequest();
         int index = -1, hintStyle = -1;
         double size = -1;
         FcChar8* family = nullptr;
         FcBool hinting = FcFalse;
         FcValue value{};
         FcResult results[5];
         FcBool substituted;
         ARMED(plan, FcDefaultSubstitute(p.get()); substituted = FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
               results[0] = FcPatternGetInteger(p.get(), FC_INDEX, 0, &index);
               results[1] = FcPatternGetInteger(p.get(), FC_HINT_STYLE, 0, &hintStyle);
               results[2] = FcPatternGetDouble(p.get(), FC_PIXEL_SIZE, 0, &size);
               results[3] = FcPatternGetString(p.get(), FC_FAMILY, 0, &family);
               results[4] = FcPatternGetBool(p.get(), FC_HINTING, 0, &hinting);
               FcPatternGet(p.get(), FC_ANTIALIAS, 0, &value));
         for (FcResult result : results) EXPECT_EQ(result, FcResultMatch);
         EXPECT_EQ(substituted, FcTrue);
         EXPECT_EQ(index, 0);
         EXPECT_EQ(hintStyle, 3);
         EXPECT_EQ(size, 12.5);
         EXPECT_STREQ(reinterpret_cast<const char*>(family), "OLD");
         EXPECT_EQ(hinting, FcTrue);
         EXPECT_EQ(value.type, FcTypeBool);
     }},
    {"FcInitReinitialize, FcConfigUptoDate, FcInit when started", "ReinitAndUpToDate",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         FcBool answers[3];
         ARMED(plan, answers[0] = FcInitReinitialize(); answers[1] = FcConfigUptoDate(nullptr);
               answers[2] = FcInit());
         for (FcBool answer : answers) EXPECT_EQ(answer, FcTrue);
         EXPECT_EQ(catalogueFonts().size(), InterfaceUnderFaults::kFonts);
     }},
    {"FcFontMatch", "FcFontMatch",
     [](InterfaceUnderFaults& self, FaultPlan plan) {
         // Arial falls back to Times New Roman, so a family that could not
         // be copied shows as the chosen font's.
         Pattern request = makeRequest({.family = "Arial"});
         FcResult result = FcResultMatch;
         FcPattern* answer;
         ARMED(plan, answer = FcFontMatch(nullptr, request.get(), &result));
         Pattern owned(answer);
         if (!answer) {
             EXPECT_EQ(result, FcResultOutOfMemory);
             EXPECT_GT(faults::faultsInjected(), 0);
             return;
         }
         EXPECT_EQ(result, FcResultMatch);
         EXPECT_EQ(stringOf(answer, FC_FILE), self.catalogue_.path(0));
         const std::string family = stringOf(answer, FC_FAMILY);
         EXPECT_TRUE(family == "ARIAL" || (faults::faultsInjected() > 0 && family == "TIMES NEW ROMAN")) << family;
         EXPECT_EQ(stringOf(request.get(), FC_FAMILY), "ARIAL");
     }},
    {"FcFontList", "FcFontList",
     [](InterfaceUnderFaults& self, FaultPlan plan) {
         Pattern request = makeRequest({});
         FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
         FcFontSet* set;
         ARMED(plan, set = FcFontList(nullptr, request.get(), objects));
         self.checkSet(set, faults::faultsInjected() > 0);
         FcFontSetDestroy(set);
         FcObjectSetDestroy(objects);
     }},
    {"FcFontSort", "FcFontSort",
     [](InterfaceUnderFaults& self, FaultPlan plan) {
         Pattern request = makeRequest({});
         FcResult result = FcResultNoMatch;
         FcFontSet* set;
         ARMED(plan, set = FcFontSort(nullptr, request.get(), FcTrue, nullptr, &result));
         self.checkSet(set, faults::faultsInjected() > 0);
         EXPECT_EQ(result, set ? FcResultMatch : FcResultOutOfMemory);
         FcFontSetDestroy(set);
     }},
    {"FcFontSetDestroy", "FcFontSetDestroy",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         Pattern request = makeRequest({});
         FcFontSet* set = FcFontList(nullptr, request.get(), nullptr);
         ASSERT_NE(set, nullptr);
         ARMED(plan, FcFontSetDestroy(set); FcFontSetDestroy(nullptr));
     }},
    {"FcObjectSetBuild, FcObjectSetDestroy", "ObjectSets",
     [](InterfaceUnderFaults&, FaultPlan plan) {
         FcObjectSet* objects;
         ARMED(plan, objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr));
         if (!objects) {
             EXPECT_GT(faults::faultsInjected(), 0);
             return;
         }
         EXPECT_EQ(objects->nobject, 0);
         EXPECT_EQ(objects->objects, nullptr);
         ARMED(plan, FcObjectSetDestroy(objects); FcObjectSetDestroy(nullptr));
     }},
};

TEST_P(InterfaceCalls, AllocationMayFail) {
    const Call& call = GetParam();
    forBothModes(call.name, [&](FaultPlan plan) { call.step(*this, plan); });
}

INSTANTIATE_TEST_SUITE_P(Each, InterfaceCalls, ::testing::ValuesIn(kCalls), testName);

}  // namespace
}  // namespace quelldex::testing
