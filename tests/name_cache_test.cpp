// The name cache: what is stored, when a cached record is trusted, when it
// is rebuilt, and that a cached value from outside cannot harm the scan.
#include "test_profile.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/font_record.hpp"
#include "platform/file_status.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace quelldex::testing {
namespace {

using catalogue::FontRecord;
namespace fs = std::filesystem;

// A missing value and one of the wrong length both come back as a record of zeros, so a caller
// that must tell them apart has to look at the value itself first. The bytes are copied into a
// real record rather than cast in place, since a byte buffer promises no alignment for it.
FontRecord cachedRecord(const TestProfile& profile, const std::string& key) {
    const std::optional<Bytes> value = profile.value(kCacheApp, key);
    FontRecord record{};
    if (value && value->size() == sizeof record) std::memcpy(&record, value->data(), sizeof record);
    return record;
}

// The inverse of cachedRecord: the object's bytes as they lie in memory, so a record read, altered
// and put back differs only in the altered fields.
Bytes bytesOf(const FontRecord& record) {
    const auto* begin = reinterpret_cast<const unsigned char*>(&record);
    return Bytes(begin, begin + sizeof record);
}

// Starts the library once and stops it again, leaving the catalogue it saw.
std::vector<CatalogueFont> startOnce() {
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns one. The fonts are read between FcInit and FcFini, while the library
    // is up.
    EXPECT_EQ(FcInit(), FcTrue);
    std::vector<CatalogueFont> fonts = catalogueFonts();
    FcFini();
    return fonts;
}

// Rewrites a font file with other names but the same size and time.
void replaceKeepingStatus(const std::string& path, const FontNames& names) {
    // Read before the file is written, since writing gives it a new modification time; the old one
    // is put back last.
    const long long time = modificationTime(path);
    Bytes bytes = makeTrueType(names);
    // Compared while the old file is still on disk. "Helvetica" with "Roman" and "Frutigers" with
    // "Black" are 9 and 5 letters each, so they can replace one another. A mismatch returns from
    // this helper alone, with the file untouched, and the calling test carries on.
    ASSERT_EQ(bytes.size(), fs::file_size(path)) << "use names of the same length";
    writeFile(path, bytes);
    setModificationTime(path, time);
}

TEST(NameCache, FirstStartStoresFreeTypesNamesAndTheFileStatus) {
    TestProfile profile;
    const std::string path = profile.installFont("Helvetica Bold", "helv.ttf", {"Helvetica", "Bold"});
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "HELVETICA", "BOLD"}}));

    const std::optional<Bytes> value = profile.value(kCacheApp, "Helvetica Bold");
    ASSERT_TRUE(value);
    // A literal instead of sizeof pins the stored length, so a change to the record's layout fails
    // here and is not carried along unnoticed.
    ASSERT_EQ(value->size(), 628u);
    const FontRecord record = cachedRecord(profile, "Helvetica Bold");
    EXPECT_STREQ(record.path, path.c_str());
    EXPECT_STREQ(record.family, "Helvetica");  // the cache keeps FreeType's case
    EXPECT_STREQ(record.style, "Bold");
    EXPECT_EQ(platform::statusSize(record.status), fs::file_size(path));
    EXPECT_EQ(platform::statusTime(record.status), static_cast<std::uint64_t>(modificationTime(path)));
    // Every byte after the texts is NUL, and the block holds nothing else.
    EXPECT_EQ(record.path[path.size() + 1], '\0');
    EXPECT_EQ(record.path[259], '\0');
    // Only bytes 48 to 51 and 64 to 71 may be other than zero, so the size and time just checked
    // have to lie there. Anything else from the file's status that leaked into the block would
    // show up here.
    for (std::size_t i = 0; i < platform::kStatusBlockSize; ++i)
        if (i < 48 || (i >= 52 && i < 64) || i >= 72) {
            EXPECT_EQ(record.status[i], 0) << "status byte " << i;
        }
}

TEST(NameCache, UnchangedFileIsServedWithoutBeingOpened) {
    TestProfile profile;
    const std::string path = profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Roman"});
    startOnce();
    // Taken before the file is replaced, as the reference for the comparison after the second
    // start.
    const Bytes cachedBefore = *profile.value(kCacheApp, "Helvetica");
    // Same size, same time, other names: only a font that was not read
    // again still reports the old names.
    replaceKeepingStatus(path, {"Frutigers", "Black"});
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "HELVETICA", "ROMAN"}}));
    // This compares contents: a record read anew would hold the new names and differ, while one
    // written back with equal bytes would pass.
    EXPECT_EQ(*profile.value(kCacheApp, "Helvetica"), cachedBefore);
}

