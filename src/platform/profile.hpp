// The user profile: a store of (application, key) -> value entries shared by
// every process of the user. The catalogue reads the font registrations and
// keeps its name cache here. Every call names the profile by handle; only
// the user profile exists.
//
// Failures are answers, never exceptions: a missing profile reads as empty,
// a profile that is not ours (or cannot be written) makes writes fail.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quelldex::platform {

using ProfileHandle = long;
inline constexpr ProfileHandle HINI_USERPROFILE = -1;

// Fills `buffer` with the key names of `app` in the order they were first
// written, each ended by NUL, the list ended by one more NUL (an empty
// name). The list is cut at `size` bytes, so the last name may lack its NUL
// when the keys do not fit. An application without keys leaves buffer[0]
// NUL. Returns the number of bytes written.
std::size_t profileQueryKeys(ProfileHandle profile, const char* app, char* buffer,
                             std::size_t size);

// Copies the text of `key` into `buffer`, cut to size-1 bytes and
// NUL-terminated; copies `fallback` likewise when the key has no value.
// Returns the number of bytes written, NUL included (0 when size is 0).
std::size_t profileQueryString(ProfileHandle profile, const char* app, const char* key,
                               const char* fallback, char* buffer, std::size_t size);

// Reads the data of `key`: copies at most *length bytes into `buffer` and
// sets *length to the size stored. False when the key has no value or the
// profile cannot be read; *length is then 0.
bool profileQueryData(ProfileHandle profile, const char* app, const char* key, void* buffer,
                      std::size_t* length);

// Creates or replaces the value of `key`. A replaced key keeps its place in
// the enumeration order. True on success. Inside a ProfileSession the write
// joins the session's batch and is committed when the session ends.
bool profileWriteData(ProfileHandle profile, const char* app, const char* key, const void* data,
                      std::size_t length);

// Stores a text value: its bytes without the terminating NUL.
bool profileWriteString(ProfileHandle profile, const char* app, const char* key,
                        const char* text);

// Removes `key`. True when it existed and was removed.
bool profileDeleteKey(ProfileHandle profile, const char* app, const char* key);

// Removes every key of `app`. True on success (an empty application too).
bool profileDeleteApp(ProfileHandle profile, const char* app);

// Removes every key of `app` that `keyedBy` does not hold, in one
// transaction, and counts them in *removed. True on success (nothing to
// remove too).
bool profileDeleteKeysNotIn(ProfileHandle profile, const char* app, const char* keyedBy,
                            std::size_t* removed);

// Keeps one connection to the user profile open for every call made while
// the session lives, with its statements prepared once, and batches its
// writes into one transaction committed at the end: a start-up pays for the
// store once, not once per font. Inside a session, the values of an
// application are read in one query when it is first read, and later reads
// are answered from that copy (bounded, freed when the session ends), which
// the session's own writes keep current; changes that other processes make
// meanwhile are seen by the next session. The batch is all or nothing: the
// first of its writes that fails (a lock held past the wait, a full disk,
// an I/O error) rolls back what the batch wrote, and its later writes fail
// at once. Sessions nest; the outermost one owns the connection. Not for
// use by two threads at once.
class ProfileSession {
public:
    ProfileSession() noexcept;
    ~ProfileSession();
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;
};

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
    ~ProfileWriteTransaction();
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

// Receives one value that the session hands over: the key's bytes and the
// value's, both valid during the call only.
using ValueTaker = void (*)(void* context, const char* key, std::size_t keyLength, const void* data,
                            std::size_t length) noexcept;

// For a reader that keeps every value of `app` in storage of its own, so
// that each is copied once: inside a session and before its first read, the
// session's one pass over the profile hands each value of `app` under a text
// key to `take`, in enumeration order, rather than keeping it in the
// session's copy; reads of those values in the session are answered from the
// profile itself. Nothing is handed over outside a session, after its first
// read, or when the session cannot copy the profile (too large, memory
// short); when the copy fails part way, what was handed over came from the
// profile all the same. In a large profile only the values whose key
// `keyedBy` also holds are handed over (the name cache's records of the
// registered fonts), in no set order: the pass costs what those are, not
// what `app` holds besides. `app` and `keyedBy` must outlive the session.
void profileHandOverValues(const char* app, const char* keyedBy, ValueTaker take, void* context) noexcept;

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
// sessions.
std::string profilePath();

// Every key name of `app`, in enumeration order, with no limit on their
// number or length (unlike profileQueryKeys, whose callers read into a
// fixed list). False when the profile cannot be read or memory runs out;
// `keys` is then empty. A missing profile or application gives true and no
// keys.
bool profileListKeys(ProfileHandle profile, const char* app, std::vector<std::string>& keys) noexcept;

}  // namespace quelldex::platform
