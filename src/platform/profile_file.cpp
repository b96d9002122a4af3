#include "platform/profile_file.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::platform {

namespace {

// Large pages: a start-up that rebuilds the cache writes each page it
// changes to the file and to its journal, and a warm start reads every
// page, so fewer, larger pages mean far fewer writes and reads
// (docs/performance.md has the figures).
constexpr const char* kPageSize = "PRAGMA page_size=65536";

constexpr const char* kCreateTable =
    "CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
    "PRIMARY KEY (app, key))";

// mkdir -p with user-only permissions, for the default location's folders.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || fileExists(folder)) return true;
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Removes the drafts that creators killed mid-way left beside `path`: a
// draft is named after its creator's process, and one whose process is
// gone will never be finished. Throws std::bad_alloc.
void removeStaleDrafts(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".new-";
    DIR* entries = ::opendir(folder.c_str());
    if (!entries) return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(std::string(digits)));
        if (pid == ::getpid() || (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM))) continue;
        ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
    ::closedir(entries);
}

// Creates a new, empty profile at `path` without ever exposing a
// half-made file: the database is built beside it under a private name and
// linked into place only when complete. link() refuses to replace, so a
// profile that another process created meanwhile is kept, and so is any
// other file that appeared there. Sets *fault when it fails.
bool createProfile(const std::string& path, ProfileFault* fault) {
    removeStaleDrafts(path);
    const std::string draft = path + ".new-" + std::to_string(::getpid());
    ::unlink(draft.c_str());
    const int fd = ::open(draft.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        *fault = faultOfErrno(errno);
        return false;
    }
    ::close(fd);

    bool built = false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // The page size holds only before the first write.
        rc = sqlite3_exec(db, kPageSize, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        built = rc == SQLITE_OK;
    }
    if (!built) *fault = faultOfResult(rc, db ? sqlite3_system_errno(db) : 0);
    if (sqlite3_close(db) != SQLITE_OK && built) {
        built = false;
        *fault = ProfileFault::InputOutput;
    }

    bool placed = false;
    if (built) {
        placed = ::link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST;
        if (!placed) *fault = faultOfErrno(errno);
    }
    ::unlink(draft.c_str());
    return placed;
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// A folder the default location is formed from: only an absolute one. A
// relative XDG_CONFIG_HOME or HOME would name another place from every
// working folder, so that a client started elsewhere found another profile
// (the XDG base-directory rule: relative values are ignored).
const char* absoluteFolder(const char* folder) { return folder && folder[0] == '/' ? folder : nullptr; }

}  // namespace

ProfileLocation profileLocation() {
    if (const char* explicitPath = nonEmptyEnv("QUELLDEX_PROFILE")) return {explicitPath, false};
    if (const char* config = absoluteFolder(nonEmptyEnv("XDG_CONFIG_HOME")))
        return {std::string(config) + "/quelldex/profile.sqlite", true};
    const char* home = absoluteFolder(nonEmptyEnv("HOME"));
    if (!home) {
        const passwd* user = getpwuid(getuid());
        home = user ? absoluteFolder(user->pw_dir) : nullptr;
    }
    if (!home) return {};
    return {std::string(home) + "/.config/quelldex/profile.sqlite", true};
}