TEST(NameCache, ChangedFileIsReadAgain) {
    TestProfile profile;
    const std::string path = profile.installFont("Font", "font.ttf", {"Helvetica", "Roman"});
    startOnce();
    // The changes are plain function pointers, so the lambdas can capture nothing and get the path
    // as an argument.
    struct Change {
        const char* what;
        void (*apply)(const std::string& path);
        CatalogueFont expected;
    };
    const Change changes[] = {
        {"time only", [](const std::string& p) {
             // The helper first restores the old time, then the time moves on by one, which leaves
             // the time as the only part of the status that differs.
             replaceKeepingStatus(p, {"Frutigers", "Black"});
             setModificationTime(p, modificationTime(p) + 1);
         }, {path, "FRUTIGERS", "BLACK"}},
        {"size only", [](const std::string& p) {
             // The time is saved before the write and restored after it. The new names have 17 and
             // 4 letters against the 9 and 5 in the file by then, which is what makes the size
             // differ.
             const long long time = modificationTime(p);
             writeTrueType(p, {"Palatino Linotype", "Bold"});
             setModificationTime(p, time);
         }, {path, "PALATINO LINOTYPE", "BOLD"}},
    };
    // The changes build on each other: the second starts from the file and the cached record that
    // the first one left behind.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(path);
        EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{change.expected}));
        // The rebuilt record has to carry the file's present time, or it would look stale again at
        // the next start.
        EXPECT_EQ(platform::statusTime(cachedRecord(profile, "Font").status),
                  static_cast<std::uint64_t>(modificationTime(path)));
    }
}

TEST(NameCache, ValuesOfAnotherLengthAreRebuilt) {
    // Empty, a single byte, one byte short of 628, one byte over, and far too long. Each length
    // gets a profile of its own, so no good record from an earlier round can help.
    for (std::size_t length : {0u, 1u, 627u, 629u, 2000u}) {
        SCOPED_TRACE(length);
        TestProfile profile;
        const std::string path = profile.installFont("Font", "font.ttf", {"Helvetica", "Roman"});
        // Planted before the first start, so the library meets this value and never one it wrote
        // itself.
        profile.putData(kCacheApp, "Font", Bytes(length, 'x'));
        EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "HELVETICA", "ROMAN"}}));
        EXPECT_EQ(profile.value(kCacheApp, "Font")->size(), 628u);
    }
}

TEST(NameCache, RecordOfAMovedFontIsNotServedFromItsOldPath) {
    TestProfile profile;
    const std::string before = profile.installFont("Font", "old.ttf", {"Helvetica", "Roman"});
    startOnce();
    // Moved with size and time kept, and registered anew at its new place.
    const std::string after = profile.pathOf("new.ttf");
    // A rename leaves size and modification time alone, so the status still fits and only the path
    // inside the record gives the move away.
    fs::rename(before, after);
    profile.registerFont("Font", after);
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{after, "HELVETICA", "ROMAN"}}));
    EXPECT_STREQ(cachedRecord(profile, "Font").path, after.c_str());
}

TEST(NameCache, UnterminatedCachedTextsAreCutAtTheirFields) {
    TestProfile profile;
    const std::string path = profile.installFont("Font", "font.ttf", {"Helvetica", "Roman"});
    startOnce();
    // A record written by someone else: the status fits the file, but the
    // names fill their fields with no NUL anywhere.
    FontRecord record = cachedRecord(profile, "Font");
    std::memset(record.family, 'f', sizeof record.family);
    std::memset(record.style, 's', sizeof record.style);
    std::memset(record.link, 'n', sizeof record.link);
    profile.putData(kCacheApp, "Font", bytesOf(record));
    // 127 characters are left of each name, the field less its terminating NUL. The capitals show
    // that names taken from the cache are upper-cased on their way into the catalogue too.
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, std::string(127, 'F'), std::string(127, 'S')}}));
}

TEST(NameCache, FontWithoutFamilyNameIsServedWithAnEmptyFamily) {
    TestProfile profile;
    const std::string path = profile.installFont("Nameless", "nameless.ttf", {std::nullopt, "Bold"});
    // The font is still listed, with an empty family, instead of being left out.
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "", "BOLD"}}));
}

