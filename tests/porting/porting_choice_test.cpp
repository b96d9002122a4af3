// How the porting library chooses among fonts by their own facts: matches,
// lists and sorts, the generic names from the fonts' classification, the
// font set calls, and lookups written as the programs that call the wider
// interface write them (program_lookups.c). The fixture fonts differ in one
// fact each where a choice turns on it: their characters (Latin-1, or a
// Japanese and Chinese repertoire as the language table gives it), OS/2
// classes, advances, widths and slants.
#include "ported_profile.hpp"
#include "program_lookups.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quelldex::testing {
namespace {

// The code points of Latin-1's printable characters.
std::u32string latin1() {
    std::u32string text;
    for (char32_t c = 0x20; c <= 0xFF; ++c)
        if (c <= 0x7E || c >= 0xA0) text += c;
    return text;
}

// The characters the language table gives `lang`, and Basic Latin.
std::u32string withLanguages(std::initializer_list<const char*> langs) {
    std::u32string text;
    for (char32_t c = 0x20; c <= 0x7E; ++c) text += c;
    for (const char* lang : langs) {
        const FcCharSet* set = FcLangGetCharSet(reinterpret_cast<const FcChar8*>(lang));
        FcChar32 map[FC_CHARSET_MAP_SIZE], next = 0;
        for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage(set, map, &next))
            for (FcChar32 i = 0; i < 256; ++i)
                if ((map[i >> 5] >> (i & 31) & 1) && base + i > 0x7E) text += static_cast<char32_t>(base + i);
    }
    return text;
}

std::array<unsigned char, 10> panoseKind(unsigned char kind) {
    std::array<unsigned char, 10> panose{};
    panose[0] = kind;
    return panose;
}

constexpr int kSansClass = 8 << 8, kOldstyleSerifClass = 1 << 8 | 5, kScriptClass = 10 << 8;
constexpr unsigned char kPanoseDecorative = 4;

// In the order registered: the bitmap font first, so that a choice that
// falls to the order of the fonts shows it.
std::vector<FixtureFont> fixtureFonts() {
    return {
        {"bitmap.bdf", "Fixture Bitmap", "Regular"},
        {"sans.ttf", "Latin Sans", "Regular", latin1(), false, kSansClass},
        {"sans-bold.ttf", "Latin Sans", "Bold", latin1(), false, kSansClass},
        {"sans-oblique.ttf", "Latin Sans", "Oblique", latin1(), false, kSansClass},
        {"sans-condensed.ttf", "Latin Sans", "Condensed", latin1(), false, kSansClass},
        {"serif.ttf", "Latin Serif", "Regular", latin1(), false, kOldstyleSerifClass},
        {"serif-italic.ttf", "Latin Serif", "Italic", latin1(), false, kOldstyleSerifClass},
        {"mono.ttf", "Latin Mono", "Regular", latin1(), true},
        {"han.ttf", "Han Sans", "Regular", withLanguages({"ja", "zh-cn"}), false, kSansClass},
        {"script.ttf", "Hand Script", "Regular", latin1(), false, kScriptClass},
        {"deco.ttf", "Deco Display", "Regular", latin1(), false, 0, panoseKind(kPanoseDecorative)},
        {"blank.ttf", "Blank Face", "Regular", {}, false, kSansClass},  // maps no character
    };
}

FcPattern* prepared(const char* name) {
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    return request;
}

