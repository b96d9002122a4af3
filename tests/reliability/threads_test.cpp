// Threads: after FcInit the catalogue is only read, so any number of
// threads may match and list at once, each with patterns of its own. Run
// under ThreadSanitizer by scripts/test, which then reports any write that
// a reader could see.
#include "client_fixture.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quelldex::testing {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 300;

std::vector<std::string> listedFiles(const FcFontSet& set) {
    std::vector<std::string> files;
    for (int i = 0; i < set.nfont; ++i) files.push_back(stringOf(set.fonts[i], FC_FILE));
    return files;
}

// The defaulted comparison covers all four members, and the vectors compare element by element, so
// the same files in another order count as a difference.
struct Answers {
    std::string bold, fallback;
    std::vector<std::string> all, times;
    bool operator==(const Answers&) const = default;
};

// Every pattern and set is created and destroyed within the call, so threads calling this at once
// share nothing but the library's own state.
Answers ask() {
    Answers answers;
    FcResult result = FcResultNoMatch;
    Pattern bold = makeRequest({.family = "Helvetica", .weight = 200});
    Pattern boldAnswer(FcFontMatch(nullptr, bold.get(), &result));
    // A null answer is recorded as "", while an answer without a file gives "<no match>", so the
    // two cases stay distinct.
    answers.bold = boldAnswer ? stringOf(boldAnswer.get(), FC_FILE) : "";
    Pattern arial = makeRequest({.family = "Arial"});
    FcDefaultSubstitute(arial.get());
    Pattern fallbackAnswer(FcFontMatch(nullptr, arial.get(), &result));
    // The family is joined to the file so that a wrong name on the right file also shows as a
    // difference.
    answers.fallback = fallbackAnswer ? stringOf(fallbackAnswer.get(), FC_FILE) + "/" +
                                            stringOf(fallbackAnswer.get(), FC_FAMILY)
                                      : "";
    Pattern everything = makeRequest({});
    FontSet all(FcFontList(nullptr, everything.get(), nullptr));
    if (all) answers.all = listedFiles(*all);
    Pattern times = makeRequest({.family = "times"});
    FontSet sorted(FcFontSort(nullptr, times.get(), FcTrue, nullptr, &result));
    if (sorted) answers.times = listedFiles(*sorted);
    return answers;
}

TEST(Threads, EightThreadsMatchAndListTheSameCatalogueAtOnce) {
    std::vector<FontNames> fonts = {{"Helvetica", "Regular"}, {"Helvetica", "Bold"}, {"Times New Roman", "Regular"},
                                    {"Times New Roman", "Bold Italic"}};
    for (int i = 0; i < 40; ++i) fonts.push_back({"Family " + std::to_string(i), i % 2 ? "Bold" : "Regular"});
    StartedCatalogue catalogue(fonts);
    // The reference is taken before any thread exists. The size checks below (4 + 40 = 44 fonts
    // listed, 2 sorted for "times") keep empty answers from agreeing with each other unnoticed.
    const Answers expected = ask();
    ASSERT_EQ(expected.all.size(), fonts.size());
    ASSERT_EQ(expected.times.size(), 2u);

    std::atomic<int> differing{0};
    // Holds the threads back until all eight are created; otherwise the first could finish its
    // rounds before the last had started.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            // Mismatches among the 8 * 300 = 2400 answers are only counted here and are asserted
            // once, on the main thread.
            for (int round = 0; round < kRounds; ++round)
                if (!(ask() == expected)) ++differing;
        });
    go = true;
    // The threads use this function's locals by reference, so they must end before the count is
    // read and the catalogue is destroyed.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(differing.load(), 0);
}

}  // namespace
}  // namespace quelldex::testing
