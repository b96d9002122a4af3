// The user profile: a store of (application, key) -> value entries shared by
// every process of the user. The catalogue reads the font registrations and
// keeps its name cache here. Every call names the profile by handle; only
// the user profile exists.
//
// This is the platform's seam: the calls the catalogue makes, and all that a
// port to another profile service has to provide. The tools' further calls
// (deleting, a command's write transaction, how the file stands, where the
// profile lives) are in profile_maintenance.hpp; why a call failed, and how
// long calls wait for other processes, in profile_faults.hpp.
//
// Failures are answers, never exceptions: a missing profile reads as empty,
// a profile that is not ours (or cannot be written) makes writes fail.
#pragma once

#include <cstddef>
#include <string_view>

namespace quelldex::platform {

using ProfileHandle = long;
inline constexpr ProfileHandle HINI_USERPROFILE = -1;

// Fills `buffer` with the key names of `app` in the order they were first
// written, each ended by NUL, the list ended by one more NUL (an empty
// name). The list is cut at `size` bytes, so the last name may lack its NUL
// when the keys do not fit. An application without keys leaves buffer[0]
// NUL. Returns the number of bytes written.
// The room a key name takes in that list: its bytes and its NUL. A name
// that cannot be told apart from the list's separators (empty, or holding
// a NUL) is not listed at all, and takes none.
inline std::size_t keyListRoom(std::string_view name) noexcept {
    return name.empty() || name.find('\0') != std::string_view::npos ? 0 : name.size() + 1;
}

std::size_t profileQueryKeys(ProfileHandle profile, const char* app, char* buffer,
                             std::size_t size) noexcept;

// Copies the text of `key` into `buffer`, cut to size-1 bytes and
// NUL-terminated; copies `fallback` likewise when the key has no value.
// Returns the number of bytes written, NUL included (0 when size is 0).
std::size_t profileQueryString(ProfileHandle profile, const char* app, const char* key,
                               const char* fallback, char* buffer, std::size_t size) noexcept;

// Reads the data of `key`: copies at most *length bytes into `buffer` and
// sets *length to the size stored. False when the key has no value or the
// profile cannot be read; *length is then 0.
bool profileQueryData(ProfileHandle profile, const char* app, const char* key, void* buffer,
                      std::size_t* length) noexcept;

// Creates or replaces the value of `key`. A replaced key keeps its place in
// the enumeration order. True on success. Inside a ProfileSession the write
// joins the session's batch and is committed when the session ends.
bool profileWriteData(ProfileHandle profile, const char* app, const char* key, const void* data,
                      std::size_t length) noexcept;

// Keeps one connection to the user profile open for every call made while
// the session lives, with its statements prepared once, and batches its
// writes into one transaction committed at the end: a start-up pays for the
// store once, not once per font. Inside a session, the first read copies
// the profile in one pass: the whole of a small profile, and of a large one
// only the registrations and the records they name (see
// profileHandOverValues); later reads are answered from that copy where it
// holds them (bounded, freed when the session ends), which the session's own
// writes keep current, and from the profile otherwise; changes that other
// processes make meanwhile are seen by the next session. The batch is all or nothing: the
// first of its writes that fails (a lock held past the wait, a full disk,
// an I/O error) rolls back what the batch wrote, and its later writes fail
// at once. Sessions nest; the outermost one owns the connection. Not for
// use by two threads at once.
class ProfileSession {
public:
    ProfileSession() noexcept;
    ~ProfileSession() noexcept;
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;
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
// registered fonts), in no set order, a value at most once; and of those,
// with a `keyListSize`, only the ones under the keys that a key list of that
// size holds (profileQueryKeys of `keyedBy`, which the reader then makes):
// the pass costs what the fonts served are, not what `app` or `keyedBy`
// hold besides. That bound holds where the profile's rows are mostly
// `keyedBy`'s and `app`'s, as the tools write them; in one whose rows are
// mostly others', the values under every key of `keyedBy` are handed over. Reads of the rest are answered as ever. `app` and `keyedBy`
// must outlive the session.
void profileHandOverValues(const char* app, const char* keyedBy, std::size_t keyListSize, ValueTaker take,
                           void* context) noexcept;

}  // namespace quelldex::platform