struct SetDestroy {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Set = std::unique_ptr<FcFontSet, SetDestroy>;

std::string matchedFile(FcPattern* request) {
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    const std::string file = fileName(answer);
    FcPatternDestroy(answer);
    return file;
}

std::vector<std::string> listed(const char* name, FcObjectSet* objects = nullptr) {
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    const Set fonts(FcFontList(nullptr, request, objects));
    FcPatternDestroy(request);
    return fileNames(fonts.get());
}

// The name in its folder of a file the C lookups give, or "<none>".
std::string taken(char* file) {
    const std::string name = file ? baseName(reinterpret_cast<const FcChar8*>(file)) : "<none>";
    std::free(file);
    return name;
}

class Choosing : public ::testing::Test {
protected:
    PortedProfile profile_{fixtureFonts()};
};

TEST_F(Choosing, MatchesWeighEveryFactTheRequestNames) {
    const std::pair<const char*, const char*> cases[] = {
        // The generic names, by the fonts' OS/2 classes and PANOSE, and their
        // advances; a family of the class with the widest coverage first.
        {"sans\\-serif", "sans.ttf"},
        {"serif", "serif.ttf"},
        {"monospace", "mono.ttf"},
        {"cursive", "script.ttf"},
        {"fantasy", "deco.ttf"},
        {":spacing=mono", "mono.ttf"},  // falls back to monospace
        // A family no font has falls back by the library's own rule for the
        // family it would ask for.
        {"Nowhere", "serif.ttf"},
        {"Nowhere Sans", "sans.ttf"},
        {"Nowhere,monospace", "mono.ttf"},
        // The nearest face: an italic request takes the Oblique face where a
        // family has no Italic, an oblique one the Italic; the width.
        {"Latin Sans:italic", "sans-oblique.ttf"},
        {"Latin Serif:oblique", "serif-italic.ttf"},
        {"Latin Sans:bold", "sans-bold.ttf"},
        {"Latin Sans:condensed", "sans-condensed.ttf"},
        {"Latin Mono:bold:italic", "mono.ttf"},
        // Characters and formats come before the families, languages after.
        {"Latin Sans:charset=4e2d", "han.ttf"},
        {"Latin Serif:fontformat=BDF", "bitmap.bdf"},
        {":lang=ja", "han.ttf"},
        {":lang=zh-tw", "han.ttf"},  // the same language in another territory
        {"Latin Sans:lang=ja", "sans.ttf"},
        {":postscriptname=LatinSerif-Italic", "serif-italic.ttf"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        FcPattern* request = prepared(name);
        EXPECT_EQ(matchedFile(request), file);
        // The sort's first font is the match's, for every request.
        FcResult result;
        const Set sorted(FcFontSort(nullptr, request, FcFalse, nullptr, &result));
        ASSERT_GT(sorted->nfont, 0);
        EXPECT_EQ(fileName(sorted->fonts[0]), file);
        FcPatternDestroy(request);
    }
}

// A weakly bound family counts after the languages, a strong one before.
TEST_F(Choosing, AWeakFamilyGivesWayToTheLanguage) {
    for (const bool weak : {false, true}) {
        FcPattern* request = prepared(":lang=ja");
        FcValue family{};
        family.type = FcTypeString;
        family.u.s = reinterpret_cast<const FcChar8*>("Latin Sans");
        ASSERT_TRUE(weak ? FcPatternAddWeak(request, FC_FAMILY, family, FcTrue)
                         : FcPatternAdd(request, FC_FAMILY, family, FcTrue));
        EXPECT_EQ(matchedFile(request), weak ? "han.ttf" : "sans.ttf");
        FcPatternDestroy(request);
    }
}

TEST_F(Choosing, ListsKeepTheFontsThatAnswerEveryPropertyNamed) {
    const std::vector<std::string> latinSans = {"sans.ttf", "sans-bold.ttf", "sans-oblique.ttf",
                                                "sans-condensed.ttf"};
    const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"Latin Sans", latinSans},
        {"latinsans", latinSans},  // ignoring case and blanks
        {"Latin", {}},             // not by what a name contains
        {"Latin Sans:style=bold", {"sans-bold.ttf"}},
        {"Latin Sans:slant=oblique", {"sans-oblique.ttf"}},
        {":width=condensed", {"sans-condensed.ttf"}},
        {":spacing=mono", {"mono.ttf"}},
        {":lang=ja", {"han.ttf"}},
        {":charset=4e2d", {"han.ttf"}},
        {":fontformat=bdf", {"bitmap.bdf"}},
        {":postscriptname=LatinSans-Bold", {"sans-bold.ttf"}},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.name), c.files) << c.name;

    // Each such pattern once: the families of every font, each once.
    FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcPattern* everything = FcPatternCreate();
    const Set byFamily(FcFontList(nullptr, everything, families));
    std::vector<std::string> names;
    for (int i = 0; i < byFamily->nfont; ++i) {
        FcChar8* family = nullptr;
        ASSERT_EQ(FcPatternGetString(byFamily->fonts[i], FC_FAMILY, 0, &family), FcResultMatch);
        names.emplace_back(reinterpret_cast<const char*>(family));
        FcChar8* file = nullptr;
        EXPECT_EQ(FcPatternGetString(byFamily->fonts[i], FC_FILE, 0, &file), FcResultNoMatch);  // not asked for
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Fixture Bitmap", "Latin Sans", "Latin Serif", "Latin Mono",
                                                "Han Sans", "Hand Script", "Deco Display", "Blank Face"}));
    FcObjectSetDestroy(families);
    FcPatternDestroy(everything);
}