namespace {

// A statement that finalizes itself; rc() is SQLITE_OK when it compiled.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) noexcept { rc_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int rc() const noexcept { return rc_; }
    // SQLITE_ROW for each row, then SQLITE_DONE or the error.
    int step() noexcept { return rc_ = sqlite3_step(statement_); }
    std::string text(int column) const {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    int integer(int column) const noexcept { return sqlite3_column_int(statement_, column); }
    // Whether the column holds exactly this text.
    bool is(int column, const char* text) const noexcept {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        return value && std::strcmp(reinterpret_cast<const char*>(value), text) == 0;
    }
    bool isNull(int column) const noexcept { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_ = nullptr;
    int rc_;
};

bool sameWord(const std::string& text, const char* word) noexcept { return sqlite3_stricmp(text.c_str(), word) == 0; }

// Our table's columns, as SQLite describes them.
struct Column {
    const char* name;
    const char* type;
    int keyPosition;  // in the primary key, from 1; 0: not in it
};
constexpr Column kColumns[] = {{"app", "TEXT", 1}, {"key", "TEXT", 2}, {"value", "BLOB", 0}};

// How the table differs from ours, from SQLite's own description of it;
// empty when it does not. `rc` is SQLITE_ROW, or the error that kept the
// description from being read. Throws std::bad_alloc.
std::string formDifference(sqlite3* db, const std::string& sql, int& rc) {
    rc = SQLITE_ROW;
    const auto fail = [&](const Statement& statement) {
        rc = statement.rc();
        return std::string();
    };
    {
        Statement columns(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo('profile')");
        if (columns.rc() != SQLITE_OK) return fail(columns);
        std::size_t count = 0;
        while (columns.step() == SQLITE_ROW) {
            if (count >= std::size(kColumns)) return "it has more columns than app, key and value";
            const Column& ours = kColumns[count++];
            const std::string name = columns.text(0), quoted = "'" + name + "'";
            if (!sameWord(name, ours.name)) return "its columns are not app, key and value, in that order";
            if (!sameWord(columns.text(1), ours.type))
                return "the column " + quoted + " is declared " +
                       (columns.text(1).empty() ? std::string("without a type") : columns.text(1)) + ", not " + ours.type;
            if (columns.integer(2) == 0) return "the column " + quoted + " may be NULL";
            if (!columns.isNull(3)) return "the column " + quoted + " has a default value";
            if (columns.integer(4) != ours.keyPosition) return "its primary key is not (app, key)";
            if (columns.integer(5) != 0) return "the column " + quoted + " is generated or hidden";
        }
        if (columns.rc() != SQLITE_DONE) return fail(columns);
        if (count != std::size(kColumns)) return "it has fewer columns than app, key and value";
    }
    for (const Column& column : kColumns) {
        const char* collation = nullptr;
        const int found = sqlite3_table_column_metadata(db, nullptr, "profile", column.name, nullptr, &collation,
                                                        nullptr, nullptr, nullptr);
        if (found != SQLITE_OK) {
            rc = found;
            return {};
        }
        if (collation && sqlite3_stricmp(collation, "BINARY") != 0)
            return std::string("the column '") + column.name + "' compares with collation " + collation;
    }
    {
        // The primary key's own index may compare with another collation
        // than its columns; any other unique index or constraint decides
        // what a write may replace too.
        Statement indexes(db, "SELECT list.name, list.origin, info.coll FROM pragma_index_list('profile') AS list "
                              "LEFT JOIN pragma_index_xinfo(list.name) AS info ON info.key = 1 WHERE list.\"unique\"");
        if (indexes.rc() != SQLITE_OK) return fail(indexes);
        while (indexes.step() == SQLITE_ROW) {
            if (indexes.text(1) != "pk") return "it has a unique index of its own ('" + indexes.text(0) + "')";
            if (!sameWord(indexes.text(2), "BINARY"))
                return "its primary key compares with collation " + indexes.text(2);
        }
        if (indexes.rc() != SQLITE_DONE) return fail(indexes);
    }
    {
        Statement triggers(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'profile'");
        if (triggers.rc() != SQLITE_OK) return fail(triggers);
        if (triggers.step() == SQLITE_ROW) return "it has a trigger ('" + triggers.text(0) + "')";
        if (triggers.rc() != SQLITE_DONE) return fail(triggers);
    }
    {
        // Older SQLite has no table_list: nothing to compare there.
        Statement strict(db, "SELECT strict FROM pragma_table_list('profile') WHERE schema = 'main'");
        if (strict.rc() == SQLITE_OK && strict.step() == SQLITE_ROW && strict.integer(0) != 0)
            return "it is a STRICT table";
    }
    // What SQLite does not describe: a CHECK constraint, or a conflict
    // clause that turns a failing write into a replacing one.
    std::string upper = sql;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("CHECK") != std::string::npos || upper.find("CONFLICT") != std::string::npos)
        return "it has constraints of its own (CHECK or ON CONFLICT)";
    return {};
}

}  // namespace

ProfileTable checkProfileTable(sqlite3* db) noexcept {
    ProfileTable table;
    try {
        // The usual case in one plain statement: the table as the library
        // makes it, with no index or trigger of another's (its automatic
        // index has no SQL).
        std::string sql;
        bool found = false, others = false;
        {
            Statement find(db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'profile'");
            if (find.rc() != SQLITE_OK) {
                table.rc = find.rc();
                return table;
            }
            bool ours = false;
            while (find.step() == SQLITE_ROW) {
                if (find.is(0, "table") && find.is(1, "profile")) {
                    found = true;
                    ours = find.is(2, kCreateTable);
                    if (!ours) sql = find.text(2);
                } else if (!find.isNull(2)) {
                    others = true;
                }
            }
            table.rc = find.rc() == SQLITE_DONE ? (found ? SQLITE_ROW : SQLITE_DONE) : find.rc();
            if (table.rc != SQLITE_ROW || (ours && !others)) return table;
            if (ours) sql = kCreateTable;
        }
        // Another tool's table, or ours written otherwise: first whether its
        // rows can be read as ours are at all.
        Statement probe(db, "SELECT rowid, app, key, value FROM profile LIMIT 0");
        if (probe.rc() != SQLITE_OK) {
            table.rc = probe.rc() == SQLITE_ERROR ? SQLITE_DONE : probe.rc();
            return table;
        }
        table.difference = formDifference(db, sql, table.rc);
    } catch (...) {
        table.rc = SQLITE_NOMEM;
        table.difference.clear();
    }
    return table;
}

std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

bool fileExists(const std::string& path) noexcept {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool entryExists(const std::string& path) noexcept {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

bool danglingLink(const std::string& path) noexcept {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && !fileExists(path);
}

ProfileFault faultOfErrno(int error) noexcept {
    switch (error) {
        case EACCES: case EPERM: case EROFS: return ProfileFault::NoPermission;
        case ENOSPC: case EDQUOT: case EFBIG: return ProfileFault::NoSpace;
        case ENOMEM: return ProfileFault::NoMemory;
        case ELOOP: return ProfileFault::DanglingLink;
        case ENOENT: return ProfileFault::NoSuchFolder;
        case ENOTDIR: return ProfileFault::NotAFolder;
        case ENAMETOOLONG: return ProfileFault::NameTooLong;
        default: return ProfileFault::InputOutput;
    }
}

ProfileFault faultOfResult(int rc, int systemError) noexcept {
    switch (rc & 0xff) {
        case SQLITE_BUSY: case SQLITE_LOCKED: return ProfileFault::Locked;
        case SQLITE_PERM: case SQLITE_AUTH: case SQLITE_READONLY: return ProfileFault::NoPermission;
        case SQLITE_CANTOPEN:
            return systemError == 0 || systemError == EACCES || systemError == EPERM || systemError == EROFS
                       ? ProfileFault::NoPermission
                       : faultOfErrno(systemError);
        case SQLITE_CORRUPT: return ProfileFault::Damaged;
        case SQLITE_NOTADB: case SQLITE_ERROR: case SQLITE_SCHEMA: case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
            return ProfileFault::NotAProfile;
        case SQLITE_FULL: return ProfileFault::NoSpace;
        case SQLITE_NOMEM: return ProfileFault::NoMemory;
        case SQLITE_IOERR:
            // Rolling back a journal in a folder we may not write fails
            // when the journal is to be removed.
            if (rc == SQLITE_IOERR_NOMEM) return ProfileFault::NoMemory;
            if (systemError == EACCES || systemError == EPERM || systemError == EROFS) return ProfileFault::NoPermission;
            return systemError == ENOSPC || systemError == EDQUOT ? ProfileFault::NoSpace : ProfileFault::InputOutput;
        default: return ProfileFault::Other;
    }
}

bool makeProfileFile(const ProfileLocation& location, ProfileFault* fault) {
    if (location.isDefault) {
        const auto slash = location.file.find_last_of('/');
        if (slash != std::string::npos && !makeFolders(location.file.substr(0, slash))) {
            *fault = faultOfErrno(errno);
            return false;
        }
    }
    return fileExists(location.file) || createProfile(location.file, fault);
}

}  // namespace quelldex::platform
