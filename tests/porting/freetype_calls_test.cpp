// The calls on a FreeType face that a program opened itself (cairo, Xft and
// Pango do so with the file a match names): the glyph for a code point and
// the code points and spacing of a face, on fixture fonts whose character
// maps and advances the tests choose, and on a real font where one is
// installed; and the "ftface" object.
#include "truetype_writer.hpp"

#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own FreeType library, temporary folder and list of open faces. A test writes
// a font through fixture(), or names one for open(), and hands the FT_Face to the calls under
// test. The fixture owns the faces, so a test must not close one itself: TearDown closes each face
// in faces_, and a second FT_Done_Face would act on freed memory.
class FreeTypeFaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        // mkdtemp writes the folder's name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quelldex-faces-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // Faces go before the library: FT_Done_FreeType frees the faces still open, so closing
        // them after it would touch freed memory. The folder goes last, once no face reads from a
        // file in it.
        for (FT_Face face : faces_) FT_Done_Face(face);
        FT_Done_FreeType(library_);
        fs::remove_all(folder_);
    }

    // Face 0 of a fixture font with these glyphs, open until the test ends.
    FT_Face fixture(std::vector<FixtureGlyph> glyphs, bool symbolMap = false) {
        // The number of faces already open makes the name: the first font is font0.ttf, the next
        // font1.ttf, so a later fixture does not overwrite the file an open face reads.
        const std::string path = folder_ + "/font" + std::to_string(faces_.size()) + ".ttf";
        writeTrueType(path, {"Fixture", "Regular"}, {std::move(glyphs), symbolMap});
        return open(path);
    }

    // Reports a failure with EXPECT, since gtest's ASSERT macros cannot leave a function that
    // returns a value. The result is then null and is not kept for TearDown, so callers assert on
    // it before use.
    FT_Face open(const std::string& path) {
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(library_, path.c_str(), 0, &face), 0) << path;
        if (face) faces_.push_back(face);
        return face;
    }

    FT_Library library_ = nullptr;
    std::string folder_;
    std::vector<FT_Face> faces_;
};

// Unpacks a character set page by page. A page covers 256 code points in eight 32-bit words: 0xE9
// is 233, so its bit is bit 9 of word 7 (7 * 32 + 9). The vector keeps the order of the walk, so
// the expected lists in the tests are written in ascending order.
std::vector<FcChar32> codePointsOf(const FcCharSet* set) {
    std::vector<FcChar32> codes;
    FcChar32 map[FC_CHARSET_MAP_SIZE], next = 0;
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next))
        for (FcChar32 i = 0; i < 256; ++i)
            if (map[i / 32] & (1u << (i % 32))) codes.push_back(base + i);
    return codes;
}

