// The process's facts at their first use from many threads at once: one
// reading of each file, the same facts for every thread, no race (this
// executable is also built under ThreadSanitizer).
#include "facts_fixture.hpp"

#include "facts/facts_store.hpp"
#include "facts/font_facts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quelldex::testing {
namespace {

TEST(FactsThreads, FirstUseFromSixteenThreadsAtOnce) {
    FactsFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(folder.font("font" + std::to_string(i) + ".ttf", {"Font " + std::to_string(i), "Regular"},
                                    glyphsOf(U"abcdefghij")));
    std::vector<const char*> paths;
    for (const std::string& file : files) paths.push_back(file.c_str());

    for (int round = 0; round < 2; ++round) {  // cold, then from the store the first round wrote
        SCOPED_TRACE(round == 0 ? "no store" : "from the store");
        facts::forgetFacts();
        std::atomic<bool> go{false};
        std::vector<std::vector<const facts::FontFacts*>> seen(16);
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                // Half ask for the whole set, half for one file at a time.
                if (t % 2) {
                    seen[t] = facts::factsOfFiles(paths);
                } else {
                    for (const char* path : paths) seen[t].push_back(facts::factsOfFile(path));
                }
            });
        go = true;
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < 16; ++t) {
            ASSERT_EQ(seen[t].size(), files.size());
            for (std::size_t f = 0; f < files.size(); ++f) {
                ASSERT_NE(seen[t][f], nullptr);
                EXPECT_EQ(seen[t][f], seen[0][f]);
                EXPECT_EQ(seen[t][f]->family, "Font " + std::to_string(f));
            }
        }
        EXPECT_EQ(facts::readStore(folder.store()).size(), files.size());
    }
}

}  // namespace
}  // namespace quelldex::testing
