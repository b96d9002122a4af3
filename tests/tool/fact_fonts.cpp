/*
 * Turns each font description into a TrueType file in the profile's fonts folder, then registers
 * all the files with one run of the tool. The code points computed for a repertoire decide both
 * the glyphs written and the count that tests compare against.
 */
#include "fact_fonts.hpp"

#include "facts/language_table.hpp"
#include "truetype_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quelldex::testing {

namespace {

std::vector<char32_t> codePoints(Repertoire characters) {
    std::vector<char32_t> points;
    // Skips the controls 0x7F to 0x9F: Latin1 gets 95 + 96 = 191 points, Japanese starts with 95.
    for (char32_t c = 0x20; c <= (characters == Repertoire::Latin1 ? 0xFF : 0x7E); ++c)
        if (c <= 0x7E || c >= 0xA0) points.push_back(c);
    if (characters == Repertoire::Japanese) {
        const auto index = facts::languageIndex("ja");
        EXPECT_TRUE(index) << "the language table has no Japanese";
        if (!index) return points;
        // A page holds 256 bits in 32-bit words: on page 0x30, bit 0x42 is bit 2 of word 2 and
        // gives U+3042.
        for (const facts::CodePage& page : facts::pagesOf(facts::languageTable()[*index]))
            for (std::uint32_t bit = 0; bit < 256; ++bit)
                if ((page.bits[bit >> 5] >> (bit & 31) & 1) && (page.index << 8 | bit) > 0x7E)
                    points.push_back(static_cast<char32_t>(page.index << 8 | bit));
        std::sort(points.begin(), points.end());
        // Removes only adjacent duplicates, hence the sort before it.
        points.erase(std::unique(points.begin(), points.end()), points.end());
    }
    return points;
}

}  // namespace

std::size_t codePointsOf(Repertoire characters) { return codePoints(characters).size(); }

void registerFactFonts(ToolProfile& profile, const std::vector<FactFont>& fonts) {
    std::vector<std::string> args{"register"};
    for (const FactFont& font : fonts) {
        FontGlyphs glyphs;
        // Proportional advances run from 400 to 700: 'A' (65 % 7 = 2) gets 500.
        for (const char32_t c : codePoints(font.characters))
            glyphs.glyphs.push_back({c, font.monospaced ? 600u : 400u + static_cast<unsigned>(c % 7) * 50u});
        FontClassification classification = styleClassification(font.style);
        classification.familyClass = font.familyClass;
        const std::string path = profile.fontsFolder() + "/" + font.file;
        writeTrueType(path, {font.family, font.style}, glyphs, classification);
        args.push_back(path);
    }
    profile.ok(args);
}

}  // namespace quelldex::testing
