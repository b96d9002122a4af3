// What the facts say of a font: fixture fonts whose tables say each thing
// one way, and the real fonts where they are installed.
#include "facts_fixture.hpp"

#include "facts/font_facts.hpp"
#include "facts/language_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace quelldex::testing {
namespace {

using facts::FontFacts;

// Builds fixture fonts that vary a table value, a glyph set or a name, reads them back through
// factsOfFile, and compares the resulting FontFacts with expected values. Rows of cases drive the
// weight, slant, width and spacing tests; the other tests look at charsets, languages, names and
// files that are no fonts. Facts are kept by path after the first reading, so each fixture gets a
// file name of its own within its folder. The last test reads installed DejaVu fonts instead and
// is skipped when one of them is absent.
const std::u32string kLatin = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The languages are held in a form that tagsOf turns into text, so the search runs over the
// returned tags. The comparison is exact: callers give the table's lower-case spelling, such as
// "zh-cn".
bool hasTag(const FontFacts& facts, const std::string& tag) {
    const std::vector<std::string> tags = tagsOf(facts.languages);
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// One fixture font and the three numbers its facts must show. The style's words and the table's
// values are set apart from each other, so that a row can make them disagree and show which one
// decides.
struct StyleCase {
    const char* what;
    std::string style;
    FontClassification table;
    double weight;
    int slant;
    double width;
};

// Without an OS/2 table there is no weight class, width class or selection bit to read, which
// leaves the style's words and the head table's flags.
FontClassification noOs2() {
    FontClassification table;
    table.os2 = false;
    return table;
}

// The defaults are neutral: width class 5 is normal width, expected as 100, and selection 0x40 is
// the REGULAR bit, with neither the italic bit 0x01 nor the oblique bit 0x200 set. A row thus
// passes only what it wants to differ.
FontClassification with(unsigned weightClass, unsigned widthClass = 5, unsigned fsSelection = 0x40) {
    FontClassification table;
    table.weightClass = weightClass;
    table.widthClass = widthClass;
    table.fsSelection = fsSelection;
    return table;
}

// Bit 0 of macStyle is bold. It is set on a font without OS/2, because a usable weight class would
// decide the weight before this flag is looked at.
FontClassification boldInHead() {
    FontClassification table = noOs2();
    table.macStyle = 1;
    return table;
}

// Weight class 450 lies halfway between 400, which is weight 80, and 500, which is 100, so 90 is
// expected. Class 3 is read as 300 and gives 50, the same weight as the word Light.
TEST(FontFacts, WeightSlantAndWidthFromTheTablesThenTheWords) {
    // The sources do not rank alike for every fact. Weight class 700 beats the word Regular and
    // width class 9 beats Condensed, but the word Oblique beats the italic bit, giving 110 and not
    // 100. Width class 12 is outside 1 to 9, so ExtraCondensed decides and gives 63.
    const StyleCase cases[] = {
        {"usWeightClass over the style's words", "Regular", with(700), 200, 0, 100},
        {"between two documented pairs", "Regular", with(450), 90, 0, 100},
        {"an old weight class of 1 to 9 is hundreds", "Regular", with(3), 50, 0, 100},
        {"weight class 0: the words", "Light", with(0), 50, 0, 100},
        {"no OS/2 table: the words", "SemiBold Condensed Italic", noOs2(), 180, 100, 75},
        {"no table, no words: the head's bold flag", "Standard", boldInHead(), 200, 0, 100},
        {"no table, no words, no flag: regular", "Standard", noOs2(), 80, 0, 100},
        {"the italic bit", "Standard", with(400, 5, 0x01), 80, 100, 100},
        {"the oblique bit", "Standard", with(400, 5, 0x200), 80, 110, 100},
        {"the word Oblique over the italic bit", "Oblique", with(400, 5, 0x01), 80, 110, 100},
        {"usWidthClass", "Regular", with(400, 3), 80, 0, 75},
        {"usWidthClass at the end of the scale", "Condensed", with(400, 9), 80, 0, 200},
        {"a width class out of range: the words", "ExtraCondensed", with(400, 12), 80, 0, 63},
    };
    FactsFolder folder;
    int n = 0;
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter keeps the paths distinct: a second font under an earlier name could be
        // answered with the facts kept for the first.
        const std::string file =
            folder.font("style" + std::to_string(n++) + ".ttf", {"Fixture", c.style}, glyphsOf(kLatin), c.table);
        const FontFacts* facts = facts::factsOfFile(file.c_str());
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(facts->weight, c.weight);
        EXPECT_EQ(facts->slant, c.slant);
        EXPECT_EQ(facts->width, c.width);
    }
}

struct SpacingCase {
    const char* what;
    FontGlyphs glyphs;
    int spacing;
};

// Joins groups of glyphs that each have their own advance, then sorts by code point, since a
// character map lists its codes in ascending order. Duplicates are not removed, so the groups
// passed in must not share a character.
FontGlyphs mixed(std::initializer_list<std::pair<std::u32string, unsigned>> parts) {
    FontGlyphs all;
    for (const auto& [text, advance] : parts)
        for (const FixtureGlyph& glyph : glyphsOf(text, advance).glyphs) all.glyphs.push_back(glyph);
    std::sort(all.glyphs.begin(), all.glyphs.end(),
              [](const FixtureGlyph& a, const FixtureGlyph& b) { return a.codePoint < b.codePoint; });
    return all;
}

// A run of consecutive code points that starts at first and excludes first + count: range(0x21,
// 94) is U+0021 to U+007E, the visible ASCII characters.
std::u32string range(char32_t first, std::size_t count) {
    std::u32string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char32_t>(first + i);
    return text;
}

TEST(FontFacts, SpacingFromTheAdvancesOfTheMappedGlyphs) {
    // Double advances alone do not make a font dual: 52 letters at 600 with two glyphs at 1200 and
    // one at 1800 stay mono, while 20 glyphs at 500 beside 20 at 1000 are dual. Advances of 600
    // and 612 differ by 2 percent and count as one. The stray case has 94 + 106 = 200 glyphs at
    // 600 and a single one at 800, which is not a multiple of 600.
    const SpacingCase cases[] = {
        {"one advance", glyphsOf(kLatin, 600), facts::kSpacingMono},
        {"advances within a rounding of each other", mixed({{U"abc", 600}, {U"d", 612}}), facts::kSpacingMono},
        {"some glyphs two or three cells wide", mixed({{kLatin, 600}, {U"\u2500\u2501", 1200}, {U"\u2E3B", 1800}}),
         facts::kSpacingMono},
        {"combining marks of no advance", mixed({{kLatin, 600}, {U"\u0300\u0301", 0}}), facts::kSpacingMono},
        {"one glyph in two hundred astray", mixed({{range(0x21, 94) + range(0xA1, 106), 600}, {U"\u2603", 800}}),
         facts::kSpacingMono},
        {"half and full width", mixed({{range(0x21, 20), 500}, {range(0x4E00, 20), 1000}}), facts::kSpacingDual},
        {"full width, no ASCII, some half", mixed({{range(0x3041, 5), 500}, {range(0x4E00, 40), 1000}}),
         facts::kSpacingDual},
        {"three advances", mixed({{U"a", 500}, {U"b", 600}, {U"c", 700}}), facts::kSpacingProportional},
        {"no glyph at all", FontGlyphs{}, facts::kSpacingProportional},
    };
    FactsFolder folder;
    int n = 0;
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.font("spacing" + std::to_string(n++) + ".ttf", {"Fixture", "Regular"}, c.glyphs);
        const FontFacts* facts = facts::factsOfFile(file.c_str());
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(facts->spacing, c.spacing);
    }
}

