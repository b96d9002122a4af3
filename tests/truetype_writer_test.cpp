// Checks that the fixture font writer makes fonts FreeType reads back with the
// names we asked for.
#include "truetype_writer.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <stdlib.h>  // mkdtemp

namespace {

using quelldex::testing::FontNames;
using quelldex::testing::makeCollection;
using quelldex::testing::makeTrueType;
using quelldex::testing::writeFile;
using quelldex::testing::writeTrueType;

namespace fs = std::filesystem;

// A private folder under the system temporary directory, removed afterwards.
class TrueTypeWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quelldex-ttw-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    }
    void TearDown() override {
        if (library_) FT_Done_FreeType(library_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    struct Read {
        std::optional<std::string> family, style;  // nullopt: FreeType gave a null pointer
        FT_Long numFaces = 0;
    };
    // Opens face `index` of the file; fails the test if FreeType refuses it.
    Read read(const std::string& file, FT_Long index = 0) {
        FT_Face face = nullptr;
        const FT_Error error = FT_New_Face(library_, file.c_str(), index, &face);
        EXPECT_EQ(error, 0) << "FreeType rejected " << file << " face " << index;
        Read result;
        if (error != 0) return result;
        if (face->family_name) result.family = face->family_name;
        if (face->style_name) result.style = face->style_name;
        result.numFaces = face->num_faces;
        // Rendering-side loads must cope with the empty glyph as well.
        EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
        EXPECT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_DEFAULT), 0);
        FT_Done_Face(face);
        return result;
    }

    fs::path dir_;
    FT_Library library_ = nullptr;
};

struct NamesCase {
    const char* label;
    FontNames written;
    std::optional<std::string> family, style;  // what FreeType reports
};

TEST_F(TrueTypeWriterTest, FreeTypeReportsTheWrittenNames) {
    const std::string longFamily(200, 'L');
    const std::vector<NamesCase> cases = {
        {"normal", {"Helvetica", "Bold"}, "Helvetica", "Bold"},
        {"long family", {longFamily, "Regular"}, longFamily, "Regular"},
        // Without a family record FreeType leaves family_name null; the full
        // name (ID 4) and PostScript name (ID 6) are still written and FreeType
        // does not fall back to them.
        {"no family", {std::nullopt, "Bold"}, std::nullopt, "Bold"},
        // Likewise no style record gives a null style_name, not "Regular".
        {"no style", {"Helvetica", std::nullopt}, "Helvetica", std::nullopt},
        {"no names", {std::nullopt, std::nullopt}, std::nullopt, std::nullopt},
        // FreeType drops zero-length name records, so an empty name reads as absent.
        {"empty family", {"", "Bold"}, std::nullopt, "Bold"},
        // Outside ASCII FreeType substitutes '?' when it flattens the UTF-16 name.
        {"non-ASCII", {"Caf\xC3\xA9", "Bold"}, "Caf?", "Bold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = path(std::string(c.label) + ".ttf");
        writeTrueType(file, c.written);
        const Read got = read(file);
        EXPECT_EQ(got.numFaces, 1);
        EXPECT_EQ(got.family, c.family);
        EXPECT_EQ(got.style, c.style);
    }
}

TEST_F(TrueTypeWriterTest, CollectionHoldsEachFaceInOrder) {
    const std::vector<FontNames> faces = {
        {"Alpha", "Regular"}, {"Beta", "Bold Italic"}, {"Gamma", std::nullopt}};
    const std::string file = path("three.ttc");
    writeFile(file, makeCollection(faces));
    for (FT_Long i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Read got = read(file, i);
        EXPECT_EQ(got.numFaces, 3);
        EXPECT_EQ(got.family, faces[i].family);
        EXPECT_EQ(got.style, faces[i].style);
    }
}

// FreeType prefers the Windows records, so look at the raw records to see the
// Macintosh ones too, and the derived full and PostScript names.
TEST_F(TrueTypeWriterTest, WritesMacintoshAndWindowsRecords) {
    const std::string file = path("records.ttf");
    writeTrueType(file, {"Helvetica Neue", "Bold"});
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library_, file.c_str(), 0, &face), 0);
    using Record = std::tuple<int, int, int, int, std::string>;  // platform, encoding, language, ID, bytes
    std::vector<Record> records;
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
        FT_SfntName n;
        ASSERT_EQ(FT_Get_Sfnt_Name(face, i, &n), 0);
        records.emplace_back(n.platform_id, n.encoding_id, n.language_id, n.name_id,
                             std::string(reinterpret_cast<const char*>(n.string), n.string_len));
    }
    FT_Done_Face(face);
    const auto be16 = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii) out += {'\0', c};
        return out;
    };
    const std::vector<Record> expected = {
        {1, 0, 0, 1, "Helvetica Neue"},
        {1, 0, 0, 2, "Bold"},
        {1, 0, 0, 4, "Helvetica Neue Bold"},
        {1, 0, 0, 6, "HelveticaNeue-Bold"},
        {3, 1, 0x409, 1, be16("Helvetica Neue")},
        {3, 1, 0x409, 2, be16("Bold")},
        {3, 1, 0x409, 4, be16("Helvetica Neue Bold")},
        {3, 1, 0x409, 6, be16("HelveticaNeue-Bold")},
    };
    EXPECT_EQ(records, expected);
}

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint32_t sum32(const std::vector<unsigned char>& b, std::size_t from, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < length ? b[from + i + j] : 0u);
        sum += word;
    }
    return sum;
}

// FreeType does not verify checksums, so check the layout rules ourselves.
TEST(TrueTypeWriterLayout, TablesSortedAlignedChecksummed) {
    const auto font = makeTrueType({"Helvetica", "Bold"});
    ASSERT_GE(font.size(), 12u);
    EXPECT_EQ(be32(font, 0), 0x00010000u);
    EXPECT_EQ(font.size() % 4, 0u);
    const std::size_t numTables = std::size_t{font[4]} << 8 | font[5];
    ASSERT_EQ(numTables, 10u);

    std::vector<std::string> tags;
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        const std::string tag(font.begin() + entry, font.begin() + entry + 4);
        const std::uint32_t offset = be32(font, entry + 8), length = be32(font, entry + 12);
        SCOPED_TRACE(tag);
        tags.push_back(tag);
        EXPECT_EQ(offset % 4, 0u);
        ASSERT_LE(offset + length, font.size());
        std::uint32_t expected = sum32(font, offset, length);
        if (tag == "head") expected -= be32(font, offset + 8);  // checkSumAdjustment counts as 0
        EXPECT_EQ(be32(font, entry + 4), expected);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                                              "name", "post"}));
    EXPECT_EQ(sum32(font, 0, font.size()), 0xB1B0AFBAu);
}

TEST(TrueTypeWriterLayout, OutputIsDeterministic) {
    EXPECT_EQ(makeTrueType({"Helvetica", "Bold"}), makeTrueType({"Helvetica", "Bold"}));
    EXPECT_NE(makeTrueType({"Helvetica", "Bold"}), makeTrueType({"Helvetica", "Italic"}));
}

TEST_F(TrueTypeWriterTest, WriteFileReportsFailure) {
    EXPECT_THROW(writeFile(path("missing-dir/font.ttf"), {1, 2, 3}), std::runtime_error);
}

}  // namespace
