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

}  // namespace
}  // namespace quelldex::testing
