// The start-up scan: which registrations become catalogue fonts, with which
// paths, in which order, and the library's lifecycle around it.
#include "test_profile.hpp"

#include "catalogue/catalogue.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> cataloguePaths() {
    std::vector<std::string> paths;
    for (const CatalogueFont& font : catalogueFonts()) paths.push_back(font.path);
    return paths;
}

// Runs the test inside the profile's folder, for paths relative to it.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

TEST(StartupScan, NoRegistrationsGiveAnEmptyCatalogue) {
    TestProfile profile;
    EXPECT_EQ(FcInit(), FcTrue);  // no profile file at all
    EXPECT_TRUE(catalogueFonts().empty());
    FcFini();
    profile.putText("Other", "k", "v");  // a profile without "PM_Fonts"
    EXPECT_EQ(FcInit(), FcTrue);
    EXPECT_TRUE(catalogueFonts().empty());
}

TEST(StartupScan, CatalogueFollowsRegistrationOrder) {
    TestProfile profile;
    const std::string zeta = profile.installFont("Zeta", "z.ttf", {"Zeta", "Regular"});
    const std::string alpha = profile.installFont("Alpha", "a.ttf", {"Alpha", "Bold"});
    const std::string mu = profile.installFont("Mu", "m.ttf", {"Mu", "Italic"});
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts(), (std::vector<CatalogueFont>{
                                    {zeta, "ZETA", "REGULAR"}, {alpha, "ALPHA", "BOLD"}, {mu, "MU", "ITALIC"}}));
}

TEST(StartupScan, PathsCompletedAndMetricsMappedToOutlines) {
    TestProfile profile;
    InFolder inFolder(profile.folder());
    struct Case {
        const char* key;
        std::string registered;  // the "PM_Fonts" value
        std::string onDisk;      // the file that must be opened
    };
    const Case cases[] = {
        {"Backslash", "\\FONTS\\COUR.TTF", "C:\\FONTS\\COUR.TTF"},       // boot drive C
        {"Outline", profile.pathOf("TNR.OFM"), profile.pathOf("TNR.PFB")},
        {"Lower", profile.pathOf("helv.ofm"), profile.pathOf("helv.PfB")},
        {"Both", "\\PSFONTS\\ARIAL.OFM", "C:\\PSFONTS\\ARIAL.PFB"},
        {"Relative", "relative.ttf", "relative.ttf"},
        {"Short", "ofm", "ofm"},                                           // under four characters: no test
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        writeTrueType(c.onDisk.front() == '/' ? c.onDisk : profile.pathOf(c.onDisk), {c.key, "Regular"});
        profile.registerFont(c.key, c.registered);
        expected.push_back(c.onDisk);
    }
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(cataloguePaths(), expected);
    // The path that was opened is the one stored in the cache.
    const Bytes cached = *profile.value(kCacheApp, "Outline");
    EXPECT_STREQ(reinterpret_cast<const char*>(cached.data()), profile.pathOf("TNR.PFB").c_str());
}

