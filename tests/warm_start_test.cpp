// The warm-start file: a start-up that read the profile keeps what it
// served beside it, and the next one serves from it only while the profile
// is in the state it was read in. Every change to the profile or to a
// font's file must reach the next start-up as if no such file existed.
#include "test_profile.hpp"

#include "platform/profile.hpp"
#include "platform/warm_start_file.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

std::vector<CatalogueFont> startOnce() {
    EXPECT_EQ(FcInit(), FcTrue);
    std::vector<CatalogueFont> fonts = catalogueFonts();
    FcFini();
    return fonts;
}

// A state is kept only once the profile's file has been still for longer
// than its times' tick (platform::stampSettled).
void letTheProfileSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The profile's bytes with the family "Times New Roman" of the cached
// record spelled "Tymes New Roman": the same size and the same database
// header, another content.
Bytes withRecordPatched(const std::string& file) {
    Bytes bytes = readFile(file);
    const std::string family("Times New Roman\0", 16);
    const auto at = std::search(bytes.begin(), bytes.end(), family.begin(), family.end());
    EXPECT_NE(at, bytes.end()) << "no record of Times New Roman in the profile";
    if (at != bytes.end()) *(at + 1) = 'y';
    return bytes;
}

sqlite3* openDatabase(const std::string& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    return db;
}

std::string execute(sqlite3* db, const char* sql) {
    std::string answer;
    char* error = nullptr;
    sqlite3_exec(
        db, sql,
        [](void* into, int, char** values, char**) {
            *static_cast<std::string*>(into) = values[0] ? values[0] : "";
            return 0;
        },
        &answer, &error);
    if (error) {
        ADD_FAILURE() << sql << ": " << error;
        sqlite3_free(error);
    }
    return answer;
}

// Two fonts whose records are fresh, and the warm-start file a start-up
// kept of them.
class KeptStart {
public:
    // Fails the test fatally when no file was kept. `large`: the profile
    // also holds a record of 5 MiB that no registration names, so that a
    // start-up reads it as a large profile, in file order.
    void prepare(bool large = false) {
        if (large) profile.putData(kCacheApp, "Orphan", Bytes(5 << 20, 1));
        profile.installFont("Times", "times.ttf", {"Times New Roman", "Regular"});
        profile.installFont("Helvetica", "helv.ttf", {"Helvetica", "Bold"});
        ASSERT_EQ(startOnce().size(), 2u);  // reads both fonts, writes their records
        letTheProfileSettle();
        served = startOnce();  // reads the profile and keeps what it served
        ASSERT_TRUE(fs::exists(warmFile())) << "no warm-start file was kept";
        platform::WarmStart start;
        ASSERT_TRUE(platform::readWarmStart(&start));
    }

    std::string warmFile() const { return profile.file() + "-warm-start"; }

    // What a start-up that has no warm-start file serves now.
    std::vector<CatalogueFont> servedFromTheProfile() {
        fs::remove(warmFile());
        return startOnce();
    }

    TestProfile profile;
    std::vector<CatalogueFont> served;
};

class WarmStart : public ::testing::Test {
protected:
    void SetUp() override { kept_.prepare(); }

    KeptStart kept_;
    TestProfile& profile_ = kept_.profile;
    const std::vector<CatalogueFont>& served_ = kept_.served;
    std::string warmFile() const { return kept_.warmFile(); }
};

