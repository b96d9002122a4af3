// The user profile store: the enumeration, text and data contracts the
// catalogue relies on, where the file lives, and what happens to files that
// are not ours.
#include "test_profile.hpp"

#include "platform/profile_maintenance.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using platform::HINI_USERPROFILE;
namespace fs = std::filesystem;

// Returns exactly the bytes the query says it used, NULs included, so that the list's terminators
// can be compared too. The buffer starts filled with 0xAA: a byte that is counted but was not
// written shows up in the result. Asking for 13 bytes when the list takes 12 gives a string of 12.
std::string keyList(const char* app, std::size_t size) {
    std::string buffer(size, '\xAA');
    const std::size_t used = platform::profileQueryKeys(HINI_USERPROFILE, app, buffer.data(), size);
    buffer.resize(used);
    return buffer;
}

// Returns the text up to its first NUL, as a C caller would see it; the count the query returns is
// dropped. An answer left unterminated would show as trailing 0xAA bytes, since the string's own
// NUL still stops the read at the end of the buffer.
std::string queryText(const char* app, const char* key, const char* fallback, std::size_t size) {
    std::string buffer(size, '\xAA');
    platform::profileQueryString(HINI_USERPROFILE, app, key, fallback, buffer.data(), size);
    return buffer.c_str();
}

// Runs `sql` on the profile file directly; the first column of its first
// row, or "" when it gives none.
std::string executeOn(const std::string& file, const char* sql) {
    // Both pointers start null because sqlite3_finalize and sqlite3_close accept null, so the two
    // calls at the end need no checks whichever step fails.
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string answer;
    // The steps are chained so that the first failure leaves the answer empty. The text belongs to
    // the statement, so it is copied into a std::string before the statement is finalized.
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(statement, 0)) answer = reinterpret_cast<const char*>(text);
    // The statement goes before the connection: sqlite3_close refuses with SQLITE_BUSY while a
    // statement is still unfinalized, and the file would stay open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

TEST(ProfileStore, MissingProfileReadsEmptyAndCreatesNothing) {
    TestProfile profile;
    // An empty list is one NUL, the one that ends the list. A list with names ends with two: that
    // of the last name and that of the list.
    EXPECT_EQ(keyList(kFontsApp, 64), std::string(1, '\0'));
    EXPECT_EQ(queryText(kFontsApp, "Helvetica", "dflt", 64), "dflt");
    char data[8];
    // Starts at 8, so the 0 expected below shows that a failed query sets the length rather than
    // leaving it alone.
    std::size_t length = sizeof data;
    EXPECT_FALSE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Helvetica", data, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(platform::profileState(), platform::ProfileState::Missing);
    // Checked last, after the list, text, data and state calls have each had their chance to
    // create the file.
    EXPECT_FALSE(fs::exists(profile.file()));
}

TEST(ProfileStore, KeysInFirstWrittenOrderReplacedKeepPlace) {
    TestProfile profile;
    for (const char* key : {"Zeta", "Alpha", "Mu"})
        ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, key, "x"));
    // Replacing the value must not move the key to the end, as deleting and inserting it again
    // would.
    ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "Zeta", "replaced"));
    ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, "Other", "Beta", "y"));
    // The 15 bytes are Zeta with its NUL (5), Alpha (6), Mu (3) and the NUL that ends the list
    // (1). Beta is missing because it was written under another application name.
    EXPECT_EQ(keyList(kFontsApp, 64), std::string("Zeta\0Alpha\0Mu\0\0", 15));
    EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 64), "replaced");
    EXPECT_EQ(platform::profileState(), platform::ProfileState::Ours);
}

TEST(ProfileStore, KeyListIsCutAtTheBufferEvenInsideAName) {
    TestProfile profile;
    for (const char* key : {"Alpha", "Beta"}) profile.registerFont(key, "x");
    struct Case {
        std::size_t size;
        std::string expected;
    };
    // The whole list takes 12 bytes: 6 for Alpha, 5 for Beta and 1 for the end. Size 13 leaves a
    // byte unused, 11 loses the closing NUL, 8 stops inside Beta and 5 drops even the NUL after
    // Alpha. A cut list therefore has no terminator to rely on, and a reader has to go by the
    // returned count.
    for (const Case& c : {Case{13, std::string("Alpha\0Beta\0\0", 12)}, Case{12, std::string("Alpha\0Beta\0\0", 12)},
                          Case{11, std::string("Alpha\0Beta\0", 11)}, Case{8, std::string("Alpha\0Be", 8)},
                          Case{5, std::string("Alpha")}, Case{1, std::string("A")}}) {
        EXPECT_EQ(keyList(kFontsApp, c.size), c.expected) << "size " << c.size;
    }
}

TEST(ProfileStore, KeysThatTheListCannotExpressAreNotListed) {
    TestProfile profile;
    // In a list of NUL-terminated names an empty name would look like the end of the list, hiding
    // whatever follows it.
    profile.registerFont("", "empty name");
    // Listed as it stands, this key would read as two names, a and b, neither of which is
    // registered.
    profile.registerFont(std::string("a\0b", 3), "embedded NUL");
    profile.registerFont("Kept", "x");
    EXPECT_EQ(keyList(kFontsApp, 64), std::string("Kept\0\0", 6));
}

