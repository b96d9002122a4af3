// The generated language table as the facts and the language-set calls use
// it: its order (lookups are binary searches), its tags, and coverage.
#include "facts_fixture.hpp"

#include "facts/language_table.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace quelldex::testing {
namespace {

using facts::languageIndex;
using facts::languageTable;

// Checks the language table on its own data, then the lookup of tags in it. The first test walks
// the table and requires strictly ascending tags, since an equal or misplaced neighbour would
// break a binary search, and character pages that agree with the stored count. The second asks for
// tags in several spellings and compares the entry each index leads to.
TEST(LanguageTable, TagsInOrderEachWithItsCharacters) {
    const auto table = languageTable();
    ASSERT_GT(table.size(), 200u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].tag);
        if (i) {
            EXPECT_LT(std::strcmp(table[i - 1].tag, table[i].tag), 0);
        }
        for (const char* c = table[i].tag; *c; ++c) EXPECT_TRUE((*c >= 'a' && *c <= 'z') || *c == '-');
        EXPECT_EQ(countOf(facts::CodePages(facts::pagesOf(table[i]).begin(), facts::pagesOf(table[i]).end())),
                  table[i].codePointCount);
        // A language's own characters cover it.
        const facts::CodePages own(facts::pagesOf(table[i]).begin(), facts::pagesOf(table[i]).end());
        // Searched and not compared whole: a language whose characters are a subset of these is
        // rightly covered too.
        const std::vector<std::uint16_t> covered = facts::languagesCovered(own);
        EXPECT_NE(std::find(covered.begin(), covered.end(), i), covered.end());
    }
    EXPECT_NE(std::strstr(facts::kLanguageTableSource, "CLDR"), nullptr);
}

TEST(LanguageTable, LookupsFoldCaseAndUnderscores) {
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"en", "en"}, {"EN", "en"}, {"zh-TW", "zh-tw"}, {"zh_tw", "zh-tw"}, {"sr-Latn", "sr-latn"},
        {"de-ch", "de-ch"}, {"zh-hk", "zh-hk"}, {"zh-sg", "zh-sg"},
        {"xx", nullptr}, {"", nullptr}, {"e", nullptr}, {"en-", nullptr}, {"enx", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::optional<std::uint16_t> index = languageIndex(c.asked);
        if (!c.found) {
            EXPECT_FALSE(index);
            continue;
        }
        ASSERT_TRUE(index);
        EXPECT_STREQ(languageTable()[*index].tag, c.found);
    }
    // The Chinese regions share their script's characters.
    EXPECT_EQ(languageTable()[*languageIndex("zh-hk")].firstPage, languageTable()[*languageIndex("zh-tw")].firstPage);
    EXPECT_EQ(languageTable()[*languageIndex("zh-sg")].firstPage, languageTable()[*languageIndex("zh-cn")].firstPage);
}

}  // namespace
}  // namespace quelldex::testing
