// Hostile profiles: values of every length and byte, key names of every
// byte, key lists cut anywhere, values of the wrong type, and profile files
// that are not ours or cannot be written.
#include "reliability_support.hpp"

#include "catalogue/font_record.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordSize = sizeof(catalogue::FontRecord);

std::vector<CatalogueFont> startOnce() {
    EXPECT_EQ(FcInit(), FcTrue);
    std::vector<CatalogueFont> fonts = catalogueFonts();
    FcFini();
    return fonts;
}

// Every cached value of any length and content is rebuilt from the font
// and replaced by a whole record; text values where data belongs too.
TEST(HostileProfileValues, CacheValuesOfAnyLengthAndBytes) {
    std::mt19937 random(11);
    long tried = 0;
    for (std::size_t start = 0; start <= 1000; start += 501) {
        TestProfile profile;
        const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
        std::vector<std::string> keys;
        for (std::size_t length = start; length <= std::min<std::size_t>(1000, start + 500); ++length) {
            keys.push_back("v" + std::to_string(length));
            profile.registerFont(keys.back(), font);
            Bytes value(length);
            for (unsigned char& byte : value) byte = static_cast<unsigned char>(1 + random() % 255);
            if (length % 2) profile.putText(kCacheApp, keys.back(), std::string(value.begin(), value.end()));
            else profile.putData(kCacheApp, keys.back(), value);
            ++tried;
        }
        const std::vector<CatalogueFont> fonts = startOnce();
        ASSERT_EQ(fonts.size(), keys.size());
        for (const CatalogueFont& served : fonts) EXPECT_EQ(served, (CatalogueFont{font, "FONT", "REGULAR"}));
        for (const std::string& key : keys) {
            const std::optional<Bytes> value = profile.value(kCacheApp, key);
            ASSERT_TRUE(value && value->size() == kRecordSize) << key;
            EXPECT_STREQ(reinterpret_cast<const char*>(value->data() + 368), "Font") << key;
        }
    }
    reportFigure("hostile cache values", tried);
}

// Key names of every byte value but NUL are served; a name holding NUL,
// or an empty one, cannot be told from the list's separators and is not.
TEST(HostileProfileValues, KeyNamesWithEveryByteValue) {
    TestProfile profile;
    const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
    std::set<std::string> servable;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        for (const std::string& key : {std::string(1, c), std::string("k") + c + "k"}) {
            profile.registerFont(key, font);
            if (byte != 0) servable.insert(key);
        }
    }
    profile.registerFont("", font);
    EXPECT_EQ(startOnce().size(), servable.size());
    std::set<std::string> cached;
    for (const std::string& key : profile.keys(kCacheApp)) {
        const std::optional<Bytes> value = profile.value(kCacheApp, key);
        EXPECT_TRUE(value && value->size() == kRecordSize);
        cached.insert(key);
    }
    EXPECT_EQ(cached, servable);
    reportFigure("hostile key names", 2 * 256 + 1);
}

// A first name of every length around the key list's 4096 bytes, then a
// short one: each is served exactly when it fits whole with its NUL.
TEST(HostileProfileValues, KeyListCutInEveryPlace) {
    const std::string second = "Second";
    long cuts = 0;
    for (std::size_t length = 4096 - second.size() - 4; length <= 4098; ++length, ++cuts) {
        SCOPED_TRACE("first name of " + std::to_string(length) + " bytes");
        TestProfile profile;
        const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
        profile.registerFont(std::string(length, 'k'), font);
        profile.registerFont(second, font);
        const std::size_t fit = (length + 1 <= 4096) + (length + 1 + second.size() + 1 <= 4096);
        EXPECT_EQ(startOnce().size(), fit);
    }
    reportFigure("key list cuts", cuts);
}