TEST(ProfileStore, TextIsCutToTheBufferAndEndsAtAnEmbeddedNul) {
    TestProfile profile;
    profile.putText(kFontsApp, "Long", std::string(300, 'p'));
    profile.putData(kFontsApp, "Nul", Bytes{'a', 'b', 0, 'c'});
    // A buffer of 260 holds 259 characters and the NUL, so the text is cut one short of the size
    // offered.
    EXPECT_EQ(queryText(kFontsApp, "Long", "", 260), std::string(259, 'p'));
    EXPECT_EQ(queryText(kFontsApp, "Nul", "", 260), "ab");
    EXPECT_EQ(queryText(kFontsApp, "Absent", "", 260), "");
    // The fallback is cut by the same rule as a stored value: 4 bytes hold "fal" and the NUL.
    EXPECT_EQ(queryText(kFontsApp, "Absent", "fallback", 4), "fal");
}

TEST(ProfileStore, DataCopiesAtMostOfferedAndTellsTheSize) {
    TestProfile profile;
    const Bytes stored{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(platform::profileWriteData(HINI_USERPROFILE, kCacheApp, "k", stored.data(), stored.size()));
    unsigned char buffer[8];
    // The length goes in as the room offered and comes out as the full stored size, even when less
    // was copied. Offering 4 copies the bytes 1 to 4 and answers 6; offering 0 copies nothing and
    // still answers 6, which lets a caller ask for the size first.
    for (std::size_t offered : {0u, 4u, 6u, 8u}) {
        std::memset(buffer, 0xEE, sizeof buffer);
        std::size_t length = offered;
        ASSERT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "k", buffer, &length));
        EXPECT_EQ(length, stored.size());
        const std::size_t copied = std::min(offered, stored.size());
        EXPECT_EQ(Bytes(buffer, buffer + copied), Bytes(stored.begin(), stored.begin() + copied));
        // The byte just past the copied ones must still be the 0xEE filler. At most 6 of the 8
        // bytes are copied, so the index stays inside the buffer; the condition keeps it so if the
        // stored value grows to 8 bytes.
        if (copied < sizeof buffer) {
            EXPECT_EQ(buffer[copied], 0xEE) << "offered " << offered;
        }
    }
    // A text value reads as data too: its bytes, without a NUL.
    profile.putText(kCacheApp, "t", "abc");
    // The earlier queries overwrote their lengths with the stored size, so this one starts again
    // from the full room.
    std::size_t length = sizeof buffer;
    ASSERT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "t", buffer, &length));
    EXPECT_EQ(length, 3u);
}

TEST(ProfileStore, FirstWriteCreatesUserOnlyProfileAndFolder) {
    TestProfile profile;
    const std::string config = profile.pathOf("config");
    // QUELLDEX_PROFILE has to be out of the way for the path to be worked out from
    // XDG_CONFIG_HOME. The config folder is below the test's own folder, so the user's real
    // profile is not touched.
    unsetenv("QUELLDEX_PROFILE");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(platform::profilePath(), config + "/quelldex/profile.sqlite");
    // This one write has to make the quelldex folder and the profile in it; the modes of both are
    // checked next.
    ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "v"));
    struct stat status;
    ASSERT_EQ(::stat((config + "/quelldex").c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries. 0700
    // lets the owner alone enter the folder, and 0600 below lets the owner alone read and write
    // the file.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(platform::profilePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(queryText(kFontsApp, "k", "", 16), "v");
    // The tests of one process share its environment, so the variable is removed again rather than
    // left for a later test.
    unsetenv("XDG_CONFIG_HOME");
    // No draft file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(config + "/quelldex"), fs::directory_iterator{}), 1);
}

TEST(ProfileStore, ExplicitProfilePathGetsNoFolderMade) {
    TestProfile profile;
    // The folder named here does not exist. Unlike the default location, whose folder the first
    // write makes, a path given explicitly has to lie in an existing folder: the write fails and
    // nothing is created.
    setenv("QUELLDEX_PROFILE", profile.pathOf("absent/profile.sqlite").c_str(), 1);
    EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "v"));
    EXPECT_FALSE(fs::exists(profile.pathOf("absent")));
}