// Each change makes a start-up serve something else, and the one after it
// serves that, not what the warm-start file holds.
TEST(WarmStartChanges, EveryChangeReachesTheNextStart) {
    struct Case {
        const char* name;
        std::function<void(TestProfile&)> change;
        bool large = false;
    };
    const Case cases[] = {
        {"a registration added", [](TestProfile& p) { p.installFont("Courier", "cour.ttf", {"Courier", "Regular"}); }},
        {"a registration added to a large profile",
         [](TestProfile& p) { p.installFont("Courier", "cour.ttf", {"Courier", "Regular"}); }, true},
        {"a record's names changed in a large profile",
         [](TestProfile& p) {
             Bytes record = *p.value(kCacheApp, "Times");
             std::memcpy(record.data() + 368, "Tymes", 5);
             p.putData(kCacheApp, "Times", record);
         },
         true},
        {"a registration removed", [](TestProfile& p) { p.remove(kFontsApp, "Helvetica"); }},
        {"a record's names changed",
         [](TestProfile& p) {
             Bytes record = *p.value(kCacheApp, "Times");
             std::memcpy(record.data() + 368, "Tymes", 5);
             p.putData(kCacheApp, "Times", record);
         }},
        {"the profile replaced, by a rename, with a copy of another content and the same header",
         [](TestProfile& p) {
             writeFile(p.file() + ".copy", withRecordPatched(p.file()));
             fs::rename(p.file() + ".copy", p.file());
         }},
        {"the profile's bytes rewritten in place, its size and header kept",
         [](TestProfile& p) {
             const Bytes patched = withRecordPatched(p.file());
             std::fstream out(p.file(), std::ios::binary | std::ios::in | std::ios::out);
             out.write(reinterpret_cast<const char*>(patched.data()), static_cast<std::streamsize>(patched.size()));
         }},
        {"a font's file changed", [](TestProfile& p) { p.addFont("times.ttf", {"Times Changed", "Regular"}); }},
        {"a font's file removed", [](TestProfile& p) { fs::remove(p.pathOf("times.ttf")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptStart kept;
        kept.prepare(c.large);
        if (::testing::Test::HasFatalFailure()) return;
        c.change(kept.profile);
        const std::vector<CatalogueFont> next = startOnce();
        const std::vector<CatalogueFont> truth = kept.servedFromTheProfile();
        EXPECT_NE(truth, kept.served) << "the change made no difference";
        EXPECT_EQ(next, truth);
    }
}

// In WAL mode commits go to the log, which the database header does not
// count: no warm-start file is kept, and a commit still in the log is seen.
TEST_F(WarmStart, NoneIsKeptInWalMode) {
    sqlite3* db = openDatabase(profile_.file());
    ASSERT_EQ(execute(db, "PRAGMA journal_mode=WAL"), "wal");
    fs::remove(warmFile());
    letTheProfileSettle();
    EXPECT_EQ(startOnce(), served_);
    EXPECT_FALSE(fs::exists(warmFile()));

    // The connection stays open, so the log is not folded into the file.
    profile_.addFont("cour.ttf", {"Courier", "Regular"});
    execute(db, ("INSERT INTO profile VALUES('PM_Fonts', 'Courier', '" + profile_.pathOf("cour.ttf") + "')").c_str());
    ASSERT_TRUE(fs::exists(profile_.file() + "-wal"));
    EXPECT_EQ(startOnce().size(), 3u);
    sqlite3_close(db);
}

// What the file is read for: whether the profile still stands as stamped,
// and whether the file is whole. Each alteration makes it unusable, and
// undone, usable again.
TEST_F(WarmStart, ServedOnlyWhileTheProfileStandsAsStamped) {
    const Bytes kept = readFile(warmFile());
    struct Case {
        const char* name;
        std::function<void()> alter, undo;
    };
    const std::string journal = profile_.file() + "-journal", log = profile_.file() + "-wal";
    const Case cases[] = {
        {"a journal beside the profile", [&] { writeFile(journal, {}); }, [&] { fs::remove(journal); }},
        {"a log beside the profile", [&] { writeFile(log, {}); }, [&] { fs::remove(log); }},
        {"a byte of the file damaged",
         [&] {
             Bytes damaged = kept;
             damaged[damaged.size() / 2] ^= 0x20;
             writeFile(warmFile(), damaged);
         },
         [&] { writeFile(warmFile(), kept); }},
        {"the file cut short", [&] { writeFile(warmFile(), Bytes(kept.begin(), kept.end() - 1)); },
         [&] { writeFile(warmFile(), kept); }},
        {"the file empty", [&] { writeFile(warmFile(), {}); }, [&] { writeFile(warmFile(), kept); }},
        {"a link in the file's place",
         [&] {
             writeFile(warmFile() + ".target", kept);
             fs::remove(warmFile());
             fs::create_symlink(warmFile() + ".target", warmFile());
         },
         [&] {
             fs::remove(warmFile());
             fs::rename(warmFile() + ".target", warmFile());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.alter();
        platform::WarmStart start;
        EXPECT_FALSE(platform::readWarmStart(&start));
        EXPECT_EQ(startOnce(), served_);
        c.undo();
        EXPECT_TRUE(platform::readWarmStart(&start));
    }
}

// A file that is whole and stamped with the profile's state, but whose
// fonts do not read as a start-up writes them, is not served.
TEST_F(WarmStart, FontsThatDoNotReadWholeAreNotServed) {
    platform::ProfileStamp stamp;
    {
        platform::ProfileSession session;
        char keys[16];
        platform::profileQueryKeys(platform::HINI_USERPROFILE, kFontsApp, keys, sizeof keys);
        ASSERT_TRUE(platform::profileSessionStamp(&stamp));
    }
    const Bytes status(12, 0);
    auto fonts = [&](std::uint32_t count, const Bytes& rest) {
        Bytes payload = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                         static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
        payload.insert(payload.end(), rest.begin(), rest.end());
        return payload;
    };
    Bytes unended = status;
    unended.insert(unended.end(), {'/', 'a'});
    const struct {
        const char* name;
        Bytes payload;
    } cases[] = {
        {"more fonts than the key list can name", fonts(0xffffffff, {})},
        {"a font cut short in its status", fonts(1, Bytes(5, 0))},
        {"a path without its end", fonts(1, unended)},
        {"bytes after the last font", fonts(0, {0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeWarmStart(stamp, c.payload.data(), c.payload.size()));
        platform::WarmStart start;
        EXPECT_TRUE(platform::readWarmStart(&start));
        EXPECT_EQ(startOnce(), served_);
    }
}

// The file is read without any lock, so a start-up serves while another
// connection holds the write lock and has changed nothing yet; and it
// leaves that connection's lock in place (a descriptor of the profile
// opened and closed by hand would give up every lock the process holds on
// it).
TEST_F(WarmStart, ServesBesideAHeldWriteLockAndKeepsIt) {
    if (std::system("sqlite3 -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs the sqlite3 shell (Debian: sqlite3)";
    sqlite3* db = openDatabase(profile_.file());
    execute(db, "BEGIN EXCLUSIVE");
    EXPECT_EQ(startOnce(), served_);

    // Another process, started afresh (a forked child would inherit this
    // process's record of SQLite's locks, and ask no lock of the system).
    const std::string command = "sqlite3 '" + profile_.file() + "' 'BEGIN IMMEDIATE; ROLLBACK;' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << "another process took the write lock";
    execute(db, "COMMIT");
    sqlite3_close(db);
}

}  // namespace
}  // namespace quelldex::testing
