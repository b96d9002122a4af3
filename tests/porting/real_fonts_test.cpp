// Lookups that programs make, on fixture fonts that carry what real fonts
// carry where the porting library must read it right: faces without an OS/2
// table, whose style's words alone say their weight and slant, named as
// Type 1 founders name them ("Demi", "Book Oblique").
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

}  // namespace
}  // namespace quelldex::testing