// Sets environment variables for one scope (null: unset), and puts them back.
class Environment {
public:
    // Notes the old value of each variable before changing it. The names are kept as bare
    // pointers, so they must outlive the object, as string literals do. Name a variable once per
    // list: the values are put back in list order, so a second entry for it would restore the
    // value set by the first.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // getenv points into the environment itself, which the setenv below may overwrite, so
            // the old value is copied into a string first.
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    // Puts the old values back when the scope ends, also when a failed ASSERT returns from the
    // test early.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    // An empty optional means the variable was unset, which is kept apart from one set to an empty
    // string.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(ProfileStore, DefaultPathFallsBackToHomeConfig) {
    TestProfile profile;
    // Declared after the profile and so destroyed before it: the variables are back as TestProfile
    // left them by the time its own destructor runs.
    const Environment environment{{"QUELLDEX_PROFILE", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", "/home/someone"}};
    EXPECT_EQ(platform::profilePath(), "/home/someone/.config/quelldex/profile.sqlite");
}

// A relative XDG_CONFIG_HOME or HOME would put the profile below whatever
// folder each process starts in: such a value is ignored, as the XDG
// base-directory rules say.
TEST(ProfileStore, RelativeConfigAndHomeFoldersAreIgnored) {
    // The home folder in the account database is the last resort when neither variable gives an
    // absolute path, so the expected path is worked out from the same entry.
    const passwd* user = getpwuid(getuid());
    // The expectation makes sense only if the account has an absolute home folder; on a system
    // without one the test stops here.
    ASSERT_TRUE(user && user->pw_dir && user->pw_dir[0] == '/');
    const std::string own = std::string(user->pw_dir) + "/.config/quelldex/profile.sqlite";
    struct Case {
        const char* config;
        const char* home;
        std::string path;
    };
    // The first row shows that an absolute XDG_CONFIG_HOME wins over HOME. The next two skip a
    // relative one and go on to HOME, and the last two skip both. "~/someone" counts as relative
    // because it starts with a tilde, which the shell expands and the environment does not.
    const Case cases[] = {
        {"/cfg", "/home/someone", "/cfg/quelldex/profile.sqlite"},
        {"cfg", "/home/someone", "/home/someone/.config/quelldex/profile.sqlite"},
        {"./cfg", "/home/someone", "/home/someone/.config/quelldex/profile.sqlite"},
        {"cfg", "home", own},
        {nullptr, "~/someone", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config ? c.config : "(unset)") + ", " + c.home);
        const Environment environment{{"QUELLDEX_PROFILE", nullptr}, {"XDG_CONFIG_HOME", c.config}, {"HOME", c.home}};
        EXPECT_EQ(platform::profilePath(), c.path);
    }
}

// A profile that cannot be there says why: each cause is named, none is an
// input/output error.
TEST(ProfileStore, APathThatCannotHoldAProfileNamesTheCause) {
    using platform::ProfileFault;
    using platform::ProfileState;
    // The path is a function because the profile's folder is known only once the row's TestProfile
    // exists. The lambdas capture nothing, which is what lets them convert to a plain function
    // pointer.
    struct Case {
        const char* name;
        std::string (*path)(const TestProfile& profile);  // QUELLDEX_PROFILE; empty: the default location
        const char* home;                                  // below the profile's folder, when the default
        ProfileState state;
        ProfileFault fault;
    };
    // A folder that does not exist leaves the profile merely Missing; the other causes make the
    // path Unusable. In the HOME row the default location would lie below a file, and the
    // 300-character name passes the 255 bytes that common Linux file systems allow for one name.
    const Case cases[] = {
        {"a folder that does not exist", [](const TestProfile& p) { return p.pathOf("absent/profile.sqlite"); },
         nullptr, ProfileState::Missing, ProfileFault::NoSuchFolder},
        {"a file's path with a trailing slash", [](const TestProfile& p) { return p.file() + "/"; }, nullptr,
         ProfileState::Unusable, ProfileFault::NamesAFolder},
        {"a new path with a trailing slash", [](const TestProfile& p) { return p.pathOf("new.sqlite/"); }, nullptr,
         ProfileState::Unusable, ProfileFault::NamesAFolder},
        {"a path through a file", [](const TestProfile& p) { return p.file() + "/profile.sqlite"; }, nullptr,
         ProfileState::Unusable, ProfileFault::NotAFolder},
        {"HOME that is a file", [](const TestProfile&) { return std::string(); }, "profile.sqlite",
         ProfileState::Unusable, ProfileFault::NotAFolder},
        {"a name too long", [](const TestProfile& p) { return p.pathOf(std::string(300, 'n')); }, nullptr,
         ProfileState::Unusable, ProfileFault::NameTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProfile profile;
        profile.putText(kFontsApp, "k", "v");  // the profile file exists
        const Bytes before = readFile(profile.file());
        const std::string path = c.path(profile), home = c.home ? profile.pathOf(c.home) : "";
        // An empty path unsets QUELLDEX_PROFILE, so that HOME decides. Rows that give no home set
        // HOME to the value it already has, which changes nothing.
        const Environment environment{{"QUELLDEX_PROFILE", path.empty() ? nullptr : path.c_str()},
                                      {"XDG_CONFIG_HOME", nullptr},
                                      {"HOME", home.empty() ? std::getenv("HOME") : home.c_str()}};
        EXPECT_EQ(platform::profileState(), c.state);
        EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "w"));
        // Asked right after the refused write, so that the cause is the one for this write.
        EXPECT_EQ(platform::profileLastFault(), c.fault);
        // Several of the paths run through or alongside the existing profile file, so its bytes
        // must come through the refused write unchanged.
        EXPECT_EQ(readFile(profile.file()), before);
    }
}

// Files that are not a profile database: never changed, reads find nothing,
// writes fail.
TEST(ProfileStore, ForeignFilesAreLeftByteIdentical) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    // The three kinds fail at different points: a file with no bytes, one that is not a database
    // at all, and a sound SQLite database that has no table named profile. The last shows that
    // opening as a database is not enough for a file to count as ours.
    const Case cases[] = {
        {"empty file", [](const std::string& path) { writeFile(path, {}); }},
        {"garbage", [](const std::string& path) { writeFile(path, Bytes(5000, 0x5A)); }},
        {"another program's database",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('a','b')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProfile profile;
        c.make(profile.file());
        const Bytes before = readFile(profile.file());
        EXPECT_EQ(platform::profileState(), platform::ProfileState::Foreign);
        EXPECT_EQ(keyList(kFontsApp, 16), std::string(1, '\0'));
        EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "v"));
        {
            // The same refusal has to hold inside a session. The session ends at the closing
            // brace, before the bytes are compared, so anything it might do at its end is covered
            // too.
            platform::ProfileSession session;
            EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kCacheApp, "k", "v"));
        }
        EXPECT_EQ(readFile(profile.file()), before);
        // One entry, the file itself: no journal, log or draft was left beside it by the reads and
        // the refused writes.
        EXPECT_EQ(std::distance(fs::directory_iterator(profile.folder()), fs::directory_iterator{}), 1);
    }
}

// Runs any number of statements, unlike executeOn, which prepares only the first and gives back a
// value. ASSERT returns from this function alone, so a caller that cannot go on after a failure
// has to look at HasFailure itself.
void execute(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << ": " << sql;
    sqlite3_close(db);
}

// Has no closing semicolon, so that a case can add a table option such as STRICT directly, or a
// semicolon and further statements.
constexpr const char* kOurTable = "CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
                                  "PRIMARY KEY (app, key))";

