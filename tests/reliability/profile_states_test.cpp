// The profile as other processes leave it: a lock held while a start-up
// runs, a writer killed in the middle of a commit, the journal or log that
// killed writer left in a folder we may only read. A start-up must end in
// bounded time, serve what it could read and never a torn or stale view,
// and the tool must say what stands in the way.
#include "reliability_support.hpp"

#include "platform/profile_maintenance.hpp"

#ifdef QUELLDEX_TOOL_RUNNER
#include "tool_runner.hpp"
#endif

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A start-up waits at most 2 s for reading and 0.25 s for its cache
// writes; a hang would take far longer than this generous bound.
constexpr auto kStartUpBound = std::chrono::seconds(8);

long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A process that runs `sql` on the profile, keeps whatever it holds (a
// lock, a transaction), tells the parent, and waits to be killed. `stepOne`
// is a statement of which one row is read and the statement left pending,
// so that its read lock stays held.
class Holder {
public:
    Holder(const std::string& file, const std::string& sql, const char* stepOne = nullptr,
           bool flushPages = false) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            close(ready[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
            sqlite3_busy_timeout(db, 10000);
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
            sqlite3_stmt* pending = nullptr;
            if (stepOne && (sqlite3_prepare_v2(db, stepOne, -1, &pending, nullptr) != SQLITE_OK ||
                            sqlite3_step(pending) != SQLITE_ROW))
                _exit(4);
            // The transaction's changed pages go to the profile file now,
            // after the journal: killed from here on, the writer leaves the
            // profile torn and a journal that restores it.
            if (flushPages && sqlite3_db_cacheflush(db) != SQLITE_OK) _exit(5);
            if (write(ready[1], "x", 1) != 1) _exit(6);
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 0;
        const bool told = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!told) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            ADD_FAILURE() << "the lock holder failed with status " << WEXITSTATUS(status);
        }
    }
    ~Holder() { kill(); }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

void exec(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct Started {
    std::vector<CatalogueFont> fonts;
    long milliseconds;
};

Started startOnce() {
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(FcInit(), FcTrue);
    Started started{catalogueFonts(), millisecondsSince(start)};
    FcFini();
    EXPECT_LT(started.milliseconds, std::chrono::milliseconds(kStartUpBound).count());
    return started;
}

// Five fonts, as the profile the library makes has them: its own file
// layout (or turned to WAL mode), a cold cache.
std::vector<CatalogueFont> makeProfile(TestProfile& profile, bool wal) {
    std::vector<CatalogueFont> fonts;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Font " + std::to_string(i);
        const std::string path = profile.addFont("font" + std::to_string(i) + ".ttf", {name, "Regular"});
        EXPECT_TRUE(platform::profileWriteString(platform::HINI_USERPROFILE, kFontsApp, name.c_str(), path.c_str()));
        fonts.push_back({path, "FONT " + std::to_string(i), "REGULAR"});
    }
    if (wal) exec(profile.file(), "PRAGMA journal_mode=WAL");
    return fonts;
}

#ifdef QUELLDEX_TOOL_RUNNER
// The tool on `profile`, its output kept outside the profile's folder, which
// a test may have made read-only.
ToolRun runToolOn(const TestProfile& profile, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--profile", profile.file()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runTool(fs::temp_directory_path().string(), all);
}
#endif

// ---- Locks held by another process --------------------------------------

struct LockCase {
    const char* name;
    const char* sql;
    const char* stepOne;
    bool wal;
    bool served;        // every font served (else none)
    bool cacheWritten;  // the start-up's records committed
};

// In the rollback-journal form the library makes, an exclusive lock keeps
// every reader out, and a reader's lock keeps a commit from ending; in WAL
// mode neither does. A held write lock keeps the cache from being written
// in both, and the start-up gives up on it after its writing wait.
const LockCase kLockCases[] = {
    {"BEGIN IMMEDIATE, rollback journal", "BEGIN IMMEDIATE", nullptr, false, true, false},
    {"BEGIN EXCLUSIVE, rollback journal", "BEGIN EXCLUSIVE", nullptr, false, false, false},
    {"read transaction, rollback journal", "BEGIN", "SELECT key FROM profile", false, true, false},
    {"BEGIN IMMEDIATE, WAL", "BEGIN IMMEDIATE", nullptr, true, true, false},
    {"BEGIN EXCLUSIVE, WAL", "BEGIN EXCLUSIVE", nullptr, true, true, false},
    {"read transaction, WAL", "BEGIN", "SELECT key FROM profile", true, true, true},
};

TEST(LockHeldByAnotherProcess, StartUpEndsInTimeWithWhatItRead) {
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.name);
        TestProfile profile;
        const std::vector<CatalogueFont> all = makeProfile(profile, c.wal);
        Started started;
        {
            Holder holder(profile.file(), c.sql, c.stepOne);
            started = startOnce();
        }
        EXPECT_EQ(started.fonts, c.served ? all : std::vector<CatalogueFont>{});
        EXPECT_EQ(profile.keys(kCacheApp).size(), c.cacheWritten ? all.size() : 0u);
        reportFigure(std::string("start-up of 5 fonts, cold, ") + c.name + " held (ms)", started.milliseconds);
        // Once the lock is gone, the next start-up serves and caches all.
        EXPECT_EQ(startOnce().fonts, all);
        EXPECT_EQ(profile.keys(kCacheApp).size(), all.size());
        EXPECT_EQ(integrityCheck(profile.file()), "ok");
    }
}

