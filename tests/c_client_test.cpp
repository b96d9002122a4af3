// The interface from a separate C program linked against the shared
// library, end to end, as a ported client uses it.
#include "command_output.hpp"
#include "test_profile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

// A start-up loads FreeType only when it must read a font, and SQLite only
// when it must read the profile's database: one served from the warm-start
// file loads neither.
TEST(CClient, LoadsOnlyWhatItsStartNeeds) {
    TestProfile profile;
    profile.installFont("Times Roman", "times.ttf", {"Times New Roman", "Regular"});
    profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Regular"});
    const std::string freeType = "\nloaded: " QUELLDEX_FREETYPE_SONAME "\n";
    const std::string sqlite = "\nloaded: " QUELLDEX_SQLITE_SONAME "\n";
    struct Start {
        const char* name;
        std::size_t fonts;
        bool readsAFont, readsTheDatabase;
    };
    auto expect = [&](const Start& start) {
        SCOPED_TRACE(start.name);
        const std::string output = commandOutput(QUELLDEX_LOADED_LIBRARIES);
        EXPECT_EQ(output.rfind("fonts: " + std::to_string(start.fonts) + "\n", 0), 0u) << output;
        EXPECT_EQ(output.find(freeType) != std::string::npos, start.readsAFont) << output;
        EXPECT_EQ(output.find(sqlite) != std::string::npos, start.readsTheDatabase) << output;
    };
    expect({"the first start, which reads both fonts", 2, true, true});
    // Once the profile has been still for a moment, a start-up keeps what
    // it served; the next one serves from that.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    expect({"a start that reads the profile and keeps what it served", 2, false, true});
    expect({"a start served from the warm-start file", 2, false, false});
    profile.installFont("Courier", "cour.ttf", {"Courier", "Regular"});
    expect({"a start after a font was added", 3, true, true});
}

}  // namespace
}  // namespace quelldex::testing
