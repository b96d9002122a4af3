/*
 * Reduces errno values and SQLite result codes to the few faults the store reports, the SQLite
 * mapping handing some failed opens on to the errno one.
 */
#include "platform/profile_errors.hpp"

#include <sqlite3.h>

#include <cerrno>

namespace quelldex::platform {

ProfileFault faultOfErrno(int error) noexcept {
    switch (error) {
        case EACCES: case EPERM: case EROFS: return ProfileFault::NoPermission;
        case ENOSPC: case EDQUOT: case EFBIG: return ProfileFault::NoSpace;
        case ENOMEM: return ProfileFault::NoMemory;
        case ELOOP: return ProfileFault::DanglingLink;
        // Creating a file gives ENOENT when a folder on its path is missing.
        case ENOENT: return ProfileFault::NoSuchFolder;
        case ENOTDIR: return ProfileFault::NotAFolder;
        case ENAMETOOLONG: return ProfileFault::NameTooLong;
        default: return ProfileFault::InputOutput;
    }
}

ProfileFault faultOfResult(int rc, int systemError) noexcept {
    // The low byte is the primary code, so SQLITE_BUSY_SNAPSHOT (517) is handled as SQLITE_BUSY
    // (5).
    switch (rc & 0xff) {
        case SQLITE_BUSY: case SQLITE_LOCKED: return ProfileFault::Locked;
        case SQLITE_PERM: case SQLITE_AUTH: case SQLITE_READONLY: return ProfileFault::NoPermission;
        case SQLITE_CANTOPEN:
            // Zero means no system error was recorded; faultOfErrno(0) would answer InputOutput
            // instead.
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
            // Unlike a failed open, other system errors stay InputOutput here: ENOENT does not
            // become NoSuchFolder.
            return systemError == ENOSPC || systemError == EDQUOT ? ProfileFault::NoSpace : ProfileFault::InputOutput;
        // SQLITE_OK would land here too, so the result is meaningful only for a failed call.
        default: return ProfileFault::Other;
    }
}

}  // namespace quelldex::platform
