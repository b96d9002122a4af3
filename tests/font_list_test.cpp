// FcFontList and FcFontSort: which fonts a list holds, in which order, how
// the set grows, and who owns what.
#include "client_fixture.hpp"

#include <gtest/gtest.h>

namespace quelldex::testing {
namespace {

// Starts a catalogue of fixture fonts, asks for lists through FcFontList and FcFontSort, and
// compares the answers by registration index. This helper turns a set into those indices in the
// set's own order, so a comparison checks both the choice and the order of the fonts. The
// catalogue has to be started before a list can hold anything; the last list test leaves that out
// and gets an empty set. Sets are held in owners, so each test also destroys what it was given.
std::vector<int> listed(const StartedCatalogue& fonts, const FcFontSet& set) {
    std::vector<int> indices;
    for (int i = 0; i < set.nfont; ++i) indices.push_back(fonts.indexOf(set.fonts[i]));
    return indices;
}

// The position in this list is the index the tests expect, so a new entry belongs at the end. The
// last font has no family at all, which is not the same as an empty one.
const std::vector<FontNames> kFonts = {
    {"Times New Roman", "Regular"}, {"Helvetica", "Bold"}, {"Times New Roman", "Bold Italic"},
    {"Times", "Roman"},             {"Courier", "Regular"}, {std::nullopt, "Regular"},
};

// ROMAN finds fonts 0 and 2 by their family "Times New Roman" but not font 3, whose family is
// "Times" and whose style is "Roman": styles take no part in the selection.
TEST(FontList, FamilySelectsByAnyCaseSubstringInOrder) {
    StartedCatalogue fonts(kFonts);
    struct Case {
        const char* family;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {nullptr, {0, 1, 2, 3, 4, 5}},  // no family: every font, the nameless one too
        {"Times", {0, 2, 3}},
        {"times new", {0, 2}},
        {"ROMAN", {0, 2}},
        {"", {0, 1, 2, 3, 4, 5}},       // every family contains the empty text
        {"Palatino", {}},
    };
    for (const Case& c : cases) {
        Pattern request = makeRequest({c.family});
        FontSet set(FcFontList(nullptr, request.get(), nullptr));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(listed(fonts, *set), c.expected) << (c.family ? c.family : "(none)");
    }
}

// A stored family holds at most 127 characters: the longest request that
// can be contained in one is listed, a longer one (up to a megabyte) is
// contained in none, through FcFontList and FcFontSort alike.
TEST(FontList, FamilyLongerThanAnyStoredFamilyListsNothing) {
    const std::string longest(127, 'W');
    StartedCatalogue fonts({{longest, "Regular"}, {"Times", "Roman"}});
    for (const std::size_t length : {std::size_t{127}, std::size_t{128}, std::size_t{1} << 20}) {
        SCOPED_TRACE(length);
        // Lower case against the stored upper case, so the 127-character request is found only if
        // case is still folded at full length.
        const std::string family(length, 'w');
        Pattern request = makeRequest({family.c_str()});
        FontSet listedSet(FcFontList(nullptr, request.get(), nullptr));
        FcResult result = FcResultNoMatch;
        FontSet sorted(FcFontSort(nullptr, request.get(), FcFalse, nullptr, &result));
        ASSERT_TRUE(listedSet && sorted);
        // At 127 characters request and family are equal in length, the last point where one can
        // contain the other; from 128 on the list is empty, though the sort still reports a match.
        const std::vector<int> expected = length == 127 ? std::vector<int>{0} : std::vector<int>{};
        EXPECT_EQ(listed(fonts, *listedSet), expected);
        EXPECT_EQ(listed(fonts, *sorted), expected);
        EXPECT_EQ(result, FcResultMatch);
    }
}

TEST(FontList, NothingFoundIsAnEmptySetNotNull) {
    StartedCatalogue fonts(kFonts);
    Pattern request = makeRequest({"Palatino"});
    FontSet set(FcFontList(nullptr, request.get(), nullptr));
    ASSERT_NE(set, nullptr);
    // An empty set has no array allocated: the capacity is 0 as well, not the first step of 32.
    EXPECT_EQ(set->nfont, 0);
    EXPECT_EQ(set->sfont, 0);
    EXPECT_EQ(set->fonts, nullptr);
}

TEST(FontList, ListedPatternsAnswerFromTheirCatalogueFont) {
    StartedCatalogue fonts(kFonts);
    // Asks for weight 200 and slant 100 so that values copied from the request would show up in
    // the listed pattern, where 0 is expected for both.
    Pattern request = makeRequest({"Helvetica", 200, 100});
    FontSet set(FcFontList(nullptr, request.get(), nullptr));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->nfont, 1);
    const FcPattern* font = set->fonts[0];
    EXPECT_EQ(stringOf(font, FC_FAMILY), "HELVETICA");  // the catalogue's, upper-cased
    EXPECT_EQ(stringOf(font, FC_FILE), fonts.path(1));
    // Starts at -1 so that the expected 0 must have been written by the call.
    int i = -1;
    ASSERT_EQ(FcPatternGetInteger(font, FC_WEIGHT, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 0);  // the request is not copied
    ASSERT_EQ(FcPatternGetInteger(font, FC_SLANT, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 0);
}

// The capacity is the count rounded up to a multiple of 32: 33 fonts need 64 slots, 34 also 64,
// and a single one 32.
TEST(FontList, SetGrowsInStepsOf32) {
    std::vector<FontNames> many(33, FontNames{"Times", "Roman"});
    many.push_back({"Other", "Roman"});
    StartedCatalogue fonts(many);
    struct Case {
        const char* family;
        int nfont, sfont;
    };
    for (const Case& c : {Case{"Times", 33, 64}, Case{"Other", 1, 32}, Case{nullptr, 34, 64}}) {
        Pattern request = makeRequest({c.family});
        FontSet set(FcFontList(nullptr, request.get(), nullptr));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->nfont, c.nfont);
        EXPECT_EQ(set->sfont, c.sfont);
    }
}

TEST(FontList, SortReturnsTheListAndReportsAMatch) {
    StartedCatalogue fonts(kFonts);
    for (const char* family : {"Times", "Palatino"}) {
        Pattern request = makeRequest({family, 200, 100});
        FontSet list(FcFontList(nullptr, request.get(), nullptr));
        FcResult result = FcResultNoMatch;
        // A recognisable non-null value that is compared but not dereferenced; the sort must leave
        // the caller's pointer as it is.
        FcCharSet* untouched = reinterpret_cast<FcCharSet*>(&result);
        FontSet sorted(FcFontSort(nullptr, request.get(), FcTrue, &untouched, &result));
        ASSERT_NE(sorted, nullptr);
        EXPECT_EQ(result, FcResultMatch) << family;  // an empty set too
        EXPECT_EQ(untouched, reinterpret_cast<FcCharSet*>(&result));
        EXPECT_EQ(listed(fonts, *sorted), listed(fonts, *list)) << family;
        // The trim flag is now false and no character set pointer is given, and the list must stay
        // the same.
        FontSet again(FcFontSort(nullptr, request.get(), FcFalse, nullptr, &result));
        EXPECT_EQ(listed(fonts, *again), listed(fonts, *list));
    }
}

TEST(FontList, DestroyingSetsLeavesLaterAnswersUnchanged) {
    StartedCatalogue fonts(kFonts);
    Pattern request = makeRequest({"Times New Roman", 200, 100});
    Pattern before(FcFontMatch(nullptr, request.get(), nullptr));
    const std::vector<CatalogueFont> catalogueBefore = catalogueFonts();
    // Each set is destroyed at the end of its round. If that released text belonging to the
    // catalogue, the comparison and the second match below would be the ones to notice.
    for (int round = 0; round < 3; ++round) {
        FontSet set(FcFontList(nullptr, request.get(), nullptr));
        ASSERT_NE(set, nullptr);
    }
    FcFontSetDestroy(nullptr);
    EXPECT_EQ(catalogueFonts(), catalogueBefore);
    Pattern after(FcFontMatch(nullptr, request.get(), nullptr));
    EXPECT_EQ(stringOf(after.get(), FC_FILE), stringOf(before.get(), FC_FILE));
    // Fonts 0 and 2 share the requested family; bold italic picks font 2.
    EXPECT_EQ(stringOf(after.get(), FC_FILE), fonts.path(2));
}

TEST(FontList, ListBeforeStartIsEmpty) {
    TestProfile profile;
    // The font is installed but FcInit is not called, so the catalogue has not taken it in.
    profile.installFont("Times", "times.ttf", {"Times", "Roman"});
    Pattern request = makeRequest({});
    FontSet set(FcFontList(nullptr, request.get(), nullptr));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->nfont, 0);
}

TEST(ObjectSet, BuildIgnoresItsNamesAndDestroyTakesNull) {
    FcObjectSet* none = FcObjectSetBuild(nullptr);
    // The cast is needed because the list is variadic: its end must be passed as a pointer, and a
    // bare null constant may go through as an int.
    FcObjectSet* some = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, "nonsense", static_cast<char*>(nullptr));
    for (FcObjectSet* os : {none, some}) {
        ASSERT_NE(os, nullptr);
        EXPECT_EQ(os->nobject, 0);
        EXPECT_EQ(os->sobject, 0);
        EXPECT_EQ(os->objects, nullptr);
        FcObjectSetDestroy(os);
    }
    FcObjectSetDestroy(nullptr);
}

}  // namespace
}  // namespace quelldex::testing
