// One profile shared by programs of both word sizes: a name cache written by
// one is reused by the other without reading any font again. The other word
// size's program is the C client of a build for it, named by the CMake
// variable QUELLDEX_PEER_C_CLIENT (scripts/test gives the 32-bit build the
// 64-bit build's client); without it the tests skip.
#include "command_output.hpp"
#include "test_profile.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace quelldex::testing {
namespace {

constexpr const char* kPeerClient = QUELLDEX_PEER_C_CLIENT;

// What the peer client answers for a bold Times New Roman, as it starts up
// on the profile.
std::string peerAnswer() { return commandOutput(std::string(kPeerClient) + " 'times new roman' 200 0"); }

struct SharedFonts {
    std::string regular, bold;
};

// Two fonts, one of them dated past unsigned 32-bit seconds, so that the
// whole 64-bit time crosses between the word sizes.
SharedFonts installFonts(TestProfile& profile) {
    SharedFonts fonts{profile.installFont("Times Roman", "times.ttf", {"Times New Roman", "Regular"}),
                      profile.installFont("Times Bold", "timesbd.ttf", {"Times New Roman", "Bold"})};
    setModificationTime(fonts.bold, (1LL << 32) * 1000000000 + 5);
    return fonts;
}

// Gives the fonts other names of the same length and their old size and
// time: from here on, only a font served from its cached record still has
// the family Times New Roman.
void renameKeepingStatus(const SharedFonts& fonts) {
    for (const std::string* path : {&fonts.regular, &fonts.bold}) {
        const long long time = modificationTime(*path);
        writeTrueType(*path, {"Arial Narrow XY", path == &fonts.bold ? "Bold" : "Regular"});
        setModificationTime(*path, time);
    }
}

std::vector<Bytes> cacheValues(const TestProfile& profile) {
    std::vector<Bytes> values;
    for (const std::string& key : profile.keys(kCacheApp)) values.push_back(*profile.value(kCacheApp, key));
    return values;
}

std::string expectedPeerAnswer(const SharedFonts& fonts) {
    return "file: " + fonts.bold +
           "\nfamily: TIMES NEW ROMAN\nindex: 0\nhintstyle: 3\nhinting: 1\nantialias: 1\n"
           "listed: 2\nlist: " + fonts.regular + "\nlist: " + fonts.bold + "\n";
}

class WordSizeExchange : public ::testing::Test {
protected:
    void SetUp() override {
        if (!*kPeerClient)
            GTEST_SKIP() << "no client of the other word size: configure with "
                            "-DQUELLDEX_PEER_C_CLIENT=<other build>/tests/quelldex_c_client";
    }
};

TEST_F(WordSizeExchange, CacheWrittenByThePeerIsReusedHere) {
    TestProfile profile;
    const SharedFonts fonts = installFonts(profile);
    ASSERT_EQ(peerAnswer(), expectedPeerAnswer(fonts));
    const std::vector<Bytes> written = cacheValues(profile);
    ASSERT_EQ(written.size(), 2u);

    renameKeepingStatus(fonts);
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts(), (std::vector<CatalogueFont>{{fonts.regular, "TIMES NEW ROMAN", "REGULAR"},
                                                            {fonts.bold, "TIMES NEW ROMAN", "BOLD"}}));
    FcFini();
    EXPECT_EQ(cacheValues(profile), written);
}

TEST_F(WordSizeExchange, CacheWrittenHereIsReusedByThePeer) {
    TestProfile profile;
    const SharedFonts fonts = installFonts(profile);
    ASSERT_EQ(FcInit(), FcTrue);
    FcFini();
    const std::vector<Bytes> written = cacheValues(profile);
    ASSERT_EQ(written.size(), 2u);

    renameKeepingStatus(fonts);
    EXPECT_EQ(peerAnswer(), expectedPeerAnswer(fonts));
    EXPECT_EQ(cacheValues(profile), written);
}

}  // namespace
}  // namespace quelldex::testing
