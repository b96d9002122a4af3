// FcFontMatch: the exact-family stage, the bold/italic score with its early
// stop and first-registered tie rule, and the fallback families.
#include "client_fixture.hpp"

#include <gtest/gtest.h>

namespace quelldex::testing {
namespace {

// Which font a request gets, by registration index; -1 for no match.
int matchIndex(const StartedCatalogue& fonts, const Request& request) {
    // The defaults are filled in before the match, as a client would do, so a case that leaves
    // weight or slant at 0 is scored on the substituted value.
    Pattern p = makeRequest(request);
    FcDefaultSubstitute(p.get());
    // Starts as a value that is neither of the two expected, so a match that forgets to report its
    // result fails the check below.
    FcResult result = FcResultOutOfMemory;
    Pattern answer(FcFontMatch(nullptr, p.get(), &result));
    EXPECT_EQ(result, answer ? FcResultMatch : FcResultNoMatch);
    return answer ? fonts.indexOf(answer.get()) : -1;
}

// Agreeing on boldness is worth 2 and agreeing on slant 1, so 3 is a full match. For regular
// italic, "Regular" gets 2, "Bold" 0, "Bold Italic" 1 and "Italic" 3, and index 3 is chosen.
TEST(FontMatch, StyleScoreRanksBoldnessAboveSlant) {
    StartedCatalogue fonts({{"Helvetica", "Regular"}, {"Helvetica", "Bold"}, {"Helvetica", "Bold Italic"},
                            {"Helvetica", "Italic"}});
    struct Case {
        const char* what;
        Request request;
        int expected;
    };
    // The thresholds sit between neighbouring rows: weight 100 is still non-bold and 101 is bold,
    // slant 0 is upright and 1 is italic. Negative values fall on the low side of both.
    const Case cases[] = {
        {"bold upright: BOLD scores 3 and stops the scan", {"Helvetica", 200, 0}, 1},
        {"regular italic: REGULAR (2) beats BOLD ITALIC (1)", {"helvetica", 100, 100}, 3},
        {"bold italic", {"HELVETICA", 200, 100}, 2},
        {"weight 100 asks for non-bold", {"Helvetica", 100, 0}, 0},
        {"weight 101 asks for bold", {"Helvetica", 101, 0}, 1},
        {"slant 1 asks for italic", {"Helvetica", 100, 1}, 3},
        {"negative slant and weight ask for upright, non-bold", {"Helvetica", -5, -1}, 0},
        {"default weight 0 becomes 100: non-bold", {"Helvetica", 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(matchIndex(fonts, c.request), c.expected) << c.what;
}

TEST(FontMatch, PlainItalicGoesToRegularWhenNoItalicExists) {
    // Italic asked, bold not: REGULAR scores 2, BOLD 0, BOLD ITALIC 1.
    StartedCatalogue fonts({{"Helvetica", "Regular"}, {"Helvetica", "Bold"}, {"Helvetica", "Bold Italic"}});
    EXPECT_EQ(matchIndex(fonts, {"Helvetica", 100, 100}), 0);
    // Bold upright is a full match for font 1, so the scan need not go on to "Bold Italic".
    EXPECT_EQ(matchIndex(fonts, {"Helvetica", 200, 0}), 1);
}

// The styles are searched for the words BOLD and ITALIC. "Oblique" contains neither, so it counts
// as non-bold and upright and is a full match for a plain request.
TEST(FontMatch, StyleWordsAreFoundAnywhereInTheStyle) {
    StartedCatalogue fonts({{"Sans", "Oblique"}, {"Sans", "SemiBold"}, {"Sans", "Condensed Italic"}});
    EXPECT_EQ(matchIndex(fonts, {"Sans", 200, 0}), 1);     // SEMIBOLD counts as bold
    EXPECT_EQ(matchIndex(fonts, {"Sans", 100, 100}), 2);   // ITALIC inside a longer style
    EXPECT_EQ(matchIndex(fonts, {"Sans", 100, 0}), 0);     // OBLIQUE counts as upright
}

// "Roman" and "Book" both score 2 for regular italic, right on boldness and wrong on slant, so the
// earlier index 1 wins. "Bold" and "Black Bold" tie in the same way for bold italic, and index 0
// wins.
TEST(FontMatch, EqualScoresGoToTheFirstRegistered) {
    StartedCatalogue fonts({{"Times", "Bold"}, {"Courier", "Roman"}, {"Courier", "Book"}, {"Times", "Black Bold"}});
    EXPECT_EQ(matchIndex(fonts, {"Courier", 100, 100}), 1);
    EXPECT_EQ(matchIndex(fonts, {"Times", 200, 100}), 0);
}

TEST(FontMatch, FallbackFamilies) {
    // The order matters: "Helvetica Narrow" comes before "Helvetica", so a fallback that looks for
    // a family containing the word lands on index 0, while an exact request for the narrow family
    // gets there without a fallback.
    StartedCatalogue fonts({{"Helvetica Narrow", "Regular"}, {"Helvetica", "Regular"}, {"Times New Roman PS", "Roman"},
                            {"Courier New", "Regular"}, {"Arial", "Regular"}});
    struct Case {
        const char* what;
        Request request;
        int expected;
    };
    // The stages run in order: the exact family, then Courier for FC_MONO, then Helvetica for a
    // name with SANS or SWISS, then Times New Roman. "Helvetica N" equals no family and holds
    // neither keyword, so it ends at index 2. "Arial" with FC_MONO stops at the first stage and
    // never reaches Courier.
    const Case cases[] = {
        {"exact family wins", {"Helvetica Narrow"}, 0},
        {"family is compared whole: no exact HELVETICA N", {"Helvetica N"}, 2},
        {"SANS falls back to Helvetica (first family containing it)", {"MS Sans Serif"}, 0},
        {"SWISS falls back to Helvetica", {"Swiss 721"}, 0},
        {"neither keyword: Times New Roman, by substring", {"Palatino"}, 2},
        {"no family at all: Times New Roman", {nullptr}, 2},
        {"monospaced: Courier first", {"Lucida Console", 0, 0, FC_MONO}, 3},
        {"monospaced takes Courier even for a SANS family", {"DejaVu Sans Mono", 0, 0, FC_MONO}, 3},
        {"other spacing values do not", {"DejaVu Sans Mono", 0, 0, FC_DUAL}, 0},
        {"a family present is served even when monospaced", {"Arial", 0, 0, FC_MONO}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(matchIndex(fonts, c.request), c.expected) << c.what;
}

// Each request has one fallback family and does not move on to another when that is absent:
// "Palatino" gets nothing although two fonts are registered. "Sans" succeeds because its fallback,
// Helvetica, is contained in "Helvetica Narrow".
TEST(FontMatch, NoFontInTheFallbackFamilyIsNoMatch) {
    StartedCatalogue fonts({{"Helvetica Narrow", "Regular"}, {"Arial", "Regular"}});
    EXPECT_EQ(matchIndex(fonts, {"Helvetica"}), -1);          // not exact, and wants TIMES NEW ROMAN
    EXPECT_EQ(matchIndex(fonts, {"Palatino"}), -1);
    EXPECT_EQ(matchIndex(fonts, {"Mono", 0, 0, FC_MONO}), -1);  // wants COURIER
    EXPECT_EQ(matchIndex(fonts, {"Sans"}), 0);
}

TEST(FontMatch, EmptyCatalogueAndNullResultPointer) {
    TestProfile profile;
    Pattern request = makeRequest({"Times New Roman"});
    // Set to a match before each call, so that the no-match result must really be written. The
    // same answer is required before FcInit and after it with no fonts installed.
    FcResult result = FcResultMatch;
    EXPECT_EQ(FcFontMatch(nullptr, request.get(), &result), nullptr);  // before FcInit
    EXPECT_EQ(result, FcResultNoMatch);
    ASSERT_EQ(FcInit(), FcTrue);
    result = FcResultMatch;
    EXPECT_EQ(FcFontMatch(nullptr, request.get(), &result), nullptr);
    EXPECT_EQ(result, FcResultNoMatch);
    EXPECT_EQ(FcFontMatch(nullptr, request.get(), nullptr), nullptr);
}

TEST(FontMatch, AnswerCarriesTheRequestAndNamesTheChosenFile) {
    StartedCatalogue fonts({FontNames{"Times New Roman", "Bold"}});
    // No font is called Arial, so the match falls back to the one Times New Roman font; that makes
    // the request's family and the chosen file come from different fonts.
    Pattern request = makeRequest({"Arial", 200, 100});
    FcPatternAddDouble(request.get(), FC_PIXEL_SIZE, 14.0);
    Pattern answer(FcFontMatch(nullptr, request.get(), nullptr));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(stringOf(answer.get(), FC_FAMILY), "ARIAL");  // the request's family, not the font's
    EXPECT_EQ(stringOf(answer.get(), FC_FILE), fonts.path(0));
    int i = -1;
    double d = 0;
    FcBool b = FcFalse;
    ASSERT_EQ(FcPatternGetInteger(answer.get(), FC_WEIGHT, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 200);
    ASSERT_EQ(FcPatternGetInteger(answer.get(), FC_SLANT, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 100);
    ASSERT_EQ(FcPatternGetDouble(answer.get(), FC_PIXEL_SIZE, 0, &d), FcResultMatch);
    EXPECT_EQ(d, 14.0);
    ASSERT_EQ(FcPatternGetInteger(answer.get(), FC_INDEX, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 0);
    ASSERT_EQ(FcPatternGetInteger(answer.get(), FC_HINT_STYLE, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 3);
    ASSERT_EQ(FcPatternGetBool(answer.get(), FC_HINTING, 0, &b), FcResultMatch);
    EXPECT_EQ(b, FcTrue);

    // The answer owns its family text: the request and the catalogue are
    // untouched by destroying it, and later answers are the same.
    const FcChar8* requestFamily = nullptr;
    FcPatternGetString(request.get(), FC_FAMILY, 0, const_cast<FcChar8**>(&requestFamily));
    // The answer is destroyed first, and only then is the request read again, so family text
    // shared between the two would show here.
    answer.reset();
    EXPECT_EQ(stringOf(request.get(), FC_FAMILY), "ARIAL");
    // The chosen file was put in the answer alone; the request has gained no file entry from being
    // matched.
    EXPECT_EQ(stringOf(request.get(), FC_FILE), "<no match>");
    Pattern again(FcFontMatch(nullptr, request.get(), nullptr));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(stringOf(again.get(), FC_FILE), fonts.path(0));
}

TEST(FontMatch, AnswerWithoutAFamilyReadsTheChosenFontsFamily) {
    StartedCatalogue fonts({FontNames{"Times New Roman", "Regular"}});
    Pattern request = makeRequest({});
    Pattern answer(FcFontMatch(nullptr, request.get(), nullptr));
    ASSERT_NE(answer, nullptr);
    // With no family in the request there is nothing to carry over, so the value comes from the
    // chosen font, upper-cased as the catalogue keeps it.
    EXPECT_EQ(stringOf(answer.get(), FC_FAMILY), "TIMES NEW ROMAN");
}

}  // namespace
}  // namespace quelldex::testing