// A table of our name whose form differs from ours in anything that decides
// what a read or a write does is another tool's: read as far as it can be,
// never written, the difference said. One that differs only in how it was
// written down, or in what earlier builds chose (WAL, small pages), is ours.
TEST(ProfileStore, ATableOfAnotherFormIsReadAndNeverWritten) {
    // The row is added by the test after this SQL, which is why the last statement of a case needs
    // no semicolon.
    struct Case {
        std::string sql;         // makes the table (and what goes with it)
        const char* difference;  // null: ours
    };
    // The rows with a null difference vary the letter case, quoting, line breaks, page size or
    // journal mode, or add a plain index, none of which changes what a read or write gives. The
    // others change how keys compare, what values a column takes, or what an insert sets off: with
    // NOCASE, for example, the keys a and A would collide.
    const Case cases[] = {
        {kOurTable, nullptr},
        {"CREATE TABLE IF NOT EXISTS profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,\n"
         "                                   PRIMARY KEY (app, key))",
         nullptr},
        {"create table \"profile\" (\"app\" text not null, key Text Not Null, value blob not null, primary key(app,key))",
         nullptr},
        {std::string("PRAGMA page_size=4096; PRAGMA journal_mode=WAL; ") + kOurTable, nullptr},
        {std::string(kOurTable) + "; CREATE INDEX byValue ON profile(value)", nullptr},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE, value BLOB NOT NULL, "
         "PRIMARY KEY (app, key))",
         "the column 'key' compares with collation NOCASE"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL COLLATE RTRIM, "
         "PRIMARY KEY (app, key))",
         "the column 'value' compares with collation RTRIM"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
         "PRIMARY KEY (app, key COLLATE NOCASE))",
         "its primary key compares with collation NOCASE"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key VARCHAR(64) NOT NULL, value BLOB NOT NULL, "
         "PRIMARY KEY (app, key))",
         "the column 'key' is declared VARCHAR(64), not TEXT"},
        {"CREATE TABLE profile(app, key, value)", "the column 'app' is declared without a type, not TEXT"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB, PRIMARY KEY (app, key))",
         "the column 'value' may be NULL"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL DEFAULT x'', "
         "PRIMARY KEY (app, key))",
         "the column 'value' has a default value"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (key, app))",
         "its primary key is not (app, key)"},
        {"CREATE TABLE profile(key TEXT NOT NULL, app TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (app, key))",
         "its columns are not app, key and value, in that order"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, note TEXT, "
         "PRIMARY KEY (app, key))",
         "it has more columns than app, key and value"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
         "PRIMARY KEY (app, key) ON CONFLICT REPLACE)",
         "it has constraints of its own (CHECK or ON CONFLICT)"},
        {"CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL CHECK (length(value) > 0), "
         "PRIMARY KEY (app, key))",
         "it has constraints of its own (CHECK or ON CONFLICT)"},
        {std::string(kOurTable) + " STRICT", "it is a STRICT table"},
        {std::string(kOurTable) + "; CREATE UNIQUE INDEX byKey ON profile(key)", "it has a unique index of its own ('byKey')"},
        {std::string(kOurTable) + "; CREATE TRIGGER keep AFTER INSERT ON profile BEGIN SELECT 1; END",
         "it has a trigger ('keep')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TestProfile profile;
        // The value as data, which a STRICT table takes too: 'first'.
        execute(profile.file(), c.sql + "; INSERT INTO profile(app, key, value) VALUES('PM_Fonts', 'a', x'6669727374')");
        if (c.difference) {
            // Taken after the table is made and before the first library call, so the comparison
            // at the end covers the reads as well as the refused writes.
            const Bytes before = readFile(profile.file());
            EXPECT_EQ(platform::profileState(), platform::ProfileState::ForeignTable);
            // The whole sentence is compared, with the column, collation or index named in it, so
            // a change to the wording in the library has to be made here too.
            EXPECT_EQ(platform::profileFormDifference(), c.difference);
            EXPECT_EQ(keyList(kFontsApp, 16), std::string("a\0\0", 3));
            EXPECT_EQ(queryText(kFontsApp, "a", "", 16), "first");
            // Not even a key of another letter case, which NOCASE would take
            // for the same one and replace.
            EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "A", "second"));
            // Checked after the write and again after the delete, so both are seen to name the
            // form of the table as their cause.
            EXPECT_EQ(platform::profileLastFault(), platform::ProfileFault::ForeignForm);
            EXPECT_FALSE(platform::profileDeleteKey(HINI_USERPROFILE, kFontsApp, "a"));
            EXPECT_EQ(platform::profileLastFault(), platform::ProfileFault::ForeignForm);
            {
                // A session may read this table as well, but must refuse the write. It is closed
                // before the bytes are compared.
                platform::ProfileSession session;
                EXPECT_EQ(queryText(kFontsApp, "a", "", 16), "first");
                EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kCacheApp, "a", "record"));
            }
            EXPECT_EQ(readFile(profile.file()), before);
        } else {
            EXPECT_EQ(platform::profileState(), platform::ProfileState::Ours);
            EXPECT_EQ(platform::profileFormDifference(), "");
            // In our own form the keys compare byte by byte, so A is a new key beside a: the two
            // queries below must give "second" and "first".
            EXPECT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "A", "second"));
            EXPECT_EQ(queryText(kFontsApp, "a", "", 16), "first");
            EXPECT_EQ(queryText(kFontsApp, "A", "", 16), "second");
        }
    }
}

