/*
 * Gives a test a folder and an SQLite profile of its own, and reads or writes that profile without
 * going through the library. put(), remove(), value() and keys() each open a short-lived Database
 * on the same file, so the fixture holds no connection between calls. put() makes the table when
 * needed; the other three throw while it is missing. The free functions run checks in a forked
 * child, copy the catalogue's linked list for comparison, and handle file contents and times.
 */
#include "test_profile.hpp"

#include "catalogue/catalogue.hpp"

#include <fontconfig/fontconfig.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quelldex::testing {

namespace {

// The fixture's own connection to a test's profile. Its writes are not
// flushed to the disk (synchronous=OFF on this connection alone): a test's
// profile need not outlive a power cut, and the flushes were most of the
// suite's time. The library's own connections keep synchronous=FULL.
struct Database {
    sqlite3* db = nullptr;
    explicit Database(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
        // Waits up to 10000 ms for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(db, 10000);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    ~Database() { sqlite3_close(db); }
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // The caller must finalize the statement before the Database goes out of scope:
    // sqlite3_close() refuses a connection with live statements.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return statement;
    }
};

}  // namespace

TestProfile::TestProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelldex-test-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so `pattern` then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    file_ = folder_ + "/profile.sqlite";
    // Copied before setenv(), which may invalidate getenv()'s pointer. An unset variable leaves
    // the optional empty, so the destructor unsets it again.
    if (const char* saved = std::getenv("QUELLDEX_PROFILE")) savedProfileVariable_ = saved;
    setenv("QUELLDEX_PROFILE", file_.c_str(), 1);
}

TestProfile::~TestProfile() {
    // Frees what fontconfig has loaded while the folder still exists.
    FcFini();
    if (savedProfileVariable_) setenv("QUELLDEX_PROFILE", savedProfileVariable_->c_str(), 1);
    else unsetenv("QUELLDEX_PROFILE");
    std::error_code ignored;
    // A test may have taken permissions off the folder, and its owner needs them back to empty it.
    // Errors are dropped because a destructor must not throw.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

std::string TestProfile::addFont(const std::string& name, const FontNames& names) {
    const std::string path = pathOf(name);
    writeTrueType(path, names);
    return path;
}

std::string TestProfile::installFont(const std::string& key, const std::string& name, const FontNames& names) {
    const std::string path = addFont(name, names);
    registerFont(key, path);
    return path;
}

void TestProfile::put(const std::string& app, const std::string& key, const void* data, std::size_t size,
                      bool text) {
    Database database(file_);
    database.exec(
        "CREATE TABLE IF NOT EXISTS profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
        "PRIMARY KEY (app, key))");
    // Overwriting a key updates its row in place and keeps its rowid, so its position in keys()
    // does not change.
    sqlite3_stmt* statement = database.prepare(
        "INSERT INTO profile(app, key, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(app, key) DO UPDATE SET value = excluded.value");
    sqlite3_bind_text(statement, 1, app.data(), static_cast<int>(app.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The BLOB column converts nothing, so text stays TEXT and bytes stay BLOB. An empty vector's
    // data() may be null, which would bind NULL and break NOT NULL; a non-null pointer with size 0
    // stores an empty blob.
    if (text)
        sqlite3_bind_text(statement, 3, static_cast<const char*>(data), static_cast<int>(size), SQLITE_TRANSIENT);
    else
        sqlite3_bind_blob(statement, 3, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error("profile write failed");
}

void TestProfile::putText(const std::string& app, const std::string& key, const std::string& text) {
    put(app, key, text.data(), text.size(), true);
}

void TestProfile::putData(const std::string& app, const std::string& key, const Bytes& data) {
    put(app, key, data.data(), data.size(), false);
}

void TestProfile::remove(const std::string& app, const std::string& key) {
    Database database(file_);
    sqlite3_stmt* statement = database.prepare("DELETE FROM profile WHERE app = ?1 AND key = ?2");
    sqlite3_bind_text(statement, 1, app.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

std::optional<Bytes> TestProfile::value(const std::string& app, const std::string& key) const {
    Database database(file_);
    sqlite3_stmt* statement = database.prepare("SELECT value FROM profile WHERE app = ?1 AND key = ?2");
    sqlite3_bind_text(statement, 1, app.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<Bytes> result;
    // No row leaves `result` without a value, while a stored empty blob gives a present but empty
    // Bytes.
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
        result = Bytes(bytes, bytes + sqlite3_column_bytes(statement, 0));
    }
    sqlite3_finalize(statement);
    return result;
}

std::vector<std::string> TestProfile::keys(const std::string& app) const {
    Database database(file_);
    sqlite3_stmt* statement = database.prepare("SELECT key FROM profile WHERE app = ?1 ORDER BY rowid");
    sqlite3_bind_text(statement, 1, app.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> result;
    while (sqlite3_step(statement) == SQLITE_ROW)
        result.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    return result;
}

void runUnprivileged(const TestProfile& profile, void (*body)(const TestProfile&)) {
    // Output still buffered at fork() would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            // The iterator does not yield the folder itself, hence the separate chown() below.
            // Ownership changes come first, then setgid(), and setuid() last, because after it the
            // process may no longer do the others.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(profile.folder()))
                if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(3);
            if (chown(profile.folder().c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
                setuid(kNobody) != 0)
                _exit(3);
        }
        body(profile);
        std::fflush(stdout);
        // _exit() runs no destructors, so the child does not delete the profile its parent still
        // uses. Status 1 means a failed check, 3 a failed change of user.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child's checks failed (3: could not drop privileges)";
}

// GoogleTest finds this by argument-dependent lookup and uses it to print fonts in failed
// comparisons.
void PrintTo(const CatalogueFont& font, std::ostream* out) {
    *out << "{" << font.path << ", " << font.family << ", " << font.style << "}";
}

std::vector<CatalogueFont> catalogueFonts() {
    std::vector<CatalogueFont> fonts;
    for (auto* entry = catalogue::catalogueHead(); entry; entry = entry->next)
        fonts.push_back({entry->record.path, entry->record.family, entry->record.style});
    return fonts;
}

// A file that cannot be opened gives empty Bytes, just like an empty file.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void setModificationTime(const std::string& path, long long nanoseconds) {
    // time_t and tv_nsec's long are 32 bits wide on some word sizes; the
    // build makes time_t wide enough, and a remainder always fits a long.
    timespec times[2] = {};
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    // 1500000000 ns becomes 1 s and 500000000 ns.
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
}

long long modificationTime(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("stat failed");
    // Widened before multiplying, so the product is computed in long long even where time_t is
    // narrower.
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace quelldex::testing