#ifdef QUELLDEX_TOOL_RUNNER
// The tool waits longer than a start-up for what the user asked of it, and
// then says that a lock stood in the way rather than blaming the file.
TEST(LockHeldByAnotherProcess, TheToolSaysTheProfileIsLocked) {
    struct Case {
        const char* sql;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"BEGIN EXCLUSIVE", {"fonts"}},
        {"BEGIN IMMEDIATE", {"cache", "--prune"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TestProfile profile;
        makeProfile(profile, false);
        Holder holder(profile.file(), c.sql);
        const Clock::time_point start = Clock::now();
        const ToolRun answer = runToolOn(profile, c.arguments);
        const long waited = millisecondsSince(start);
        EXPECT_EQ(answer.status, 1);
        EXPECT_NE(answer.err.find("locked by another process"), std::string::npos) << answer.err;
        EXPECT_GE(waited, platform::kSingleCallLockWaits.writingMs - 100);
        EXPECT_LT(waited, 3 * platform::kSingleCallLockWaits.writingMs);
        reportFigure(std::string("quelldex ") + c.arguments[0] + " under " + c.sql + " (ms)", waited);
    }
}
#endif

// ---- Writers killed mid-commit --------------------------------------------

// A writer that registered "Torn", removed "Font 0" and had written its
// pages into the profile when it was killed: the profile file holds rows no
// one committed, and its journal holds what restores it.
void leaveTornProfile(const TestProfile& profile, const std::string& font) {
    const std::string sql = "PRAGMA cache_size=1; BEGIN IMMEDIATE; "
                            "INSERT INTO profile VALUES('PM_Fonts', 'Torn', '" + font + "'); "
                            "DELETE FROM profile WHERE app = 'PM_Fonts' AND key = 'Font 0'";
    Holder writer(profile.file(), sql, nullptr, true);
    writer.kill();
    ASSERT_TRUE(fs::exists(profile.file() + "-journal"));
}

TEST(KilledWriter, AHotJournalIsRolledBackOrNothingIsServed) {
    TestProfile writable;
    const std::vector<CatalogueFont> all = makeProfile(writable, false);
    leaveTornProfile(writable, all[1].path);
    // Who may write rolls the journal back: the committed state.
    EXPECT_EQ(startOnce().fonts, all);
    EXPECT_FALSE(fs::exists(writable.file() + "-journal"));

    // Who may not, in a read-only folder or with a read-only file, can
    // neither roll it back nor read around it: nothing is served, and the
    // tool says why.
    for (const bool folderReadOnly : {true, false}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
        TestProfile profile;
        const std::vector<CatalogueFont> fonts = makeProfile(profile, false);
        leaveTornProfile(profile, fonts[1].path);
        static bool readOnlyFolder;
        readOnlyFolder = folderReadOnly;
        runUnprivileged(profile, [](const TestProfile& p) {
            ASSERT_EQ(chmod(readOnlyFolder ? p.folder().c_str() : p.file().c_str(), readOnlyFolder ? 0555 : 0444), 0);
            EXPECT_EQ(startOnce().fonts, std::vector<CatalogueFont>{});
            EXPECT_EQ(platform::profileState(), platform::ProfileState::Unusable);
            EXPECT_EQ(platform::profileLastFault(), platform::ProfileFault::NoPermission);
#ifdef QUELLDEX_TOOL_RUNNER
            const ToolRun answer = runToolOn(p, {"fonts"});
            EXPECT_EQ(answer.status, 1);
            EXPECT_NE(answer.err.find("no permission"), std::string::npos) << answer.err;
#endif
        });
        // Back with the rights to write, the journal is rolled back.
        chmod(profile.folder().c_str(), 0755);
        chmod(profile.file().c_str(), 0644);
        EXPECT_EQ(startOnce().fonts, fonts);
    }
}

// A WAL profile whose writer committed "New" and the removal of "Font 0"
// and was killed before folding its log into the profile file.
void leaveUnfoldedLog(const TestProfile& profile, const std::string& font) {
    const std::string sql = "PRAGMA wal_autocheckpoint=0; "
                            "INSERT INTO profile VALUES('PM_Fonts', 'New', '" + font + "'); "
                            "DELETE FROM profile WHERE app = 'PM_Fonts' AND key = 'Font 0'";
    Holder writer(profile.file(), sql);
    writer.kill();
    ASSERT_TRUE(fs::exists(profile.file() + "-wal"));
}

TEST(KilledWriter, ACommittedLogIsReadOrNothingIsServed) {
    for (const bool indexKept : {true, false}) {
        SCOPED_TRACE(indexKept ? "log and its index" : "log without its index");
        TestProfile profile;
        std::vector<CatalogueFont> fonts = makeProfile(profile, true);
        leaveUnfoldedLog(profile, fonts[1].path);
        if (!indexKept) fs::remove(profile.file() + "-shm");
        static std::vector<CatalogueFont> committed;
        committed.assign(fonts.begin() + 1, fonts.end());
        committed.push_back(fonts[1]);
        static bool withIndex;
        withIndex = indexKept;
        runUnprivileged(profile, [](const TestProfile& p) {
            ASSERT_EQ(chmod(p.folder().c_str(), 0555), 0);
            // With the log's index there, SQLite reads through the log
            // without writing; without it, it cannot, and the profile file
            // alone is stale: nothing is served.
            const std::vector<CatalogueFont> served = startOnce().fonts;
            if (withIndex) {
                EXPECT_EQ(served, committed);
            } else {
                EXPECT_EQ(served, std::vector<CatalogueFont>{});
                EXPECT_EQ(platform::profileLastFault(), platform::ProfileFault::NoPermission);
            }
        });
        chmod(profile.folder().c_str(), 0755);
        EXPECT_EQ(startOnce().fonts, committed);
        EXPECT_EQ(integrityCheck(profile.file()), "ok");
    }
}

}  // namespace
}  // namespace quelldex::testing
