// The interface from a separate C program linked against the shared
// library, end to end, as a ported client uses it.
#include "command_output.hpp"
#include "test_profile.hpp"

#include <gtest/gtest.h>

namespace quelldex::testing {
namespace {

TEST(CClient, MatchesAndListsThroughTheSharedLibrary) {
    TestProfile profile;
    profile.installFont("Times Roman", "times.ttf", {"Times New Roman", "Regular"});
    const std::string bold = profile.installFont("Times Bold", "timesbd.ttf", {"Times New Roman", "Bold"});
    profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Regular"});

    EXPECT_EQ(commandOutput(std::string(QUELLDEX_C_CLIENT) + " 'times new roman' 200 0"),
              "file: " + bold +
                  "\nfamily: TIMES NEW ROMAN\nindex: 0\nhintstyle: 3\nhinting: 1\nantialias: 1\n"
                  "listed: 2\nlist: " + profile.pathOf("times.ttf") + "\nlist: " + bold + "\n");
    // Arial is absent: answered with a Times New Roman file, under the
    // requested family's name.
    const std::string fallback = commandOutput(std::string(QUELLDEX_C_CLIENT) + " Arial 80 0");
    EXPECT_NE(fallback.find("file: " + profile.pathOf("times.ttf") + "\nfamily: ARIAL\n"), std::string::npos)
        << fallback;
    EXPECT_NE(fallback.find("listed: 0\n"), std::string::npos) << fallback;
}

// A start-up whose cached records are all fresh reads no font file, and
// loads no FreeType to do so; one that must read a font loads it then.
TEST(CClient, LoadsFreeTypeOnlyWhenAFontMustBeRead) {
    TestProfile profile;
    profile.installFont("Times Roman", "times.ttf", {"Times New Roman", "Regular"});
    profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Regular"});
    const std::string freeType = "\nloaded: " QUELLDEX_FREETYPE_SONAME "\n";

    const std::string cold = commandOutput(QUELLDEX_LOADED_LIBRARIES);
    EXPECT_EQ(cold.rfind("fonts: 2\n", 0), 0u) << cold;
    EXPECT_NE(cold.find(freeType), std::string::npos) << cold;

    const std::string warm = commandOutput(QUELLDEX_LOADED_LIBRARIES);
    EXPECT_EQ(warm.rfind("fonts: 2\n", 0), 0u) << warm;
    EXPECT_EQ(warm.find(freeType), std::string::npos) << warm;

    // A font added since: read, so FreeType is loaded again.
    profile.installFont("Courier", "cour.ttf", {"Courier", "Regular"});
    const std::string added = commandOutput(QUELLDEX_LOADED_LIBRARIES);
    EXPECT_EQ(added.rfind("fonts: 3\n", 0), 0u) << added;
    EXPECT_NE(added.find(freeType), std::string::npos) << added;
}

}  // namespace
}  // namespace quelldex::testing