// Registered paths are read into 260 bytes: a longer value is cut to its
// first 259 characters, which name the font served or nothing at all. A
// data value where text belongs is read as its bytes, up to a NUL.
TEST(HostileProfileValues, LongAndDataRegistrationValues) {
    TestProfile profile;
    const std::string folder = profile.folder() + "/";
    const std::string longName = std::string(259 - folder.size() - 4, 'n') + ".ttf";
    const std::string longPath = profile.addFont(longName, {"Long", "Regular"});
    ASSERT_EQ(longPath.size(), 259u);
    const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
    profile.registerFont("Cut to a font", longPath + std::string(741, 'x'));
    profile.registerFont("Cut to nothing", folder + std::string(1000, 'y'));
    profile.putData(kFontsApp, "Data", Bytes(font.begin(), font.end()));
    Bytes withNul(font.begin(), font.end());
    withNul.push_back(0);
    withNul.insert(withNul.end(), 50, 'z');
    profile.putData(kFontsApp, "Data with NUL", withNul);
    // A value longer than the 259 characters read is not served: cut, it
    // would name another file (here, an existing one).
    EXPECT_EQ(startOnce(),
              (std::vector<CatalogueFont>{{font, "FONT", "REGULAR"}, {font, "FONT", "REGULAR"}}));
}

// ---- Profile files that are not ours, or not writable --------------------

void makeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(HostileProfileFiles, StartUpLeavesForeignFilesIntact) {
    struct Case {
        const char* name;
        void (*make)(const TestProfile& profile);
    };
    static const Case cases[] = {
        {"empty file", [](const TestProfile& p) { writeFile(p.file(), {}); }},
        {"garbage", [](const TestProfile& p) {
             std::mt19937 random(3);
             Bytes bytes(8192);
             for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
             writeFile(p.file(), bytes);
         }},
        {"an SQLite header over garbage", [](const TestProfile& p) {
             Bytes bytes(4096, 0xAB);
             std::memcpy(bytes.data(), "SQLite format 3", 16);
             writeFile(p.file(), bytes);
         }},
        {"another program's database",
         [](const TestProfile& p) { makeDatabase(p.file(), "CREATE TABLE settings(name, value); INSERT INTO settings VALUES('a', 'b')"); }},
        {"a table of our name and another layout",
         [](const TestProfile& p) { makeDatabase(p.file(), "CREATE TABLE profile(x); INSERT INTO profile VALUES(1)"); }},
        {"a view of our name",
         [](const TestProfile& p) { makeDatabase(p.file(), "CREATE VIEW profile AS SELECT 'PM_Fonts' AS app, 'k' AS key, 'v' AS value"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProfile profile;
        c.make(profile);
        const Bytes before = readFile(profile.file());
        EXPECT_TRUE(startOnce().empty());
        EXPECT_EQ(readFile(profile.file()), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(profile.folder()), fs::directory_iterator{}), 1);
    }
    TestProfile folder;
    fs::create_directory(folder.file());
    EXPECT_TRUE(startOnce().empty());
    EXPECT_TRUE(fs::is_directory(folder.file()) && fs::is_empty(folder.file()));
}

// Another tool's table without our constraints: NULL and numeric values,
// a NULL key first of all. Start-up passes over what names nothing and
// serves the rest.
TEST(HostileProfileFiles, LooseTableWithNullsAndNumbers) {
    TestProfile profile;
    const std::string font = profile.addFont("font.ttf", {"Font", "Regular"});
    makeDatabase(profile.file(), "CREATE TABLE profile(app, key, value)");
    const std::string sql = "INSERT INTO profile VALUES('PM_Fonts', NULL, '" + font + "'), ('PM_Fonts', 'null', NULL), "
                            "('PM_Fonts', 'number', 42), ('PM_Fonts', 'real', 1.5), ('PM_Fonts', 7, '" + font + "'), "
                            "('PM_Fonts_FontConfig_Cache_v1.0', 'good', NULL), ('PM_Fonts', 'good', '" + font + "')";
    makeDatabase(profile.file(), sql.c_str());
    // The numeric key 7 is listed as "7", which finds no value: skipped.
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{font, "FONT", "REGULAR"}}));
    EXPECT_EQ(integrityCheck(profile.file()), "ok");
}

// A profile the user may read but not write: start-up serves its fonts
// from the font files and changes no byte of it.
TEST(HostileProfileFiles, ReadOnlyProfileWithAColdCache) {
    TestProfile profile;
    profile.installFont("Font", "font.ttf", {"Font", "Regular"});
    runUnprivileged(profile, [](const TestProfile& p) {
        ASSERT_EQ(chmod(p.file().c_str(), 0400), 0);
        const Bytes before = readFile(p.file());
        EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{p.pathOf("font.ttf"), "FONT", "REGULAR"}}));
        EXPECT_EQ(readFile(p.file()), before);
    });
}

}  // namespace
}  // namespace quelldex::testing