// Read-only file or folder: a profile the library made, one the sqlite3
// shell made, and one in WAL mode, whose log files reading cannot create.
TEST(ProfileStore, ReadOnlyProfileIsReadButNotWritten) {
    enum class Made { ByLibrary, ByShell, InWalMode };
    for (const Made made : {Made::ByLibrary, Made::ByShell, Made::InWalMode}) {
        for (bool folderReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(made == Made::ByLibrary ? "library-made"
                                     : made == Made::ByShell ? "shell-made"
                                                             : "WAL mode") +
                         (folderReadOnly ? ", read-only folder" : ", read-only file"));
            // Made anew for each combination, since the mode bits and the journal mode set by one
            // would carry over into the next.
            TestProfile profile;
            if (made == Made::ByLibrary) {
                ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "v"));
            } else {
                profile.registerFont("k", "v");
                if (made == Made::InWalMode) {
                    ASSERT_EQ(executeOn(profile.file(), "PRAGMA journal_mode=WAL"), "wal");
                }
            }
            // Root is not held back by permission bits, so the checks would prove nothing if run
            // as root. Both lambdas capture nothing and get the profile as an argument, which lets
            // the conditional choose between them as function pointers.
            runUnprivileged(profile, folderReadOnly ? [](const TestProfile& p) {
                // 0500 lets the folder be listed and entered, but no file can be created in it.
                // The write therefore has no place for a journal or log, even though the mode of
                // the profile file itself is not changed.
                chmod(p.folder().c_str(), 0500);
                const Bytes before = readFile(p.file());
                EXPECT_EQ(queryText(kFontsApp, "k", "", 16), "v");
                EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k2", "v"));
                EXPECT_EQ(readFile(p.file()), before);
            } : [](const TestProfile& p) {
                // The reverse case: the folder still takes new files, but the profile itself can
                // only be read.
                chmod(p.file().c_str(), 0400);
                const Bytes before = readFile(p.file());
                EXPECT_EQ(queryText(kFontsApp, "k", "", 16), "v");
                EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k2", "v"));
                EXPECT_EQ(readFile(p.file()), before);
            });
        }
    }
}

// In the library's own profiles and in one in WAL mode alike; either way
// the folder holds nothing but the profile afterwards.
TEST(ProfileStore, SessionWritesReadBackAndCommittedAtEnd) {
    for (const bool walMode : {false, true}) {
        SCOPED_TRACE(walMode ? "WAL mode" : "library-made");
        TestProfile profile;
        ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "v"));
        if (walMode) {
            ASSERT_EQ(executeOn(profile.file(), "PRAGMA journal_mode=WAL"), "wal");
        }
        {
            // The session is confined to this block, because its writes are committed when it
            // ends; what follows the block reads the file through connections of its own.
            platform::ProfileSession session;
            EXPECT_EQ(queryText(kFontsApp, "k", "", 8), "v");
            ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kCacheApp, "a", "1"));
            ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kCacheApp, "b", "2"));
            // Reads back a value that is not committed yet, so the session has to answer from its
            // own writes.
            EXPECT_EQ(queryText(kCacheApp, "b", "", 8), "2");
        }
        EXPECT_EQ(profile.keys(kCacheApp), (std::vector<std::string>{"a", "b"}));
        // The check gives a single row saying "ok" for a sound database, and a list of problems
        // otherwise.
        EXPECT_EQ(executeOn(profile.file(), "PRAGMA integrity_check"), "ok");
        // Counts the entries in the folder: one means that no journal, log or shared-memory file
        // stayed behind, in WAL mode too.
        EXPECT_EQ(std::distance(fs::directory_iterator(profile.folder()), fs::directory_iterator{}), 1);
    }
}

// Inside a session reads are served from a copy of the profile taken at the
// first read; every answer must be the one the profile itself gives.
TEST(ProfileStore, SessionReadsAnswerAsTheProfileDoes) {
    // The rows are chosen for where a copy could differ from the file: an empty key, a NUL in a
    // key and in a value, a text longer than the 260 bytes offered, an empty value, and the two
    // application names interleaved.
    TestProfile profile;
    profile.registerFont("Zeta", "z");
    profile.registerFont("", "empty name");
    profile.registerFont(std::string("a\0b", 3), "embedded NUL in the key");
    profile.putData(kFontsApp, "Nul", Bytes{'a', 'b', 0, 'c'});
    profile.putText(kFontsApp, "Long", std::string(300, 'p'));
    profile.putData(kCacheApp, "Zeta", Bytes{1, 2, 3});
    profile.putData(kCacheApp, "Empty", Bytes{});
    profile.registerFont("Alpha", "a");

    // Gathers every answer as a string in a fixed order, so that the two runs can be compared as
    // whole vectors and a difference shows its position.
    auto answers = [] {
        // The second list has 9 bytes of room, which end exactly after Zeta and Nul with their
        // terminators (5 + 4), so the copy has to cut the list at the same place as the file does.
        std::vector<std::string> seen{keyList(kFontsApp, 64), keyList(kFontsApp, 9), keyList(kCacheApp, 64),
                                      keyList("Absent", 8)};
        // The key "a" is the part before the NUL of a stored key; it must not match that key, so
        // both runs have to give the fallback.
        for (const char* key : {"Zeta", "Nul", "Long", "Alpha", "", "a", "Absent"})
            seen.push_back(queryText(kFontsApp, key, "fallback", 260));
        for (const char* key : {"Zeta", "Empty", "Absent"}) {
            // Zeroed first, because all 8 bytes go into the answer and the query writes no more
            // than the 2 offered. For Zeta that gives found 1, length 3, then the bytes 1 and 2
            // and six zeros.
            unsigned char buffer[8] = {};
            std::size_t length = 2;
            const bool found = platform::profileQueryData(HINI_USERPROFILE, kCacheApp, key, buffer, &length);
            seen.push_back(std::to_string(found) + "/" + std::to_string(length) + "/" +
                           std::string(buffer, buffer + sizeof buffer));
        }
        std::vector<std::string> listed;
        EXPECT_TRUE(platform::profileListKeys(HINI_USERPROFILE, kFontsApp, listed));
        seen.insert(seen.end(), listed.begin(), listed.end());
        return seen;
    };
    // Has to be taken before the session below is opened, or both runs would be answered from its
    // copy.
    const std::vector<std::string> direct = answers();
    platform::ProfileSession session;
    EXPECT_EQ(answers(), direct);
}

