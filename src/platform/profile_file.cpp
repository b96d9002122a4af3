#include "platform/profile_file.hpp"

#include "platform/profile_errors.hpp"
#include "platform/profile_table_form.hpp"
#include "platform/sqlite_calls.hpp"

#include <cerrno>
#include <csignal>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::platform {

namespace {

// Large pages: a start-up that rebuilds the cache writes each page it
// changes to the file and to its journal, and a warm start reads every
// page, so fewer, larger pages mean far fewer writes and reads
// (docs/performance.md has the figures).
constexpr const char* kPageSize = "PRAGMA page_size=65536";

// mkdir -p with user-only permissions, for the default location's folders.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || fileExists(folder)) return true;
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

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

namespace {

// Creates a new, empty profile at `path` without ever exposing a
// half-made file: the database is built beside it under a private name and
// linked into place only when complete. link() refuses to replace, so a
// profile that another process created meanwhile is kept, and so is any
// other file that appeared there. Sets *fault when it fails.
bool createProfile(const std::string& path, ProfileFault* fault) {
    if (!loadSqlite()) {
        *fault = ProfileFault::Other;
        return false;
    }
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
    int rc = sqlite().open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // The page size holds only before the first write.
        rc = sqlite().exec(db, kPageSize, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite().exec(db, kCreateTable, nullptr, nullptr, nullptr);
        built = rc == SQLITE_OK;
    }
    if (!built) *fault = faultOfResult(rc, db ? sqlite().system_errno(db) : 0);
    if (sqlite().close(db) != SQLITE_OK && built) {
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

}  // namespace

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