TEST(FontFacts, CharsetFromTheFullRepertoireAndASymbolFontsMap) {
    FactsFolder folder;
    // A BMP map and a full one: the code points past U+FFFF are in the
    // second alone.
    const std::string wide = folder.font("wide.ttf", {"Wide", "Regular"}, glyphsOf(U"A\u4E00\U0001F600\U00020000"));
    const FontFacts* facts = facts::factsOfFile(wide.c_str());
    ASSERT_NE(facts, nullptr);
    // Two of the four code points lie past U+FFFF, so a reader that stopped at the BMP map would
    // count 2.
    EXPECT_EQ(countOf(facts->charset), 4u);
    for (char32_t code : {U'A', U'\u4E00', U'\U0001F600', U'\U00020000'}) EXPECT_TRUE(holds(facts->charset, code));
    EXPECT_FALSE(facts->symbol);

    // A symbol font's codes at U+F0xx, and the Latin-1 text they stand for.
    FontGlyphs symbols = glyphsOf(U"\uF041\uF042\uF100");
    symbols.symbolMap = true;
    const std::string symbol = folder.font("symbol.ttf", {"Symbols", "Regular"}, symbols);
    facts = facts::factsOfFile(symbol.c_str());
    ASSERT_NE(facts, nullptr);
    EXPECT_TRUE(facts->symbol);
    // Three mapped codes plus two Latin-1 aliases: U+F041 also gives U+0041 and U+F042 gives
    // U+0042, while U+F100 lies past U+F0FF and gives none.
    EXPECT_EQ(countOf(facts->charset), 5u);
    for (char32_t code : {U'A', U'B', U'\uF041', U'\uF042', U'\uF100'}) EXPECT_TRUE(holds(facts->charset, code));
}