TEST(ProfileStore, SessionReadsFollowTheSessionsOwnWrites) {
    TestProfile profile;
    for (const char* key : {"Zeta", "Alpha", "Mu"}) profile.registerFont(key, "x");
    {
        platform::ProfileSession session;
        EXPECT_EQ(queryText(kFontsApp, "Alpha", "", 16), "x");  // the copy is taken here
        // Replaces a key the copy already holds. The old "x" in the copy must no longer be given,
        // while the key keeps its place in the list.
        ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "Alpha", "replaced"));
        ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "New", "n"));
        EXPECT_EQ(queryText(kFontsApp, "Alpha", "", 16), "replaced");
        EXPECT_EQ(queryText(kFontsApp, "New", "", 16), "n");
        // New comes last, as it would in the file: 5 bytes for Zeta, 6 for Alpha, 3 for Mu, 4 for
        // New and 1 for the end make 19.
        EXPECT_EQ(keyList(kFontsApp, 64), std::string("Zeta\0Alpha\0Mu\0New\0\0", 19));
        // A key deleted after the copy was taken has to vanish from lookups and from the list
        // alike, so the next query gives the fallback and the list shrinks by 3 bytes to 16.
        ASSERT_TRUE(platform::profileDeleteKey(HINI_USERPROFILE, kFontsApp, "Mu"));
        EXPECT_EQ(queryText(kFontsApp, "Mu", "gone", 16), "gone");
        EXPECT_EQ(keyList(kFontsApp, 64), std::string("Zeta\0Alpha\0New\0\0", 16));
    }
    // Read after the session has ended: the file must now hold what the session was answering, in
    // the same order.
    EXPECT_EQ(profile.keys(kFontsApp), (std::vector<std::string>{"Zeta", "Alpha", "New"}));
}

// A profile too large to copy is read value by value, with the same answers.
TEST(ProfileStore, TooLargeToCopyReadsValueByValue) {
    TestProfile profile;
    profile.registerFont("Zeta", "z");
    // One value of 5 MiB under an unrelated application name is enough to make the profile too
    // large to copy; the rows the test asks for stay tiny.
    profile.putData("Other", "big", Bytes(5u << 20, 'b'));
    profile.putData(kCacheApp, "Zeta", Bytes{1, 2, 3});
    platform::ProfileSession session;
    EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 16), "z");
    EXPECT_EQ(keyList(kFontsApp, 16), std::string("Zeta\0\0", 6));
    unsigned char buffer[4] = {};
    std::size_t length = sizeof buffer;
    EXPECT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Zeta", buffer, &length));
    EXPECT_EQ(Bytes(buffer, buffer + length), (Bytes{1, 2, 3}));
    // Without a copy, the session's own write must still be visible to its next read.
    ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "Zeta", "new"));
    EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 16), "new");
}

TEST(ProfileStore, ChangesFromElsewhereAreSeenByTheNextSession) {
    TestProfile profile;
    profile.registerFont("Zeta", "before");
    {
        platform::ProfileSession session;
        EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 16), "before");
        // The write has to go through while the session is open, so a session that only reads must
        // not keep other writers out. The session still answers "before", so that all its reads
        // describe one state of the profile.
        profile.registerFont("Zeta", "after");   // another connection, as another process
        EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 16), "before");
    }
    // Opened after the first session has ended, so it reads the profile afresh.
    platform::ProfileSession next;
    EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 16), "after");
}

