// Opening the profile and classifying its file: ours, missing, foreign or
// unusable, and why; and making it when a write needs it.
#include "platform/profile_store.hpp"

#include "platform/sqlite_calls.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace quelldex::platform {

namespace {

// A store's connection is only ever used by one thread at a time (the
// library makes no provision for concurrent calls), so SQLite need not lock
// it on every call: a start-up makes thousands of them.
constexpr int kConnectionFlags = SQLITE_OPEN_NOMUTEX;

// Reading passes over each page once: a small page cache reuses its
// buffers rather than taking fresh memory for every page read (in KiB,
// negative as the pragma takes it).
constexpr const char* kReadingCacheSize = "PRAGMA cache_size=-256";

}  // namespace

ProfileStore::ProfileStore(ProfileLockWaits waits) noexcept : waits_(waits) {
    try {
        location_ = profileLocation();
    } catch (...) {
        // Without its location the profile reads as empty: that is an
        // answer memory cut short, not an empty profile.
        location_ = {};
        setFault(ProfileFault::NoMemory);
    }
    openExisting();
}

ProfileStore::~ProfileStore() {
    endBatch();
    close();
}

void ProfileStore::openExisting() noexcept {
    state_ = ProfileState::Missing;
    difference_.clear();
    writeSettingsApplied_ = false;
    if (location_.file.empty()) return;
    // A path that ends in a slash names a folder; the profile is a file.
    if (location_.file.back() == '/') {
        state_ = ProfileState::Unusable;
        setFault(ProfileFault::NamesAFolder);
        return;
    }
    struct stat status;
    bool found = ::stat(location_.file.c_str(), &status) == 0;
    int error = errno;
    const bool dangling = !found && error == ENOENT && danglingLink(location_.file);
    // Another process may have made the profile since the first look (a
    // command's first write creates it): what is neither there nor a link
    // to nothing is looked at once more before it counts as missing.
    if (!found && error == ENOENT && !dangling) {
        found = ::stat(location_.file.c_str(), &status) == 0;
        error = errno;
    }
    if (!found) {
        // No file is an empty profile; a link to nothing, a folder we may
        // not look into, or a path through a file is a fault to report
        // rather than a profile to create.
        if (dangling) {
            state_ = ProfileState::Unusable;
            setFault(ProfileFault::DanglingLink);
        } else if (error != ENOENT) {
            state_ = ProfileState::Unusable;
            setFault(faultOfErrno(error));
        }
        return;
    }
    // A folder, FIFO or device is no profile, and opening a FIFO would block.
    if (!S_ISREG(status.st_mode)) {
        state_ = ProfileState::Foreign;
        setFault(ProfileFault::NotAProfile);
        return;
    }
    if (!loadSqlite()) {
        state_ = ProfileState::Unusable;
        setFault(ProfileFault::Other);
        return;
    }
    // Never SQLITE_OPEN_CREATE: reading creates nothing. A read-only file
    // opens read-only and is read as usual, through its journal or log
    // when SQLite can use them without writing.
    int rc = sqlite().open_v2(location_.file.c_str(), &db_, SQLITE_OPEN_READWRITE | kConnectionFlags, nullptr);
    int systemError = db_ ? sqlite().system_errno(db_) : 0;
    if (rc == SQLITE_OK) {
        sqlite().busy_handler(db_, waitForLock, this);
        ProfileTable table = checkProfileTable(db_);
        rc = table.rc;
        difference_ = std::move(table.difference);
        systemError = sqlite().system_errno(db_);
        const int primary = rc & 0xff;
        if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) {
            // A journal that must be rolled back, or a log whose index
            // cannot be made, and no right to write: reading the file as it
            // stands would serve a torn or stale profile. Only with neither
            // file beside it is the file itself the whole profile (a WAL
            // profile in a read-only folder, its log folded in).
            close();
            rc = SQLITE_CANTOPEN;
            systemError = EACCES;
            if (!entryExists(location_.file + "-journal") && !entryExists(location_.file + "-wal")) {
                try {
                    const std::string uri = fileUri(location_.file, "immutable=1");
                    rc = sqlite().open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kConnectionFlags,
                                         nullptr);
                    if (rc == SQLITE_OK) {
                        ProfileTable table = checkProfileTable(db_);
                        rc = table.rc;
                        difference_ = std::move(table.difference);
                    }
                    if (db_) systemError = sqlite().system_errno(db_);
                } catch (...) {
                    rc = SQLITE_NOMEM;
                }
            }
        }
    }
    if (rc != SQLITE_ROW) {
        close();
        const ProfileFault fault = rc == SQLITE_DONE ? ProfileFault::NotAProfile : faultOfResult(rc, systemError);
        state_ = fault == ProfileFault::NotAProfile ? ProfileState::Foreign : ProfileState::Unusable;
        setFault(fault);
        return;
    }
    state_ = difference_.empty() ? ProfileState::Ours : ProfileState::ForeignTable;
    sqlite().exec(db_, kReadingCacheSize, nullptr, nullptr, nullptr);
}

void ProfileStore::close() noexcept {
    if (!db_) return;  // and no statement either
    for (sqlite3_stmt** statement : {&selectKeys_, &selectValue_, &upsertValue_, &deleteValue_, &deleteAllValues_,
                                     &selectAll_, &selectHandedOver_, &deleteUnmatched_, &selectInOrder_, &countOwned_,
                                     &selectKeysAfter_}) {
        sqlite().finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite().close(db_);
    db_ = nullptr;
}

bool ProfileStore::refuseWrite() noexcept {
    switch (state_) {
        case ProfileState::Ours: return false;
        case ProfileState::Missing: return location_.file.empty();
        case ProfileState::Foreign: setFaultKeepingAnswers(ProfileFault::NotAProfile); break;
        case ProfileState::ForeignTable: setFaultKeepingAnswers(ProfileFault::ForeignForm); break;
        case ProfileState::Unusable: setFaultKeepingAnswers(fault_); break;  // why it could not be opened
    }
    return true;
}

bool ProfileStore::ensureWritable() noexcept {
    if (state_ == ProfileState::Ours) return true;
    // A foreign or unusable file is never written.
    if (refuseWrite()) return false;
    ProfileFault fault = ProfileFault::Other;
    try {
        if (!makeProfileFile(location_, &fault)) {
            setFaultKeepingAnswers(fault);
            return false;
        }
    } catch (...) {
        setFaultKeepingAnswers(ProfileFault::NoMemory);
        return false;
    }
    openExisting();
    return state_ == ProfileState::Ours;
}

}  // namespace quelldex::platform