TEST_F(FreeTypeFaces, SetAndGlyphsFollowOneMapRule) {
    const struct {
        const char* what;
        std::vector<FixtureGlyph> glyphs;
        bool symbolMap;
        std::vector<FcChar32> set;                              // FcFreeTypeCharSet
        // Glyphs are numbered from 1 in the order the case lists them, and 0 means no glyph. In
        // the symbol map 0x41 finds glyph 1 at 0xF000 + 0x41 = 0xF041, while 0x141, which shares
        // only its low byte, finds none.
        std::vector<std::pair<FcChar32, FT_UInt>> lookups;      // FcFreeTypeCharIndex
    } cases[] = {
        {"a Unicode map", {{0x41}, {0xE9}, {0x4E2D}}, false, {0x41, 0xE9, 0x4E2D},
         {{0x41, 1}, {0xE9, 2}, {0x4E2D, 3}, {0x42, 0}, {0xF041, 0}, {0x1F600, 0}}},
        {"a symbol map: its codes, and Latin-1 text at U+F000 plus it", {{0xF041}, {0xF0E0}}, true,
         {0x41, 0xE0, 0xF041, 0xF0E0}, {{0x41, 1}, {0xF041, 1}, {0xE0, 2}, {0xF0E0, 2}, {0x141, 0}, {0x42, 0}}},
        {"no character mapped", {}, false, {}, {{0x41, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FT_Face face = fixture(c.glyphs, c.symbolMap);
        ASSERT_NE(face, nullptr);
        for (const auto& [code, glyph] : c.lookups) EXPECT_EQ(FcFreeTypeCharIndex(face, code), glyph) << code;
        FcCharSet* set = FcFreeTypeCharSet(face, FcConfigGetBlanks(nullptr));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(codePointsOf(set), c.set);
        // The set and the lookup must agree: a code point the set claims but the lookup cannot
        // find would make a program draw a missing glyph.
        for (FcChar32 code : c.set) EXPECT_NE(FcFreeTypeCharIndex(face, code), 0u) << code;
        FcCharSetDestroy(set);
    }
    EXPECT_EQ(FcFreeTypeCharIndex(nullptr, 0x41), 0u);
    EXPECT_EQ(FcFreeTypeCharSet(nullptr, nullptr), nullptr);
}

// Equal advances are mono, two advances with one twice the other (600 and 1200) are dual, and the
// rest are proportional. A zero advance does not count as a second width, so 600, 600, 0 stays
// mono.
TEST_F(FreeTypeFaces, SpacingFollowsTheAdvances) {
    const struct {
        const char* what;
        std::vector<FixtureGlyph> glyphs;
        int spacing;
    } cases[] = {
        {"one advance", {{0x41, 600}, {0x42, 600}, {0x43, 600}}, FC_MONO},
        {"a combining mark of no advance among them", {{0x41, 600}, {0x42, 600}, {0x301, 0}}, FC_MONO},
        {"narrow and twice as wide", {{0x41, 600}, {0x4E2D, 1200}, {0x4E2E, 1200}}, FC_DUAL},
        {"two advances, neither twice the other", {{0x41, 600}, {0x42, 700}}, FC_PROPORTIONAL},
        {"three advances", {{0x41, 500}, {0x4D, 800}, {0x69, 250}}, FC_PROPORTIONAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FT_Face face = fixture(c.glyphs);
        ASSERT_NE(face, nullptr);
        // No spacing constant is -1, so a call that leaves the variable unset fails the
        // comparison.
        int spacing = -1;
        FcCharSet* set = FcFreeTypeCharSetAndSpacing(face, nullptr, &spacing);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(spacing, c.spacing);
        // The glyph of no advance is left out of the spacing only; its code point is still in the
        // set.
        EXPECT_EQ(FcCharSetCount(set), c.glyphs.size());
        FcCharSetDestroy(set);
    }
}

// A real font's map has many ranges and pages: every code point of its set
// has a glyph, and the program's choice of map survives the calls.
TEST_F(FreeTypeFaces, ARealFontsSetAgreesWithItsGlyphs) {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed (fonts-dejavu-core)";
    FT_Face face = open(path);
    ASSERT_NE(face, nullptr);
    // Sets a map explicitly, so that the checks on face->charmap below compare with the program's
    // own choice and not with whatever FreeType selected on opening.
    FT_CharMap chosen = face->charmaps[face->num_charmaps - 1];
    ASSERT_EQ(FT_Set_Charmap(face, chosen), 0);
    int spacing = -1;
    FcCharSet* set = FcFreeTypeCharSetAndSpacing(face, nullptr, &spacing);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(face->charmap, chosen);
    EXPECT_EQ(spacing, FC_MONO);
    EXPECT_GT(FcCharSetCount(set), 2000u);
    // ASSERT stops at the first code point without a glyph, where EXPECT could print thousands of
    // lines.
    for (FcChar32 code : codePointsOf(set)) ASSERT_NE(FcFreeTypeCharIndex(face, code), 0u) << code;
    EXPECT_EQ(face->charmap, chosen);
    EXPECT_EQ(FcFreeTypeCharIndex(face, 0x4E2D), 0u);  // DejaVu has no CJK
    FcCharSetDestroy(set);
}

std::string text(const FcPattern* p, const char* object, int id = 0) {
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, id, &s) == FcResultMatch ? reinterpret_cast<const char*>(s) : "<none>";
}

int integer(const FcPattern* p, const char* object) {
    int i = -1;
    return FcPatternGetInteger(p, object, 0, &i) == FcResultMatch ? i : -1;
}

TEST_F(FreeTypeFaces, QueriesDescribeAFaceAsItSaysItself) {
    const std::string collection = folder_ + "/pair.ttc";
    writeFile(collection, makeCollection({{"Fixture Pair", "Bold"}, {"Fixture Pair", "Italic"}}));
    const auto file = reinterpret_cast<const FcChar8*>(collection.c_str());
    int count = -1;
    FcPattern* second = FcFreeTypeQuery(file, 1, nullptr, &count);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(text(second, FC_FAMILY), "Fixture Pair");  // as the font names it
    EXPECT_EQ(text(second, FC_STYLE), "Italic");
    EXPECT_EQ(text(second, FC_FILE), collection);
    EXPECT_EQ(integer(second, FC_INDEX), 1);
    EXPECT_EQ(integer(second, FC_SLANT), FC_SLANT_ITALIC);
    FcBool outline = FcFalse;
    EXPECT_EQ(FcPatternGetBool(second, FC_OUTLINE, 0, &outline), FcResultMatch);
    EXPECT_TRUE(outline);
    FcCharSet* charset = nullptr;
    // The set handed out still belongs to the pattern, so it is not destroyed here.
    EXPECT_EQ(FcPatternGetCharSet(second, FC_CHARSET, 0, &charset), FcResultMatch);
    FcPatternDestroy(second);

    FcFontSet* set = FcFontSetCreate();
    // An id of -1 asks for every face and appends both to the set; the later call with id 0
    // appends one more, which makes three.
    EXPECT_EQ(FcFreeTypeQueryAll(file, static_cast<unsigned>(-1), nullptr, &count, set), 2u);
    ASSERT_EQ(set->nfont, 2);
    EXPECT_EQ(text(set->fonts[0], FC_STYLE), "Bold");
    EXPECT_EQ(text(set->fonts[1], FC_STYLE), "Italic");
    EXPECT_EQ(FcFreeTypeQueryAll(file, 0, nullptr, &count, set), 1u);
    EXPECT_EQ(set->nfont, 3);
    FcFontSetDestroy(set);

    // A face the file lacks, a file that is no font, and no file.
    EXPECT_EQ(FcFreeTypeQuery(file, 5, nullptr, &count), nullptr);
    // The count describes the file even when the face asked for is missing: 2 for the collection,
    // 0 for the text file below.
    EXPECT_EQ(count, 2);
    const std::string notAFont = folder_ + "/notes.txt";
    writeFile(notAFont, {'n', 'o', 't', 'e', 's'});
    EXPECT_EQ(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(notAFont.c_str()), 0, nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>((folder_ + "/absent.ttf").c_str()), 0, nullptr,
                              &count),
              nullptr);

    // A face the program opened: its own characters and spacing.
    FT_Face face = fixture({{0x41, 600}, {0x42, 600}});
    // The face was loaded from font0.ttf, yet the pattern must report "mine.ttf": the name is
    // recorded as the caller gives it.
    FcPattern* opened = FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>("mine.ttf"), 0, nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(FcPatternGetCharSet(opened, FC_CHARSET, 0, &charset), FcResultMatch);
    EXPECT_EQ(FcCharSetCount(charset), 2u);
    EXPECT_EQ(integer(opened, FC_SPACING), FC_MONO);
    EXPECT_EQ(text(opened, FC_FILE), "mine.ttf");
    FcPatternDestroy(opened);
    EXPECT_EQ(FcFreeTypeQueryFace(nullptr, file, 0, nullptr), nullptr);
}

TEST_F(FreeTypeFaces, APatternGivesTheFaceItHoldsAndNoOtherType) {
    FT_Face face = fixture({{0x41}});
    FcPattern* p = FcPatternCreate();
    ASSERT_TRUE(FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("Sans")));
    FT_Face got = nullptr;
    EXPECT_EQ(FcPatternGetFTFace(p, FC_FT_FACE, 0, &got), FcResultNoMatch);
    EXPECT_EQ(FcPatternGetFTFace(p, FC_FAMILY, 0, &got), FcResultTypeMismatch);
    EXPECT_EQ(FcPatternGetFTFace(nullptr, FC_FT_FACE, 0, &got), FcResultNoMatch);
    // None of the three failed reads may have written to the result.
    EXPECT_EQ(got, nullptr);
    ASSERT_TRUE(FcPatternAddFTFace(p, FC_FT_FACE, face));
    EXPECT_EQ(FcPatternGetFTFace(p, FC_FT_FACE, 0, &got), FcResultMatch);
    EXPECT_EQ(got, face);
    EXPECT_EQ(FcPatternGetFTFace(p, FC_FT_FACE, 1, &got), FcResultNoId);
    FcPattern* copy = FcPatternDuplicate(p);  // the face is not the pattern's: the copy points at it too
    // The original goes first, so the copy has to stand alone. The face itself stays open until
    // TearDown.
    FcPatternDestroy(p);
    EXPECT_EQ(FcPatternGetFTFace(copy, FC_FT_FACE, 0, &got), FcResultMatch);
    EXPECT_EQ(got, face);
    FcPatternDestroy(copy);
}

}  // namespace
}  // namespace quelldex::testing