// Trimmed, a sort keeps a font that adds characters to those before it;
// *csp is the union of the kept fonts' characters.
TEST_F(Choosing, ATrimmedSortKeepsWhatAddsCoverage) {
    FcPattern* request = prepared("Latin Sans");
    FcCharSet* covered = nullptr;
    FcResult result;
    const Set sorted(FcFontSort(nullptr, request, FcTrue, &covered, &result));
    EXPECT_EQ(result, FcResultMatch);
    EXPECT_EQ(fileNames(sorted.get()), (std::vector<std::string>{"sans.ttf", "han.ttf"}));
    ASSERT_NE(covered, nullptr);
    EXPECT_TRUE(FcCharSetHasChar(covered, 0xE9));   // é, Latin Sans'
    EXPECT_TRUE(FcCharSetHasChar(covered, 0x3042));  // あ, Han Sans'
    EXPECT_FALSE(FcCharSetHasChar(covered, 0x0410));
    FcCharSet* both = FcCharSetCreate();
    for (int i : {0, 1}) {
        FcCharSet* own = nullptr;
        ASSERT_EQ(FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &own), FcResultMatch);
        FcCharSetMerge(both, own, nullptr);
    }
    EXPECT_TRUE(FcCharSetEqual(both, covered));
    // A font's set is constant: it holds the facts the font's patterns share.
    FcCharSet* own = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(sorted->fonts[0], FC_CHARSET, 0, &own), FcResultMatch);
    EXPECT_FALSE(FcCharSetAddChar(own, 0x0410));
    FcCharSetDestroy(both);
    FcCharSetDestroy(covered);
    FcPatternDestroy(request);

    // The first font stays, whatever it covers: it is the match (then those
    // of its own class, sans-serif, that add coverage).
    request = prepared("Blank Face");
    const Set blankFirst(FcFontSort(nullptr, request, FcTrue, nullptr, &result));
    EXPECT_EQ(fileNames(blankFirst.get()), (std::vector<std::string>{"blank.ttf", "sans.ttf", "han.ttf"}));
    FcPatternDestroy(request);
}

// The set calls choose among the patterns a program hands in as the others
// choose among the served fonts: over the system set, the same answers.
TEST_F(Choosing, FontSetCallsChooseAsTheServedFontCallsDo) {
    FcFontSet* system = FcConfigGetFonts(nullptr, FcSetSystem);
    ASSERT_NE(system, nullptr);
    for (const char* name : {"Latin Sans:italic", ":lang=ja", "monospace", "Nowhere"}) {
        SCOPED_TRACE(name);
        FcPattern* request = prepared(name);
        FcResult result;
        FcPattern* match = FcFontSetMatch(nullptr, &system, 1, request, &result);
        EXPECT_EQ(fileName(match), matchedFile(request));
        FcPatternDestroy(match);
        const Set served(FcFontSort(nullptr, request, FcFalse, nullptr, &result));
        const Set given(FcFontSetSort(nullptr, &system, 1, request, FcFalse, nullptr, &result));
        EXPECT_EQ(fileNames(given.get()), fileNames(served.get()));
        FcPatternDestroy(request);
    }
    FcPattern* family = FcNameParse(reinterpret_cast<const FcChar8*>("Latin Serif"));
    const Set fromSet(FcFontSetList(nullptr, &system, 1, family, nullptr));
    EXPECT_EQ(fileNames(fromSet.get()), (std::vector<std::string>{"serif.ttf", "serif-italic.ttf"}));
    FcPatternDestroy(family);

    // A set of the program's own: patterns it made, with sets of its own.
    FcFontSet* own = FcFontSetCreate();
    for (const char* file : {"/fonts/latin.ttf", "/fonts/cyrillic.ttf"}) {
        FcPattern* font = FcPatternCreate();
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, std::string(file).find("latin") != std::string::npos ? 'a' : 0x0430);
        FcPatternAddString(font, FC_FILE, reinterpret_cast<const FcChar8*>(file));
        FcPatternAddCharSet(font, FC_CHARSET, chars);
        FcCharSetDestroy(chars);
        FcFontSetAdd(own, font);
    }
    FcPattern* cyrillic = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, 0x0430);
    FcPatternAddCharSet(cyrillic, FC_CHARSET, wanted);
    FcResult result;
    FcPattern* chosen = FcFontSetMatch(nullptr, &own, 1, cyrillic, &result);
    EXPECT_EQ(fileName(chosen), "cyrillic.ttf");
    FcPatternDestroy(chosen);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(cyrillic);
    FcFontSetDestroy(own);
}