TEST(FontFacts, LanguagesWhoseEveryExemplarTheCharsetHolds) {
    FactsFolder folder;
    // The path string is a temporary that is gone after this statement, yet the facts are used
    // further down: they must not depend on the caller's text.
    const FontFacts* english =
        facts::factsOfFile(folder.font("en.ttf", {"Latin", "Regular"}, glyphsOf(kLatin)).c_str());
    const FontFacts* german = facts::factsOfFile(
        folder.font("de.ttf", {"German", "Regular"}, glyphsOf(kLatin + U"äöüßÄÖÜ")).c_str());
    const FontFacts* lower =
        facts::factsOfFile(folder.font("lower.ttf", {"Lower", "Regular"}, glyphsOf(U"abcdefghijklmnopqrstuvwxyz")).c_str());
    ASSERT_TRUE(english && german && lower);
    // The German font holds the whole English alphabet and adds the umlauts and the sharp s, so it
    // covers both languages; the plain Latin font lacks those seven letters and covers English
    // alone.
    EXPECT_TRUE(hasTag(*english, "en"));
    EXPECT_FALSE(hasTag(*english, "de"));
    EXPECT_TRUE(hasTag(*german, "de"));
    EXPECT_TRUE(hasTag(*german, "en"));
    // The upper-case forms are among a language's characters.
    EXPECT_FALSE(hasTag(*lower, "en"));
    // The languages are kept in ascending order, a rule of the field whatever order they were
    // found in.
    EXPECT_TRUE(std::is_sorted(german->languages.begin(), german->languages.end()));
}

TEST(FontFacts, NamesFormatVersionAndClassification) {
    FactsFolder folder;
    FontClassification table;
    // A 16.16 fixed-point number, here 2.0. The facts keep the raw integer, so the same value is
    // expected back without conversion.
    table.fontRevision = 0x00020000;
    // The class is in the high byte and the subclass in the low one; the shift binds tighter than
    // the or, which gives 0x0801.
    table.familyClass = 8 << 8 | 1;
    table.panose[0] = 2;
    table.panose[1] = 11;
    const std::string file = folder.font("named.ttf", {"Fixture Sans", "Bold"}, glyphsOf(U"ab"), table);
    const FontFacts* facts = facts::factsOfFile(file.c_str());
    ASSERT_NE(facts, nullptr);
    EXPECT_TRUE(facts->isFont);
    EXPECT_EQ(facts->path, file);
    EXPECT_EQ(facts->family, "Fixture Sans");
    EXPECT_EQ(facts->style, "Bold");
    EXPECT_TRUE(facts->otherFamilies.empty());
    EXPECT_TRUE(facts->otherStyles.empty());
    EXPECT_EQ(facts->fullName, "Fixture Sans Bold");
    EXPECT_EQ(facts->postscriptName, "FixtureSans-Bold");
    EXPECT_EQ(facts->fontFormat, "TrueType");
    EXPECT_TRUE(facts->hasFontVersion);
    EXPECT_EQ(facts->fontVersion, 0x00020000);
    EXPECT_TRUE(facts->hasOs2);
    EXPECT_EQ(facts->familyClass, 8 << 8 | 1);
    EXPECT_EQ(facts->panose[0], 2);
    EXPECT_EQ(facts->panose[1], 11);
    EXPECT_TRUE(facts->outline);
    EXPECT_TRUE(facts->scalable);
    EXPECT_FALSE(facts->color);
    EXPECT_FALSE(facts->variable);
    EXPECT_EQ(facts->index, 0);
    // Read once: the same facts, from the same place.
    EXPECT_EQ(facts::factsOfFile(file.c_str()), facts);
}

