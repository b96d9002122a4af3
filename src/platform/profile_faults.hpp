// How the profile file stands, why a call on it failed, and how long calls
// wait for other processes' locks before they fail. The profile store owns
// these: it classifies the file, records the faults and applies the waits.
// Tools read them to tell the user what stands in the way.
//
// This header includes nothing: the maintenance interface hands it to the
// tool as it is (src/maintenance/maintenance.hpp).
#pragma once

namespace quelldex::platform {

// How the profile file stands.
enum class ProfileState {
    Missing,   // no file yet: reads are empty, the first write creates it
    Ours,      // a profile database
    Foreign,   // a file that is not a profile database: never read or changed
    ForeignTable,  // a profile table of another form than ours (another
                   // tool's): read as far as its form allows, never written
    Unusable,  // cannot be read now (profileLastFault() says why): reads are
               // empty, writes fail, the file is never changed
};

// Why a call on the profile failed.
enum class ProfileFault {
    None,
    Locked,         // another process held a lock past the wait (see ProfileLockWaits)
    NoPermission,   // the file, its folder, or a journal or log we may not use
    Damaged,        // SQLite found the database corrupt
    NoSpace,        // the file system is full
    DanglingLink,   // the profile's path is a symbolic link to nothing
    NoSuchFolder,   // the folder the profile is in, or is to be made in, does not exist
    NotAFolder,     // a part of the profile's path is a file, not a folder
    NamesAFolder,   // the profile's path ends in a slash: a folder's name, not a file's
    NameTooLong,    // the profile's path, or a part of it, is longer than the system allows
    NotAProfile,    // a file that is not a profile database
    ForeignForm,    // a profile table of another form than ours: never written
    InputOutput,    // the system reported an I/O error
    NoMemory,
    Other,
};

// The fault of the last call of this process that failed on the profile
// (reading, writing, or opening it); None when none has. A call that
// succeeds leaves it as it was.
ProfileFault profileLastFault() noexcept;

// Whether any call of this process has met a damaged database: a start-up
// serves what it could still read of one without a word, and a tool can
// tell the user afterwards.
bool profileDamageMet() noexcept;

// How long the calls on the profile wait, in all, for other processes'
// locks: those of one session together, or one call made outside a
// session. Past the reading wait a read fails (a start-up then serves what
// it could read: nothing, when the profile could not be opened); past the
// writing wait a write fails, and in a session the whole batch is rolled
// back.
struct ProfileLockWaits {
    int readingMs;
    int writingMs;
};
// A session's, which is what a start-up uses: a start-up must not hang on
// another process, and its cache writes are only an optimisation.
inline constexpr ProfileLockWaits kStartUpLockWaits{2000, 250};
// One call outside a session: a tool's write, which the user asked for.
inline constexpr ProfileLockWaits kSingleCallLockWaits{5000, 5000};

// From the next session or call on, every one of this process waits so
// long, sessions too (a tool whose sessions write what the user asked for).
void profileSetLockWaits(ProfileLockWaits waits) noexcept;
// What a session (or a single call) opened now would wait: the defaults
// above until profileSetLockWaits().
ProfileLockWaits profileLockWaits(bool session) noexcept;

}  // namespace quelldex::platform
