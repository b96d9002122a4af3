// Allocation failure in the facts: each reading runs with its first
// allocation failing, then its second, and so on until a run in which none
// failed, once with that allocation alone failing and once with every later
// one too. The allocator counts FreeType's allocations and the C++
// runtime's as well. Every run must give back every block and give a
// documented answer: the whole facts, or none (null, an empty store, a
// write not made), never facts that memory cut short.
#include "facts_fixture.hpp"
#include "each_failure.hpp"

#include "facts/facts_store.hpp"
#include "facts/font_facts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>

namespace quelldex::testing {
namespace {

using faults::ArmedFaults;
using faults::FaultPlan;

// Runs `step` under each failure in turn (each_failure.hpp).
long underEachFailure(const char* what, const std::function<bool(FaultPlan)>& step) {
    return testing::underEachFailure(std::string("facts, ") + what, step);
}

class FactsUnderFaults : public ::testing::Test {
protected:
    void SetUp() override {
        latin_ = folder_.font("latin.ttf", {"Latin", "Bold"}, glyphsOf(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        wide_ = folder_.font("wide.ttf", {"Wide", "Regular"}, glyphsOf(U"a\u4E00\U0001F600", 1000));
        facts::forgetFacts();
        whole_ = *facts::factsOfFile(latin_.c_str());
        facts::forgetFacts();
    }

    FactsFolder folder_;
    std::string latin_, wide_;
    facts::FontFacts whole_;
};

TEST_F(FactsUnderFaults, FirstReadingOfAFontAndOfTheStore) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "from the store" : "from the file, then writing the store");
        EXPECT_GT(underEachFailure(stored ? "factsOfFiles from the store" : "factsOfFiles from the files",
                                   [&](FaultPlan plan) {
                                       facts::forgetFacts();
                                       if (!stored) std::filesystem::remove(folder_.store());
                                       const std::vector<const char*> paths = {latin_.c_str(), wide_.c_str()};
                                       std::vector<const facts::FontFacts*> facts;
                                       bool ranShort = false;
                                       {
                                           ArmedFaults armed(plan);
                                           try {
                                               facts = facts::factsOfFiles(paths);
                                           } catch (const std::bad_alloc&) {
                                               ranShort = true;
                                           }
                                       }
                                       // Whole, or asked again and then whole: a
                                       // reading cut short is never kept.
                                       const facts::FontFacts* latin = facts::factsOfFile(latin_.c_str());
                                       const bool whole = latin && latin->family == "Latin" &&
                                                          latin->charset == whole_.charset &&
                                                          latin->languages == whole_.languages;
                                       const bool answered = ranShort || (facts.size() == 2 && facts[0] == latin);
                                       facts::forgetFacts();
                                       return whole && answered;
                                   }),
                  0);
        // What the runs left: a store whole or none, never a torn one.
        const std::vector<facts::FontFacts> left = facts::readStore(folder_.store());
        EXPECT_TRUE(left.empty() || left.size() == 2);
    }
}

TEST_F(FactsUnderFaults, EncodingDecodingAndWritingTheStore) {
    const facts::FontFacts* entries[] = {&whole_};
    const std::vector<unsigned char> bytes = facts::encodeStore(entries);
    EXPECT_GT(underEachFailure("decodeStore", [&](FaultPlan plan) {
        std::vector<facts::FontFacts> out;
        bool decoded = false, ranShort = false;
        {
            ArmedFaults armed(plan);
            try {
                decoded = facts::decodeStore(bytes, out);
            } catch (const std::bad_alloc&) {
                ranShort = true;
            }
        }
        return ranShort ? out.empty() : decoded && out.size() == 1 && out[0].charset == whole_.charset;
    }), 0);
    const std::string store = folder_.store();
    EXPECT_GT(underEachFailure("writeStore", [&](FaultPlan plan) {
        std::filesystem::remove(store);
        facts::WriteResult result;
        {
            ArmedFaults armed(plan);
            result = facts::writeStore(store, entries);
        }
        const std::vector<facts::FontFacts> stored = facts::readStore(store);
        if (result == facts::WriteResult::Written) return stored.size() == 1;
        return result == facts::WriteResult::OutOfMemory && stored.empty();
    }), 0);
}

}  // namespace
}  // namespace quelldex::testing
