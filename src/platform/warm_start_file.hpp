// The warm-start file: what the last start-up that read the profile served,
// beside the profile (its path and "-warm-start"), stamped with the state of
// the profile it read. A start-up that finds the profile in that same state
// serves from this file without opening the database: no SQLite connection,
// schema or rows, a few reads in all.
//
// The stamp is taken under the read lock of the pass that copied the
// profile, at its first row, so that nothing the start-up served was read in
// an older state; a session that wrote has no stamp. A state counts as the
// same only when the profile is the same file (device and inode), untouched
// since (size, modification and change times: every change of the file sets
// its change time to the clock's, which no program can set back), with the
// same database header (SQLite counts every commit in it), no journal or log
// beside it (a transaction under way, or one to be rolled back), and in
// rollback-journal mode (in WAL mode commits go to the log, and the header
// says nothing of them). Anything else sends the start-up to the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quelldex::platform {

inline constexpr std::size_t kDatabaseHeaderSize = 100;

struct ProfileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
    unsigned char header[kDatabaseHeaderSize] = {};
    bool operator==(const ProfileStamp&) const = default;
};

// The stamp of the profile `file` with the database header `header` as read
// from it: false when the file has no status, is not a regular file, or the
// header is not one of a database in rollback-journal mode.
bool stampOf(const std::string& file, const unsigned char header[kDatabaseHeaderSize], ProfileStamp* stamp) noexcept;

// Whether the file of `stamp` last changed long enough ago to be told from a
// later change by its times. File times advance in the clock's ticks (a few
// milliseconds), so a change within the tick of the last one could keep
// every time as it was: a state is stamped only once the file has been still
// for longer than any tick.
bool stampSettled(const ProfileStamp& stamp) noexcept;

// The stamp of the profile session's copy (profile.hpp): the state of the
// profile when the copy's first row was read, under that read's lock. What
// the session read after it is of that state or a later one, and a later one
// never matches the stamp again. False outside a session, or when the
// session wrote, or no copy was made (a fault), or the state could not be
// stamped.
bool profileSessionStamp(ProfileStamp* stamp) noexcept;

// What the warm-start file holds, when it was written at the profile's
// current state.
struct WarmStart {
    std::unique_ptr<unsigned char[]> bytes;
    const unsigned char* payload = nullptr;
    std::size_t size = 0;
};

// Reads the warm-start file beside the profile. False, `start` empty, when
// there is none, it is damaged, or the profile is not in the state it was
// written at (or that state cannot be told: a journal beside it, ...).
bool readWarmStart(WarmStart* start) noexcept;

// Replaces the warm-start file beside the profile with `payload`, stamped
// `stamp`: written under a private name and renamed into place, so that a
// reader finds the old file or the new one, whole. False when it cannot be
// written (the folder is not ours to write, the disk is full, ...); nothing
// is left behind then.
bool writeWarmStart(const ProfileStamp& stamp, const void* payload, std::size_t size) noexcept;

}  // namespace quelldex::platform
