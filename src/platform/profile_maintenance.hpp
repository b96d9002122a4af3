// The profile calls that only the tools make, beyond the catalogue's seam
// (profile.hpp): deleting, a whole command's write transaction, how the file
// stands, and where the profile lives. Why a call failed, and how long calls
// wait for other processes, are the store's (profile_faults.hpp). Failures
// are answers here too.
#pragma once

// Its neighbours by their own names: the maintenance interface hands this
// header to the tool, which compiles without src/ on its include path.
#include "profile.hpp"
#include "profile_faults.hpp"

#include <cstddef>
#include <optional>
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

// Every key name of `app`, in enumeration order, with no limit on their
// number or length (unlike profileQueryKeys, whose callers read into a
// fixed list). False when the profile cannot be read or memory runs out;
// `keys` is then empty. A missing profile or application gives true and no
// keys.
bool profileListKeys(ProfileHandle profile, const char* app, std::vector<std::string>& keys) noexcept;

// A key as the profile stores it: its bytes, and whether they are stored
// as text, the form in which every other call here names keys. Other tools
// may store a key as data (a BLOB), which no text key names: the library
// lists it with the others, yet cannot look it up.
struct StoredKey {
    std::string name;
    bool text = true;
};

// Every key of `app` as stored, in enumeration order; as profileListKeys.
bool profileListStoredKeys(ProfileHandle profile, const char* app, std::vector<StoredKey>& keys) noexcept;

// The value of a stored key, in its own form: `value` is empty when the key
// has none. False when the profile cannot be read or memory runs out.
bool profileReadStoredValue(ProfileHandle profile, const char* app, const StoredKey& key,
                            std::optional<std::string>& value) noexcept;

// Removes a stored key, in its own form. True when it existed and was
// removed.
bool profileDeleteStoredKey(ProfileHandle profile, const char* app, const StoredKey& key) noexcept;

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

// How the profile file stands now, for tools that must refuse a foreign
// file.
ProfileState profileState() noexcept;

// Whether the profile is damaged: SQLite's quick check of every page finds
// a fault, or a call of this process has met one (profileDamageMet). A
// missing profile, and one that cannot be opened, are not: their state says
// why. Reads every page, so a tool asks once per command.
bool profileDamaged() noexcept;

// How the profile's table differs from the library's own, in words ("the
// column 'key' compares with collation NOCASE"), when it is another tool's
// (ProfileState::ForeignTable); empty otherwise. May throw std::bad_alloc.
std::string profileFormDifference();

// The file the user profile lives in, by the rule of
// profile_location/profile_location.hpp: $QUELLDEX_PROFILE, else
// $XDG_CONFIG_HOME/quelldex/profile.sqlite, else ~/.config/quelldex/profile.sqlite.
// Empty when no location can be formed (no HOME either). Read afresh on
// every call, so a process may point itself at another profile between
// sessions. The one call here that may throw: std::bad_alloc.
std::string profilePath();

}  // namespace quelldex::platform