TEST(NameCache, StaleRecordRebuiltKeepsNamesTheFaceLacks) {
    TestProfile profile;
    const std::string path = profile.installFont("Font", "font.ttf", {"Helvetica", "Roman"});
    startOnce();
    writeTrueType(path, {std::nullopt, std::nullopt});
    setModificationTime(path, modificationTime(path) + 1000);
    // With no names in the face, the rebuild falls back on those in the old record. A nameless
    // font without such a record gets an empty family, as the test above shows.
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "HELVETICA", "ROMAN"}}));
}

TEST(NameCache, LongFamilyIsStoredAsItsFirst127Characters) {
    TestProfile profile;
    // 200 characters in all. The first 127 are "Long" and 123 times "y", which is where the 123
    // below comes from.
    const std::string family = "Long" + std::string(196, 'y');
    const std::string path = profile.installFont("Long", "long.ttf", {family, "Regular"});
    const std::vector<CatalogueFont> fonts = startOnce();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].family, "LONG" + std::string(123, 'Y'));
    EXPECT_EQ(std::string(cachedRecord(profile, "Long").family), family.substr(0, 127));
}

TEST(NameCache, CollectionContributesItsFirstFaceOnly) {
    TestProfile profile;
    const std::string path = profile.pathOf("fonts.ttc");
    // The first two faces share a family and the third has another, so a further face taken in by
    // mistake would show as an extra entry in either case.
    writeFile(path, makeCollection({{"Helvetica", "Regular"}, {"Helvetica", "Bold"}, {"Times", "Roman"}}));
    profile.registerFont("Collection", path);
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "HELVETICA", "REGULAR"}}));
}

TEST(NameCache, FontThatVanishedIsSkippedAndItsRecordKept) {
    TestProfile profile;
    const std::string path = profile.installFont("Font", "font.ttf", {"Helvetica", "Roman"});
    startOnce();
    const Bytes cached = *profile.value(kCacheApp, "Font");
    // Only the file goes; its registration stays, so the next start still comes across the font
    // and has to pass over it.
    fs::remove(path);
    EXPECT_TRUE(startOnce().empty());
    EXPECT_EQ(*profile.value(kCacheApp, "Font"), cached);
}

TEST(NameCache, FontsAreServedWhenTheCacheCannotBeWritten) {
    TestProfile profile;
    profile.installFont("Font", "font.ttf", {"Helvetica", "Roman"});
    // Permission bits do not stop root from writing, so the read-only profile means something only
    // in a process without those rights.
    runUnprivileged(profile, [](const TestProfile& p) {
        chmod(p.file().c_str(), 0400);
        EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{p.pathOf("font.ttf"), "HELVETICA", "ROMAN"}}));
        // Proves that the write really failed; without this the test could pass with a cache that
        // was written after all.
        EXPECT_FALSE(p.value(kCacheApp, "Font"));
    });
}

TEST(NameCache, RecordsOfUnregisteredFontsStay) {
    TestProfile profile;
    profile.installFont("Gone", "gone.ttf", {"Helvetica", "Roman"});
    startOnce();
    // Takes away the registration only. The cached record has the same key but belongs to another
    // application name in the profile.
    profile.remove(kFontsApp, "Gone");
    EXPECT_TRUE(startOnce().empty());
    EXPECT_TRUE(profile.value(kCacheApp, "Gone"));
}

}  // namespace
}  // namespace quelldex::testing

namespace quelldex::testing {
namespace {

// The cache keeps the records of unregistered fonts for good; a start-up
// must not hold memory for them.
TEST(NameCache, LeftoverRecordsTakeNoCatalogueMemory) {
    TestProfile profile;
    for (int i = 0; i < 40; ++i) profile.installFont("Font" + std::to_string(i), "f" + std::to_string(i) + ".ttf",
                                                     {"Family" + std::to_string(i), "Regular"});
    // Leaves 40 records in the cache, of which 38 lose their registration in the next step.
    startOnce();
    for (int i = 2; i < 40; ++i) profile.remove(kFontsApp, "Font" + std::to_string(i));
    // Not startOnce, because the slot count has to be read while the library is still running.
    ASSERT_EQ(FcInit(), FcTrue);
    EXPECT_EQ(catalogueFonts(), (std::vector<CatalogueFont>{{profile.pathOf("f0.ttf"), "FAMILY0", "REGULAR"},
                                                            {profile.pathOf("f1.ttf"), "FAMILY1", "REGULAR"}}));
    // Two fonts are registered, so 4 leaves a little room for growth and is still far below the 40
    // cached records.
    EXPECT_LE(catalogue::theCatalogue().slots, 4u);
    FcFini();
}

}  // namespace
}  // namespace quelldex::testing
