// Fonts whose size or modification time does not fit 32 bits: served on
// every word size, with records that the next start-up finds fresh.
#include "test_profile.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/font_record.hpp"
#include "platform/file_status.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using catalogue::FontRecord;

constexpr long long kSecond = 1000000000;

FontRecord cachedRecord(const TestProfile& profile, const std::string& key) {
    const std::optional<Bytes> value = profile.value(kCacheApp, key);
    FontRecord record{};
    if (value && value->size() == sizeof record) std::memcpy(&record, value->data(), sizeof record);
    return record;
}

std::vector<CatalogueFont> startOnce() {
    EXPECT_EQ(FcInit(), FcTrue);
    std::vector<CatalogueFont> fonts = catalogueFonts();
    FcFini();
    return fonts;
}

std::uint64_t fileSize(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

// Rewrites a font with other names of the same length, then gives it back
// its size (extending it sparsely where it was) and its time: only a font
// served from its cached record still reports the names it had.
void replaceKeepingStatus(const std::string& path, const FontNames& names) {
    const long long time = modificationTime(path);
    const std::uint64_t size = fileSize(path);
    writeTrueType(path, names);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    setModificationTime(path, time);
    ASSERT_EQ(fileSize(path), size);
}

// The font is served, its record holds the size's low 32 bits and the whole
// time, and the next start-up serves it from that record, which stays as it
// was.
void expectServedAndFreshNextTime(const TestProfile& profile, const std::string& key, const std::string& path) {
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "LATE SANS", "BOLD"}}));
    const FontRecord record = cachedRecord(profile, key);
    EXPECT_STREQ(record.path, path.c_str());
    EXPECT_EQ(platform::statusSize(record.status), static_cast<std::uint32_t>(fileSize(path)));
    EXPECT_EQ(platform::statusTime(record.status), static_cast<std::uint64_t>(modificationTime(path)));
    const Bytes cached = *profile.value(kCacheApp, key);

    replaceKeepingStatus(path, {"Lost Sans", "Thin"});
    EXPECT_EQ(startOnce(), (std::vector<CatalogueFont>{{path, "LATE SANS", "BOLD"}}));
    EXPECT_EQ(*profile.value(kCacheApp, key), cached);
}

TEST(LateAndLargeFonts, DatedAfter2038IsServedAndStaysFresh) {
    struct Time {
        const char* what;
        long long nanoseconds;
    };
    const Time times[] = {
        {"the first second past signed 32-bit seconds (2038)", (1LL << 31) * kSecond + 1},
        {"past unsigned 32-bit seconds (2106)", (1LL << 32) * kSecond + 999999999},
    };
    for (const Time& time : times) {
        SCOPED_TRACE(time.what);
        TestProfile profile;
        const std::string path = profile.installFont("Late", "late.ttf", {"Late Sans", "Bold"});
        setModificationTime(path, time.nanoseconds);
        if (modificationTime(path) != time.nanoseconds)
            GTEST_SKIP() << "the file system does not keep " << time.what << " as a modification time";
        expectServedAndFreshNextTime(profile, "Late", path);
    }
}

TEST(LateAndLargeFonts, SparseOver4GiBIsServedAndStaysFresh) {
    TestProfile profile;
    const std::string path = profile.installFont("Large", "large.ttf", {"Late Sans", "Bold"});
    // Past 4 GiB by a few bytes, so that the size's low 32 bits, all that
    // the record keeps, are small and not the fixture's own size.
    const std::uint64_t size = (std::uint64_t{1} << 32) + 12345;
    if (truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        GTEST_SKIP() << "the file system refuses a file of 4 GiB: " << std::strerror(errno);
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    if (static_cast<std::uint64_t>(status.st_blocks) * 512 > (std::uint64_t{64} << 20))
        GTEST_SKIP() << "the file system wrote the 4 GiB file out instead of keeping it sparse";
    ASSERT_EQ(fileSize(path), size);
    expectServedAndFreshNextTime(profile, "Large", path);
}

}  // namespace
}  // namespace quelldex::testing
