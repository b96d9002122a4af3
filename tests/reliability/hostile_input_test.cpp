// Hostile inputs: font files that are not fonts (or not files), profile
// values of every shape, and profile files that are not ours. Start-up must
// skip what it cannot use, serve what it can, and change nothing it does
// not own.
#include "reliability_support.hpp"

#include "catalogue/catalogue.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

const FontNames kNames = {"Font", "Regular"};

Bytes randomBytes(std::mt19937& random, std::size_t size, bool noNul) {
    Bytes bytes(size);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(random());
        if (noNul && byte == 0) byte = 1;
    }
    return bytes;
}

// Registers every file between two sound fonts, starts the library and
// checks that both sound fonts are served, first and last, and that every
// hostile file that was served reads back the names it was made with.
// Returns how many hostile files were served.
std::size_t startOverFiles(TestProfile& profile, const std::vector<std::string>& files, bool mayBeServed) {
    const std::string first = profile.installFont("!first", "first.ttf", {"First", "Regular"});
    for (std::size_t i = 0; i < files.size(); ++i) profile.registerFont("h" + std::to_string(i), files[i]);
    const std::string last = profile.installFont("~last", "last.ttf", {"Last", "Regular"});
    EXPECT_EQ(FcInit(), FcTrue);
    const std::vector<CatalogueFont> fonts = catalogueFonts();
    FcFini();
    EXPECT_GE(fonts.size(), 2u);
    if (fonts.size() < 2) return 0;
    EXPECT_EQ(fonts.front().path, first);
    EXPECT_EQ(fonts.back().path, last);
    for (std::size_t i = 1; i + 1 < fonts.size(); ++i) {
        EXPECT_TRUE(mayBeServed) << fonts[i].path;
        // A cut through the optional name table leaves a face without names.
        EXPECT_TRUE(fonts[i].family == "FONT" || fonts[i].family.empty()) << fonts[i].path;
    }
    return fonts.size() - 2;
}

TEST(HostileFontFiles, TruncatedAtEveryLength) {
    const Bytes whole = makeTrueType(kNames);
    // At most 700 registrations fit one key list; the lengths are split.
    for (std::size_t start = 0; start < whole.size(); start += 600) {
        TestProfile profile;
        std::vector<std::string> files;
        for (std::size_t length = start; length < std::min(whole.size(), start + 600); ++length) {
            files.push_back(profile.pathOf("cut" + std::to_string(length) + ".ttf"));
            writeFile(files.back(), Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        }
        // A cut that keeps every table FreeType needs may still be served.
        startOverFiles(profile, files, true);
    }
    reportFigure("hostile font files, truncations", static_cast<long>(whole.size()));
}

TEST(HostileFontFiles, RandomBytesAndDamagedTables) {
    TestProfile profile;
    std::mt19937 random(7);
    std::vector<std::string> files;
    auto add = [&](const Bytes& bytes) {
        files.push_back(profile.pathOf("f" + std::to_string(files.size()) + ".ttf"));
        writeFile(files.back(), bytes);
    };
    for (std::size_t size : {1u, 4u, 12u, 100u, 4096u, 70000u}) add(randomBytes(random, size, false));

    // A sound header and table directory over damaged tables: each table in
    // turn pointing past the end, claiming a huge length, zero-filled,
    // filled with 0xFF or with random bytes.
    const Bytes whole = makeTrueType(kNames);
    auto be32 = [](const Bytes& b, std::size_t at) {
        return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
    };
    auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    const std::size_t tables = static_cast<std::size_t>(whole[4] << 8 | whole[5]);
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = 12 + 16 * t;
        const std::size_t offset = be32(whole, record + 8), length = be32(whole, record + 12);
        for (std::uint32_t badOffset : {0xFFFFFFF0u, static_cast<std::uint32_t>(whole.size() - 2)}) {
            Bytes bytes = whole;
            put32(bytes, record + 8, badOffset);
            add(bytes);
        }
        for (std::uint32_t badLength : {0u, 0xFFFFFFF0u, static_cast<std::uint32_t>(length + 1)}) {
            Bytes bytes = whole;
            put32(bytes, record + 12, badLength);
            add(bytes);
        }
        for (int fill : {0x00, 0xFF, -1}) {
            Bytes bytes = whole;
            for (std::size_t at = offset; at < offset + length && at < bytes.size(); ++at)
                bytes[at] = fill >= 0 ? static_cast<unsigned char>(fill) : static_cast<unsigned char>(random());
            add(bytes);
        }
    }
    Bytes manyTables = whole;
    manyTables[4] = manyTables[5] = 0xFF;
    add(manyTables);
    // A damaged name table may still leave a usable face with other names.
    const std::string first = profile.installFont("!first", "first.ttf", {"First", "Regular"});
    for (std::size_t i = 0; i < files.size(); ++i) profile.registerFont("h" + std::to_string(i), files[i]);
    EXPECT_EQ(FcInit(), FcTrue);
    ASSERT_FALSE(catalogueFonts().empty());
    EXPECT_EQ(catalogueFonts().front().path, first);
    reportFigure("hostile font files, random and damaged", static_cast<long>(files.size()));
}

TEST(HostileFontFiles, ThingsThatAreNotFontFiles) {
    TestProfile profile;
    const std::string fifo = profile.pathOf("fifo.ttf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it would block start-up
    const std::string dangling = profile.pathOf("dangling.ttf");
    ASSERT_EQ(symlink(profile.pathOf("nowhere.ttf").c_str(), dangling.c_str()), 0);
    const std::string loop = profile.pathOf("loop.ttf");
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const std::vector<std::string> files = {
        "", profile.folder(), profile.folder() + "/", fifo, "/dev/null", "/dev/zero", dangling, loop,
        profile.pathOf("missing.ttf"), std::string(4000, '/'), "relative/missing.ttf",
    };
    EXPECT_EQ(startOverFiles(profile, files, false), 0u);
    reportFigure("hostile font files, not files", static_cast<long>(files.size()));
}

TEST(HostileFontFiles, UnreadableFileIsSkipped) {
    TestProfile profile;
    const std::string first = profile.installFont("First", "first.ttf", {"First", "Regular"});
    const std::string locked = profile.installFont("Locked", "locked.ttf", kNames);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    runUnprivileged(profile, [](const TestProfile& p) {
        EXPECT_EQ(FcInit(), FcTrue);
        EXPECT_EQ(catalogueFonts(), (std::vector<CatalogueFont>{{p.pathOf("first.ttf"), "FIRST", "REGULAR"}}));
        FcFini();
        EXPECT_FALSE(p.value(kCacheApp, "Locked"));
    });
}

// A font registered and cached, then removed before the next start-up: it
// is skipped and its record kept for when it returns.
TEST(HostileFontFiles, RemovedBetweenRegistrationAndStartUp) {
    TestProfile profile;
    const std::string gone = profile.installFont("Gone", "gone.ttf", kNames);
    const std::string kept = profile.installFont("Kept", "kept.ttf", {"Kept", "Regular"});
    ASSERT_EQ(FcInit(), FcTrue);
    FcFini();
    const std::optional<Bytes> record = profile.value(kCacheApp, "Gone");
    ASSERT_TRUE(record);
    fs::remove(gone);
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts(), (std::vector<CatalogueFont>{{kept, "KEPT", "REGULAR"}}));
    FcFini();
    EXPECT_EQ(profile.value(kCacheApp, "Gone"), record);
}

}  // namespace
}  // namespace quelldex::testing