TEST(ProfileStore, OnlyTheUserProfileHandleIsServed) {
    TestProfile profile;
    profile.registerFont("k", "v");
    char buffer[16];
    // Any handle but the user profile's gets the fallback, although the key exists. The count of 2
    // is the one character and its NUL.
    EXPECT_EQ(platform::profileQueryString(42, kFontsApp, "k", "d", buffer, sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "d");
    EXPECT_FALSE(platform::profileWriteString(42, kFontsApp, "k", "v"));
}

// A start-up has the name cache's values handed over as its session first
// reads the profile, rather than copied; every answer stays the profile's.
TEST(ProfileStore, HandedOverValuesComeOnceAndStayAnswered) {
    using Handed = std::vector<std::pair<std::string, Bytes>>;
    // Copies what it is given into the vector behind the context pointer. The key comes with a
    // length, so it is not taken to be NUL-terminated, and an empty value gives an empty Bytes.
    const platform::ValueTaker take = [](void* context, const char* key, std::size_t keyLength, const void* data,
                                         std::size_t length) noexcept {
        const auto* bytes = static_cast<const unsigned char*>(data);
        static_cast<Handed*>(context)->push_back({std::string(key, keyLength), Bytes(bytes, bytes + length)});
    };
    // In the order the records are written below; the comparison is of whole vectors, so the order
    // of handing over is checked as well.
    const Handed all = {{"Zeta", {1, 2, 3}}, {"Alpha", {}}};
    enum class When { BeforeFirstRead, AfterFirstRead, OutsideSession };
    // Only a request made inside a session and before its first read is met. In the other two
    // cases the taker must not be called at all, and the answers must be the same without it.
    for (const When when : {When::BeforeFirstRead, When::AfterFirstRead, When::OutsideSession}) {
        SCOPED_TRACE(static_cast<int>(when));
        TestProfile profile;
        profile.putData(kCacheApp, "Zeta", all[0].second);
        profile.registerFont("Zeta", "z");
        profile.putData(kCacheApp, "Alpha", all[1].second);
        profile.registerFont("Alpha", "a");
        Handed handed;
        {
            // The optional lets one case run without a session, while in the others it still ends
            // at the closing brace.
            std::optional<platform::ProfileSession> session;
            if (when != When::OutsideSession) session.emplace();
            if (when == When::AfterFirstRead) {
                EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 8), "z");
            }
            platform::profileHandOverValues(kCacheApp, kFontsApp, 0, take, &handed);
            // The first read after the request, and so the one that sets off the handing over when
            // the session has read nothing yet. The list must still name the keys whose values
            // went to the taker.
            EXPECT_EQ(keyList(kCacheApp, 16), std::string("Zeta\0Alpha\0\0", 12));
            EXPECT_EQ(handed, when == When::BeforeFirstRead ? all : Handed{});
            EXPECT_EQ(queryText(kFontsApp, "Zeta", "", 8), "z");
            unsigned char buffer[8];
            std::size_t length = sizeof buffer;
            // A value that was handed over rather than copied must still be found by an ordinary
            // query.
            ASSERT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Zeta", buffer, &length));
            EXPECT_EQ(Bytes(buffer, buffer + length), all[0].second);
            // The query for Zeta left 3 in the length, so the full room is set again before the
            // next one.
            length = sizeof buffer;
            EXPECT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Alpha", buffer, &length));
            EXPECT_EQ(length, 0u);
            ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kCacheApp, "Alpha", "new"));
            EXPECT_EQ(queryText(kCacheApp, "Alpha", "", 8), "new");
            EXPECT_EQ(keyList(kCacheApp, 16), std::string("Zeta\0Alpha\0\0", 12));
        }
        // Still two after the later reads, the write and the end of the session: nothing is handed
        // over a second time.
        EXPECT_EQ(handed.size(), when == When::BeforeFirstRead ? 2u : 0u);
    }
}

}  // namespace
}  // namespace quelldex::testing