// A face of a family of more than four faces is named twice by its name
// table: its typographic family and style, which FreeType reports, and a
// four-face family of its own.
TEST(FontFacts, TheOtherNamesOfAFace) {
    FactsFolder folder;
    // The first pair is the four-face family and style, the second the typographic pair. The
    // second must come back as family and style, and the first as the other names, without the
    // reported pair being repeated there.
    const std::string file =
        folder.font("condensed-bold.ttf", {"Fixture Sans Condensed", "Bold", "Fixture Sans", "Condensed Bold"},
                    glyphsOf(U"ab"));
    const FontFacts* facts = facts::factsOfFile(file.c_str());
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->family, "Fixture Sans");
    EXPECT_EQ(facts->style, "Condensed Bold");
    EXPECT_EQ(facts->otherFamilies, std::vector<std::string>{"Fixture Sans Condensed"});
    EXPECT_EQ(facts->otherStyles, std::vector<std::string>{"Bold"});
}

TEST(FontFacts, FilesThatAreNoFonts) {
    FactsFolder folder;
    const std::string garbage = folder.path("garbage.ttf");
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the facts are read.
    std::ofstream(garbage) << "not a font at all";
    const std::string empty = folder.path("empty.ttf");
    // The braces matter: with parentheses this line would declare a stream variable named empty
    // instead of creating the file.
    std::ofstream{empty};
    const std::string fifo = folder.path("fifo.ttf");
    // Opening a FIFO for reading normally blocks until a writer appears. Nothing writes to this
    // one, so a reader that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.path("folder.ttf"));

    // A regular file that is no font has facts that say so, kept so that it
    // is not read again; what is not a regular file has none.
    for (const std::string& file : {garbage, empty}) {
        const FontFacts* facts = facts::factsOfFile(file.c_str());
        ASSERT_NE(facts, nullptr) << file;
        EXPECT_FALSE(facts->isFont);
        EXPECT_TRUE(facts->charset.empty());
        EXPECT_TRUE(facts->family.empty());
    }
    for (const std::string& file : {fifo, folder.path("folder.ttf"), folder.path("missing.ttf")})
        EXPECT_EQ(facts::factsOfFile(file.c_str()), nullptr) << file;
    EXPECT_EQ(facts::factsOfFile(nullptr), nullptr);
    EXPECT_EQ(facts::factsOfFile(""), nullptr);
}

// Ends in a slash because the file names are appended to it directly.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

TEST(FontFacts, TheDejaVuFonts) {
    const std::string sans = std::string(kDejaVu) + "DejaVuSans.ttf";
    const std::string mono = std::string(kDejaVu) + "DejaVuSansMono.ttf";
    const std::string bold = std::string(kDejaVu) + "DejaVuSans-Bold.ttf";
    for (const std::string& file : {sans, mono, bold})
        if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not installed (Debian: fonts-dejavu-core)";
    FactsFolder folder;
    // These pointers borrow from the three strings above, which have to stay alive through the
    // call. The answers come back in the same order, one for each path, so index 1 below is the
    // mono font.
    const std::vector<const char*> files = {sans.c_str(), mono.c_str(), bold.c_str()};
    const std::vector<const FontFacts*> facts = facts::factsOfFiles(files);
    ASSERT_TRUE(facts[0] && facts[1] && facts[2]);
    EXPECT_EQ(facts[0]->family, "DejaVu Sans");
    EXPECT_EQ(facts[0]->style, "Book");
    EXPECT_EQ(facts[0]->weight, 80);
    EXPECT_EQ(facts[0]->spacing, facts::kSpacingProportional);
    EXPECT_EQ(facts[1]->spacing, facts::kSpacingMono);
    EXPECT_EQ(facts[2]->weight, 200);
    for (const char* tag : {"en", "de", "fr", "ru", "el", "he", "ar"}) EXPECT_TRUE(hasTag(*facts[0], tag)) << tag;
    for (const char* tag : {"ja", "zh-cn", "ko", "hi"}) EXPECT_FALSE(hasTag(*facts[0], tag)) << tag;
    EXPECT_GT(countOf(facts[0]->charset), 5000u);
    EXPECT_EQ(facts[0]->fontFormat, "TrueType");
    EXPECT_EQ(facts[0]->panose[facts::kPanoseFamilyKind], facts::kPanoseLatinText);
    EXPECT_EQ(facts[0]->panose[facts::kPanoseSerifStyle], facts::kPanoseNormalSans);
}

}  // namespace
}  // namespace quelldex::testing
