// The profile calls that only the tools make, beyond the catalogue's seam
// (profile.hpp): deleting, a whole command's write transaction, why a call
// failed, how the file stands, how long calls wait for other processes, and
// where the profile lives. Failures are answers here too.
#pragma once

#include "platform/profile.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace quelldex::platform {

// Stores a text value: its bytes without the terminating NUL.
bool profileWriteString(ProfileHandle profile, const char* app, const char* key,
                        const char* text) noexcept;

// Removes `key`. True when it existed and was removed.
bool profileDeleteKey(ProfileHandle profile, const char* app, const char* key) noexcept;

// Removes every key of `app`. True on success (an empty application too).
bool profileDeleteApp(ProfileHandle profile, const char* app) noexcept;

// Removes every key of `app` that `keyedBy` does not hold, in one
// transaction, and counts them in *removed. True on success (nothing to
// remove too).
bool profileDeleteKeysNotIn(ProfileHandle profile, const char* app, const char* keyedBy,
                            std::size_t* removed) noexcept;


// One write transaction for a whole command of a tool. The write lock is
// taken as it begins (the profile is created first when it is missing), so
// what the command reads cannot change before its writes are committed: two
// tools cannot both see a key free and both take it. Every profile call made
// while it lives joins it, as in a session. Nothing reaches the profile
// until commit(); destroyed without one (an error, an exception), it rolls
// back, and so does SQLite when the process dies first. Not inside a
// ProfileSession, and not nested.
class ProfileWriteTransaction {
public:
    ProfileWriteTransaction() noexcept;
    ~ProfileWriteTransaction() noexcept;
    ProfileWriteTransaction(const ProfileWriteTransaction&) = delete;
    ProfileWriteTransaction& operator=(const ProfileWriteTransaction&) = delete;

    // False when the profile could not be created, opened for writing or
    // locked: nothing can be written then.
    bool begun() const noexcept { return begun_; }
    // Commits every write; false when the commit failed (and rolled back).
    bool commit() noexcept;

private:
    bool owns_ = false;   // this transaction made the store every call goes to
    bool begun_ = false;
    bool done_ = false;
};


// Why a call on the profile failed, for tools that must tell the user.
enum class ProfileFault {
    None,
    Locked,         // another process held a lock past the wait (see ProfileLockWaits)
    NoPermission,   // the file, its folder, or a journal or log we may not use
    Damaged,        // SQLite found the database corrupt
    NoSpace,        // the file system is full
    DanglingLink,   // the profile's path is a symbolic link to nothing
    NotAProfile,    // a file that is not a profile database
    InputOutput,    // the system reported an I/O error
    NoMemory,
    Other,
};
// The fault of the last call of this process that failed on the profile
// (reading, writing, or opening it); None when none has. A call that
// succeeds leaves it as it was.
ProfileFault profileLastFault() noexcept;

// How the profile file stands, for tools that must refuse a foreign file.
enum class ProfileState {
    Missing,   // no file yet: reads are empty, the first write creates it
    Ours,      // a profile database
    Foreign,   // a file that is not a profile database: never changed
    Unusable,  // cannot be read now (profileLastFault() says why): reads are
               // empty, writes fail, the file is never changed
};
ProfileState profileState() noexcept;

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
// Back to the two defaults above.
void profileResetLockWaits() noexcept;
// What a session (or a single call) opened now would wait.
ProfileLockWaits profileLockWaits(bool session) noexcept;

// The file the user profile lives in: $QUELLDEX_PROFILE, else
// $XDG_CONFIG_HOME/quelldex/profile.sqlite, else ~/.config/quelldex/profile.sqlite.
// Empty when no location can be formed (no HOME either). Read afresh on
// every call, so a process may point itself at another profile between
// sessions. The one call here that may throw: std::bad_alloc.
std::string profilePath();

// Every key name of `app`, in enumeration order, with no limit on their
// number or length (unlike profileQueryKeys, whose callers read into a
// fixed list). False when the profile cannot be read or memory runs out;
// `keys` is then empty. A missing profile or application gives true and no
// keys.
bool profileListKeys(ProfileHandle profile, const char* app, std::vector<std::string>& keys) noexcept;

}  // namespace quelldex::platform