namespace quelldex::testing {
namespace {

// A taker of handed-over values that keeps their keys, in a
// std::vector<std::string>.
void collectKey(void* keys, const char* key, std::size_t keyLength, const void*, std::size_t) noexcept {
    // The context must point to a std::vector<std::string>. The key is built from its length, and
    // the value is ignored.
    static_cast<std::vector<std::string>*>(keys)->emplace_back(key, keyLength);
}

// In a profile of many megabytes, mostly records that no registration
// names, only the registered keys' records are handed over and the others
// are not read by the session's pass; a lookup or a key list of theirs
// still finds them.
TEST(ProfileStore, LargeProfileHandsOverOnlyTheOwnersKeys) {
    TestProfile profile;
    profile.putData(kCacheApp, "Orphan", {7});
    profile.putData(kCacheApp, "Kept", {8});
    profile.registerFont("Kept", "k");
    profile.putData(kCacheApp, "Later orphan", {9});
    execute(profile.file(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
            "INSERT INTO profile SELECT 'PM_Fonts_FontConfig_Cache_v1.0', 'Bulk ' || i, zeroblob(628) FROM n");
    // A failed ASSERT in execute does not stop this test by itself, so it is looked for here.
    ASSERT_FALSE(HasFailure());
    // The 8000 records of 628 bytes come to 5,024,000 bytes, above the 4,194,304 required here. A
    // smaller file might be copied whole, and the test would then not reach the behaviour it is
    // about.
    ASSERT_GT(fs::file_size(profile.file()), 4u << 20);
    std::vector<std::string> handed;
    {
        platform::ProfileSession session;
        // Asked for before the first read of the session, since a later request would be given
        // nothing.
        platform::profileHandOverValues(kCacheApp, kFontsApp, 4096, collectKey, &handed);
        EXPECT_EQ(keyList(kFontsApp, 16), std::string("Kept\0\0", 6));
        EXPECT_EQ(handed, std::vector<std::string>{"Kept"});
        // Orphan, Kept and Later orphan take 7, 5 and 13 bytes with their NULs; the 26th byte is
        // the first letter of the bulk keys. The list thus names records that were not handed
        // over, in the order of the file.
        EXPECT_EQ(keyList(kCacheApp, 26), std::string("Orphan\0Kept\0Later orphan\0B", 26));
        std::vector<std::string> keys;
        ASSERT_TRUE(platform::profileListKeys(HINI_USERPROFILE, kCacheApp, keys));
        // The three single records and the 8000 bulk ones, which the list has to hold in full
        // although no registration names them.
        EXPECT_EQ(keys.size(), 8003u);
        unsigned char byte = 0;
        std::size_t length = 1;
        // This record was not handed over, so the lookup has to fetch it from the profile. Its
        // value of 9 tells it apart from the other two.
        ASSERT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Later orphan", &byte, &length));
        EXPECT_EQ(byte, 9);
        length = 1;
        ASSERT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Kept", &byte, &length));
        EXPECT_EQ(byte, 8);
        length = 1;
        // Neither registered nor recorded, so it must be reported absent rather than mistaken for
        // a record left unread.
        EXPECT_FALSE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "Nobody", &byte, &length));
    }
}

// A large profile whose registrations pass what the reader's key list holds:
// the session's pass reads as far as the list reaches and hands over only
// those keys' records, whether each record follows its registration (as
// `quelldex register` writes them) or all come after them; where the rows
// are mostly others' from the start, it reads through the key index. Every
// key and value is answered all the same.
TEST(ProfileStore, LargeProfileReadsOnlyTheListedKeys) {
    struct Case {
        const char* name;
        std::string sql;
        std::size_t registrations, handed;
    };
    // Registrations K<from/2>, K<from/2 + 1>, ..., each with its record after it.
    const auto interleaved = [](int from, int to) {
        // Counts i from `from` to `to` - 1: an even i makes registration K(i/2) and the odd one
        // after it that key's record. Both bounds have to be even to keep the pairs whole: 10 and
        // 40 give K0005 to K0019. The statement ends with a semicolon so that pieces can be
        // joined.
        return "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(to - 1) +
               ") INSERT INTO profile SELECT CASE i % 2 WHEN 0 THEN 'PM_Fonts' ELSE "
               "'PM_Fonts_FontConfig_Cache_v1.0' END, printf('K%04d', i / 2), "
               "CASE i % 2 WHEN 0 THEN 'path ' || (i / 2) ELSE zeroblob(628) END FROM n; ";
    };
    const Case cases[] = {
        // A key list of 64 bytes holds ten keys of five characters whole and
        // cuts the eleventh: eleven records are read.
        {"each record after its registration", interleaved(0, 14000), 7000, 11},
        {"the records after all the registrations",
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 6999) "
         "INSERT INTO profile SELECT 'PM_Fonts', printf('K%04d', i), 'path ' || i FROM n; "
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 6999) "
         "INSERT INTO profile SELECT 'PM_Fonts_FontConfig_Cache_v1.0', printf('K%04d', i), zeroblob(628) FROM n",
         7000, 11},
        // Then through the key index: every registration's record is handed
        // over, the five of the first pass only once.
        {"leftover records among the first",
         interleaved(0, 10) +
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
             "INSERT INTO profile SELECT 'PM_Fonts_FontConfig_Cache_v1.0', 'Gone ' || i, zeroblob(628) FROM n; " +
             interleaved(10, 40),
         20, 20},
    };
    // Builds the same key as printf('K%04d') in the SQL: 7 gives K0007. The number must stay below
    // 10000, since with five digits the count of zeros would wrap round to a huge size; the
    // largest used here is 6999.
    const auto keyOf = [](std::size_t i) {
        const std::string digits = std::to_string(i);
        return "K" + std::string(4 - digits.size(), '0') + digits;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProfile profile;
        // Writing one row and removing it leaves a profile with our table and no rows, so the SQL
        // below has a table to insert into and its rows come first.
        profile.putText(kFontsApp, "first", "made");
        profile.remove(kFontsApp, "first");
        execute(profile.file(), c.sql);
        // 7000 records of 628 bytes come to 4,396,000, just over the 4,194,304 required, so fewer
        // rows or smaller records would fail here.
        ASSERT_GT(fs::file_size(profile.file()), 4u << 20);
        std::vector<std::string> handed;
        {
            platform::ProfileSession session;
            platform::profileHandOverValues(kCacheApp, kFontsApp, 64, collectKey, &handed);
            // Only the first two keys are compared, 6 bytes each with the NUL; where the 64 bytes
            // end is seen in the number of records handed over.
            EXPECT_EQ(keyList(kFontsApp, 64).substr(0, 12), std::string("K0000\0K0001\0", 12));
            ASSERT_EQ(handed.size(), c.handed);
            // The size is already known to match, so finding each of the first keys once also
            // shows that no key came twice and that no leftover record is among them.
            for (std::size_t i = 0; i < handed.size(); ++i)
                EXPECT_NE(std::find(handed.begin(), handed.end(), keyOf(i)), handed.end()) << keyOf(i);
            std::vector<std::string> keys;
            ASSERT_TRUE(platform::profileListKeys(HINI_USERPROFILE, kFontsApp, keys));
            ASSERT_EQ(keys.size(), c.registrations);
            // With 7000 registrations the last key lies far beyond what the 64-byte list reaches,
            // so this and the two queries after it show that what the pass did not read is still
            // answered.
            EXPECT_EQ(keys.back(), keyOf(c.registrations - 1));
            EXPECT_EQ(queryText(kFontsApp, keys.back().c_str(), "", 16),
                      "path " + std::to_string(c.registrations - 1));
            // Exactly the size of the records made by the SQL, so a whole record fits and the
            // length must come back unchanged.
            unsigned char record[628];
            std::size_t length = sizeof record;
            EXPECT_TRUE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, keys.back().c_str(), record, &length));
            EXPECT_EQ(length, sizeof record);
            length = sizeof record;
            EXPECT_FALSE(platform::profileQueryData(HINI_USERPROFILE, kCacheApp, "none", record, &length));
        }
    }
}

}  // namespace
}  // namespace quelldex::testing

namespace quelldex::testing {
namespace {

// A creator killed between making its draft and linking it into place
// leaves "<profile>.new-<pid>": the next creation removes it, and leaves
// the drafts of creators still running.
TEST(ProfileStore, CreationRemovesTheDraftsOfKilledCreators) {
    TestProfile profile;
    const pid_t gone = fork();
    // The child leaves with _exit, which skips the exit handlers and the flushing of buffers it
    // shares in copy with the test process.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child remains as a zombie and its process number still
    // counts as in use. After this the number belongs to no process.
    waitpid(gone, nullptr, 0);
    const std::string stale = profile.file() + ".new-" + std::to_string(gone);
    // The parent of the test process is still running while the test does, which makes its number
    // fit for a draft that must be kept.
    const std::string running = profile.file() + ".new-" + std::to_string(getppid());
    writeFile(stale, Bytes(10, 1));
    writeFile(running, Bytes(10, 1));
    // The profile itself does not exist yet, so this write has to create it, and that is when
    // drafts left by others are looked at.
    ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "k", "v"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_EQ(queryText(kFontsApp, "k", "", 8), "v");
}

}  // namespace
}  // namespace quelldex::testing