TEST(StartupScan, ScanSkipsUnusableRegistrationsAndGoesOn) {
    TestProfile profile;
    const std::string first = profile.installFont("First", "first.ttf", {"First", "Regular"});
    profile.registerFont("NoValue", "");
    profile.registerFont("Missing", profile.pathOf("missing.ttf"));
    profile.registerFont("Folder", profile.folder());
    const std::string fifo = profile.pathOf("fifo.ttf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    profile.registerFont("Fifo", fifo);  // opening it would block start-up for ever
    writeFile(profile.pathOf("empty.ttf"), {});
    profile.registerFont("Empty", profile.pathOf("empty.ttf"));
    writeFile(profile.pathOf("junk.ttf"), Bytes(4000, 0x42));
    profile.registerFont("Junk", profile.pathOf("junk.ttf"));
    const std::string last = profile.installFont("Last", "last.ttf", {"Last", "Regular"});
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(cataloguePaths(), (std::vector<std::string>{first, last}));
    EXPECT_FALSE(profile.value(kCacheApp, "Fifo"));
    EXPECT_FALSE(profile.value(kCacheApp, "Junk"));
}

TEST(StartupScan, PathsLongerThanTheRecordAreSkipped) {
    TestProfile profile;
    InFolder inFolder(profile.folder());
    // A backslash value is completed with "C:"; here "C:\x" is a folder in
    // the working folder, so completed paths of any length can exist.
    const std::string folder = "C:\\x/" + std::string(200, 'd');
    fs::create_directories(profile.pathOf(folder));
    auto registerOfLength = [&](std::size_t length) {
        const std::string completed = folder + "/" + std::string(length - folder.size() - 5, 'f') + ".ttf";
        writeTrueType(profile.pathOf(completed), {"Font", "Regular"});
        profile.registerFont("Length" + std::to_string(length), completed.substr(2));
        return completed;
    };
    const std::string fits = registerOfLength(259);
    registerOfLength(260);
    registerOfLength(261);
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(cataloguePaths(), (std::vector<std::string>{fits}));
}

TEST(StartupScan, OnlyKeyNamesThatFitTheKeyListAreServed) {
    TestProfile profile;
    const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
    // 40 names of 99 characters and NUL fill 4000 bytes; the next is cut at
    // byte 4096 and must not be scanned as a name of its own.
    std::vector<std::string> keys;
    for (int i = 0; i < 41; ++i) {
        std::string key = std::to_string(1000 + i) + std::string(95, 'k');
        profile.registerFont(key, font);
        keys.push_back(key);
    }
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts().size(), 40u);
    EXPECT_EQ(profile.keys(kCacheApp), std::vector<std::string>(keys.begin(), keys.begin() + 40));
}

TEST(StartupScan, FullKeyListStopsAtTheBufferEnd) {
    TestProfile profile;
    const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
    // 4096 bytes hold 40 names of 100 bytes with their NULs, then one of
    // 95 characters whose NUL falls on the last byte, leaving no room for
    // the list's closing NUL.
    for (int i = 0; i < 40; ++i) profile.registerFont(std::to_string(100 + i) + std::string(96, 'k'), font);
    profile.registerFont("last" + std::string(91, 'k'), font);
    profile.registerFont("beyond", font);
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts().size(), 41u);
    EXPECT_FALSE(profile.value(kCacheApp, "beyond"));
}

TEST(Lifecycle, StartStopAndRestart) {
    TestProfile profile;
    const std::string font = profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Regular"});
    FcFini();  // before any FcInit: nothing happens
    EXPECT_EQ(FcInit(), FcTrue);
    const catalogue::CatalogueEntry* first = catalogue::catalogueHead();
    ASSERT_NE(first, nullptr);

    // Started already: the catalogue that patterns point into is kept.
    profile.installFont("Times", "times.ttf", {"Times", "Regular"});
    EXPECT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogue::catalogueHead(), first);
    EXPECT_EQ(catalogueFonts().size(), 1u);

    FcFini();
    EXPECT_EQ(catalogue::catalogueHead(), nullptr);
    EXPECT_FALSE(catalogue::theCatalogue().reader.running());
    FcFini();
    EXPECT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts().size(), 2u);
}

TEST(Lifecycle, RefreshQueriesAlwaysAnswerTrue) {
    TestProfile profile;
    EXPECT_EQ(FcInitReinitialize(), FcTrue);
    EXPECT_EQ(FcConfigUptoDate(nullptr), FcTrue);
    profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Regular"});
    ASSERT_EQ(FcInit(), FcTrue);
    profile.installFont("Times", "times.ttf", {"Times", "Regular"});
    EXPECT_EQ(FcInitReinitialize(), FcTrue);
    EXPECT_EQ(FcConfigUptoDate(nullptr), FcTrue);
    EXPECT_EQ(catalogueFonts().size(), 1u);  // not rebuilt
}

}  // namespace
}  // namespace quelldex::testing
