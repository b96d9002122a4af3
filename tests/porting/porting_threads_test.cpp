// The implicit start from many threads: a program whose first calls come
// from several threads at once, none of which called FcInit, gets one
// start-up of the library, one view of the served fonts, and the same
// answers in every thread. Run in the
// native build and, by scripts/test, under ThreadSanitizer.
#include "ported_profile.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quelldex::testing {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 20;

struct FirstCall {
    const char* name;
    // What one thread asks first; the text it gives is compared across
    // threads.
    std::string (*ask)();
    friend void PrintTo(const FirstCall& call, std::ostream* out) { *out << call.name; }
};

std::string matchBold() {
    FcPattern* request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>("Sans Family"));
    FcPatternAddInteger(request, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcResult result = FcResultNoMatch;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    std::string file = fileName(answer);
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    return file;
}

std::string currentConfigurationFonts() {
    if (!FcConfigGetCurrent()) return "<no configuration>";
    const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    return fonts ? std::to_string(fonts->nfont) + " fonts" : "<no fonts>";
}

// A sort, and every sorted font's character set read: the served fonts'
// view is made by one thread and read by all.
std::string sortedCoverage() {
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>("Serif Family"));
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, request, FcFalse, nullptr, &result);
    std::string files;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcCharSet* chars = nullptr;
        FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars);
        files += fileName(sorted->fonts[i]) + " " + std::to_string(FcCharSetCount(chars)) + "\n";
    }
    FcFontSetDestroy(sorted);
    FcPatternDestroy(request);
    return files;
}

class PortingThreads : public ::testing::TestWithParam<FirstCall> {};

TEST_P(PortingThreads, StartsOnce) {
    const PortedProfile profile({{"sans.ttf", "Sans Family", "Regular"},
                                 {"sans-bold.ttf", "Sans Family", "Bold"},
                                 {"serif.ttf", "Serif Family", "Regular"}});
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> answers(kThreads);
        std::atomic<int> waiting{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                answers[t] = GetParam().ask();
            });
        for (std::thread& thread : threads) thread.join();
        // Every thread saw the library started once, with each font once.
        const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
        ASSERT_NE(fonts, nullptr);
        EXPECT_EQ(fonts->nfont, 3) << "round " << round;
        for (const std::string& answer : answers) EXPECT_EQ(answer, answers.front()) << "round " << round;
        FcFini();
    }
}

INSTANTIATE_TEST_SUITE_P(FirstCalls, PortingThreads,
                         ::testing::Values(FirstCall{"FcFontMatch", matchBold},
                                           FirstCall{"FcConfigGetCurrent", currentConfigurationFonts},
                                           FirstCall{"FcFontSort", sortedCoverage}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quelldex::testing
