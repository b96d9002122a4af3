// Lookups that programs make, on fixture fonts that carry what real fonts
// carry where the porting library must read it right: faces without an OS/2
// table, whose style's words alone say their weight and slant, named as
// Type 1 founders name them ("Demi", "Book Oblique"); a family of more than
// four faces, whose name table names each face twice, by its typographic
// family and style and by a four-face family of its own; and families that
// no font has, which programs ask for most (a PDF's standard fonts).
#include "ported_profile.hpp"
#include "program_lookups.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quelldex::testing {
namespace {

std::u32string basicLatin() {
    std::u32string text;
    for (char32_t c = 0x20; c <= 0x7E; ++c) text += c;
    return text;
}

constexpr int kSansClass = 8 << 8, kOldstyleSerifClass = 1 << 8 | 5;

std::vector<FixtureFont> fixtureFonts() {
    std::vector<FixtureFont> fonts = {
        {"gothic-demi-oblique.ttf", "Gothic", "Demi Oblique"},
        {"gothic-demi.ttf", "Gothic", "Demi"},
        {"gothic-book-oblique.ttf", "Gothic", "Book Oblique"},
        {"gothic-book.ttf", "Gothic", "Book"},
    };
    for (FixtureFont& font : fonts) {
        font.characters = basicLatin();
        font.os2 = false;
    }
    const FixtureFont sans[] = {
        {"sans.ttf", "Latin Sans", "Regular"},
        {"sans-bold.ttf", "Latin Sans", "Bold"},
        {"sans-condensed.ttf", "Latin Sans", "Condensed"},
        {"sans-condensed-bold.ttf", "Latin Sans", "Condensed Bold"},
    };
    for (FixtureFont font : sans) {
        font.characters = basicLatin();
        font.familyClass = kSansClass;
        if (font.style.find("Condensed") != std::string::npos) {
            font.legacyFamily = "Latin Sans Condensed";
            font.legacyStyle = font.style == "Condensed" ? "Regular" : "Bold";
        }
        fonts.push_back(font);
    }
    fonts.push_back({"serif.ttf", "Latin Serif", "Regular", basicLatin(), false, kOldstyleSerifClass});
    fonts.push_back({"mono.ttf", "Latin Mono", "Regular", basicLatin(), true});
    // Latin-1 beyond ASCII, in a serif family and a monospaced one of a bold
    // face alone, which their classes take after the families above.
    std::u32string latin1 = basicLatin();
    for (char32_t c = 0xA0; c <= 0xFF; ++c) latin1 += c;
    fonts.push_back({"extra-serif.ttf", "Extra Serif", "Bold", latin1, false, kOldstyleSerifClass});
    fonts.push_back({"extra-mono.ttf", "Extra Mono", "Bold", latin1, true});
    return fonts;
}

// The name in its folder of a file the C lookups give, or "<none>".
std::string taken(char* file) {
    const std::string name = file ? baseName(reinterpret_cast<const FcChar8*>(file)) : "<none>";
    std::free(file);
    return name;
}

class RealFonts : public ::testing::Test {
protected:
    PortedProfile profile_{fixtureFonts()};
};

// A face's weight and slant come from its style's words where no table
// says them: "Demi" is demibold, and "Demi Oblique" oblique as well.
TEST_F(RealFonts, AFaceWithoutTablesIsWhatItsStyleSays) {
    const std::pair<std::string, std::string> cases[] = {
        {taken(scannedFace("Gothic", 400, FC_SLANT_ROMAN)), "gothic-book.ttf"},
        {taken(scannedFace("Gothic", 400, FC_SLANT_ITALIC)), "gothic-book-oblique.ttf"},
        {taken(scannedFace("Gothic", 700, FC_SLANT_ROMAN)), "gothic-demi.ttf"},
        {taken(scannedFace("Gothic", 700, FC_SLANT_ITALIC)), "gothic-demi-oblique.ttf"},
        {taken(authoringFont("Gothic:demibold:oblique")), "gothic-demi-oblique.ttf"},
        {taken(authoringFont("Gothic:italic")), "gothic-book-oblique.ttf"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

// A face is found by either of its families, and answers both, the
// typographic one first; lists and sorts take either.
TEST_F(RealFonts, AFaceAnswersEachFamilyItsNameTableGives) {
    const std::pair<std::string, std::string> cases[] = {
        {taken(authoringFont("Latin Sans Condensed")), "sans-condensed.ttf"},
        {taken(authoringFont("Latin Sans Condensed:bold")), "sans-condensed-bold.ttf"},
        {taken(authoringFont("Latin Sans:condensed:bold")), "sans-condensed-bold.ttf"},
        {taken(scannedFace("Latin Sans Condensed", 700, FC_SLANT_ROMAN)), "sans-condensed-bold.ttf"},
        {taken(scannedFace("Latin Sans", 700, FC_SLANT_ROMAN)), "sans-bold.ttf"},
        {taken(pdfSystemFont("LatinSansCondensed-Bold")), "sans-condensed-bold.ttf"},
        {taken(firstListed("Latin Sans Condensed", "Bold")), "sans-condensed-bold.ttf"},
        {taken(firstListed("Latin Sans Condensed", "Regular")), "sans-condensed.ttf"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);

    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>("Latin Sans Condensed:bold"));
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    FcPattern* font = FcFontMatch(nullptr, request, &result);
    FcChar8* name = nullptr;
    const std::pair<const char*, std::vector<std::string>> answers[] = {
        {FC_FAMILY, {"Latin Sans", "Latin Sans Condensed"}},
        {FC_STYLE, {"Condensed Bold", "Bold"}},
    };
    for (const auto& [object, expected] : answers) {
        std::vector<std::string> got;
        for (int id = 0; FcPatternGetString(font, object, id, &name) == FcResultMatch; ++id)
            got.emplace_back(reinterpret_cast<const char*>(name));
        EXPECT_EQ(got, expected) << object;
    }
    FcPatternDestroy(font);
    FcPatternDestroy(request);

    // Listed by family, each family once.
    FcPattern* all = FcPatternCreate();
    FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* listed = FcFontList(nullptr, all, families);
    // Gothic; Latin Sans; Latin Sans, Latin Sans Condensed; Latin Serif; Latin Mono; Extra Serif; Extra Mono
    EXPECT_EQ(listed ? listed->nfont : -1, 7);
    FcFontSetDestroy(listed);
    FcObjectSetDestroy(families);
    FcPatternDestroy(all);
}

// The families the library falls back to stand for their classes where no
// font of them is served: Helvetica for sans-serif, Courier for monospace,
// Times New Roman for serif, as a PDF's standard fonts and a terminal's
// Courier ask.
TEST_F(RealFonts, LibraryFallbackFamiliesStandForClasses) {
    const std::pair<std::string, std::string> cases[] = {
        {taken(pdfSystemFont("Helvetica")), "sans.ttf"},
        {taken(pdfSystemFont("Helvetica-Bold")), "sans-bold.ttf"},
        {taken(pdfSystemFont("Courier")), "mono.ttf"},
        {taken(pdfSystemFont("CourierNewPSMT")), "mono.ttf"},
        {taken(pdfSystemFont("Times-Roman")), "serif.ttf"},
        {taken(terminalFallback("Courier-12", 'A')), "mono.ttf"},
        {taken(authoringFont("Helvetica Neue:condensed")), "sans-condensed.ttf"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

// A registered family falls back to the class its own faces belong to:
// a terminal's monospaced family to other monospaced fonts for the
// characters it lacks, a serif family to serif ones.
TEST_F(RealFonts, AFamilyFallsBackToItsOwnClass) {
    const std::pair<std::string, std::string> cases[] = {
        {taken(terminalFallback("Latin Mono-12", 0xE9)), "extra-mono.ttf"},  // é
        {taken(terminalFallback("Latin Serif-12", 0xE9)), "extra-serif.ttf"},
        {taken(subtitleFont("Latin Mono", "caf\xC3\xA9")), "extra-mono.ttf"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

// A request's generic name is spelled out as the families of its class by
// FcConfigSubstitute, as a configuration's aliases spell it, for a program
// that reads the substituted families back; a match chooses as before.
TEST_F(RealFonts, SubstitutionSpellsOutGenericNames) {
    const std::pair<std::string, std::string> cases[] = {
        {taken(substitutedFace("monospace")), "mono.ttf"},
        {taken(substitutedFace("serif")), "serif.ttf"},
        {taken(substitutedFace("sans-serif")), "sans.ttf"},
        {taken(substitutedFace("Latin Serif")), "serif.ttf"},
        {taken(substitutedFace("Nowhere")), "<none>"},
        {taken(authoringFont("monospace")), "mono.ttf"},
        {taken(authoringFont("Latin Serif,sans-serif:bold")), "serif.ttf"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);

    // Each family once, the list's own where it names one, the generic name
    // after those it stands for.
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>("Latin Mono,monospace,serif"));
    ASSERT_TRUE(FcConfigSubstitute(nullptr, request, FcMatchPattern));
    std::vector<std::string> families;
    FcChar8* name = nullptr;
    for (int id = 0; FcPatternGetString(request, FC_FAMILY, id, &name) == FcResultMatch; ++id)
        families.emplace_back(reinterpret_cast<const char*>(name));
    EXPECT_EQ(families, (std::vector<std::string>{"Latin Mono", "Extra Mono", "monospace", "Latin Serif",
                                                  "Extra Serif", "serif"}));
    FcPatternDestroy(request);
}

}  // namespace
}  // namespace quelldex::testing