// A value a program adds to a font's pattern takes the place of the font's.
TEST_F(Choosing, WhatAProgramAddsToAFontReplacesTheFontsValue) {
    FcPattern* request = prepared("Latin Serif");
    FcResult result;
    FcPattern* font = FcFontMatch(nullptr, request, &result);
    FcChar8* family = nullptr;
    ASSERT_TRUE(FcPatternAddString(font, FC_FAMILY, reinterpret_cast<const FcChar8*>("Alias")));
    ASSERT_EQ(FcPatternGetString(font, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Latin Serif");
    ASSERT_EQ(FcPatternGetString(font, FC_FAMILY, 1, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Alias");
    EXPECT_TRUE(FcPatternDel(font, FC_STYLE));
    EXPECT_EQ(FcPatternGetString(font, FC_STYLE, 0, &family), FcResultNoMatch);
    FcObjectSet* kept = FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr));
    FcPattern* filtered = FcPatternFilter(font, kept);
    EXPECT_EQ(fileName(filtered), "serif.ttf");
    FcChar8* style = nullptr;
    EXPECT_EQ(FcPatternGetString(filtered, FC_WEIGHT, 0, &style), FcResultNoMatch);
    FcPattern* copy = FcPatternDuplicate(font);
    EXPECT_TRUE(FcPatternEqual(copy, font));
    EXPECT_EQ(FcPatternHash(copy), FcPatternHash(font));
    EXPECT_FALSE(FcPatternEqual(filtered, font));
    FcObjectSetDestroy(kept);
    FcPatternDestroy(copy);
    FcPatternDestroy(filtered);
    FcPatternDestroy(font);
    FcPatternDestroy(request);
}

// A font's character set that a program took a reference to, or added to
// a pattern of its own, may be dropped after FcFini, as the program's exit
// handlers may drop it.
TEST_F(Choosing, AFontsSetMayBeDroppedAfterFcFini) {
    FcPattern* request = prepared("Han Sans");
    FcResult result;
    FcPattern* font = FcFontMatch(nullptr, request, &result);
    FcCharSet* chars = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(font, FC_CHARSET, 0, &chars), FcResultMatch);
    FcCharSet* kept = FcCharSetCopy(chars);
    FcPattern* mine = FcPatternCreate();
    ASSERT_TRUE(FcPatternAddCharSet(mine, FC_CHARSET, chars));
    EXPECT_TRUE(FcCharSetHasChar(kept, 0x3042));
    FcPatternDestroy(font);
    FcPatternDestroy(request);
    FcFini();
    FcPatternDestroy(mine);
    FcCharSetDestroy(kept);
}

// Each finds the font whose own facts answer its request.
TEST_F(Choosing, ProgramsFindTheFontTheirRequestsDescribe) {
    const std::pair<std::string, std::string> cases[] = {
        {taken(subtitleFont("Latin Sans", "Gr\xC3\xBC\xC3\x9F" "e")), "sans.ttf"},
        {taken(subtitleFont("Latin Sans", "\xE6\x97\xA5\xE6\x9C\xAC")), "han.ttf"},  // 日本
        {taken(terminalFallback("Latin Mono-12", 'A')), "mono.ttf"},
        {taken(terminalFallback("Latin Mono-12", 0x4E2D)), "han.ttf"},
        {taken(gpuTerminalFace("monospace", 1, 1)), "mono.ttf"},
        {taken(gpuTerminalFace("Latin Sans", 0, 0)), "<none>"},  // no face is monospaced: not taken
        {taken(coverageFallback("\xE4\xBD\xA0\xE5\xA5\xBD", "zh-cn")), "han.ttf"},  // 你好
        {taken(coverageFallback("\xE3\x81\x82", nullptr)), "han.ttf"},              // あ
        {taken(authoringFont("Latin Serif:italic")), "serif-italic.ttf"},
        {taken(storyFont("Latin Sans", "oblique")), "sans-oblique.ttf"},
        {taken(firstListed("Latin Sans", "Regular")), "sans.ttf"},
        {taken(firstListed("Latin Sans", "Bold")), "sans-bold.ttf"},
        {taken(byPostscriptName("LatinSans-Condensed")), "sans-condensed.ttf"},
        {taken(byLanguageSet("ja")), "han.ttf"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);

    char* chain = fallbackChain("Latin Serif", "a\xE3\x81\x82");  // a, あ
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain, profile_.path("serif.ttf") + "\n" + profile_.path("han.ttf"));
    std::free(chain);
    EXPECT_EQ(fallbackChain("Latin Serif", "\xD0\x90"), nullptr);  // А: no font has it
}

}  // namespace
}  // namespace quelldex::testing
