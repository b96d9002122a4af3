// The name cache: one FontRecord per registration key, in an application of
// the user profile beside the registrations, so that a start-up opens only
// the font files that changed. This file owns the cache's rules: where it
// lives, what a cached value must be to count as a record, and when a record
// still describes its font. The start-up and the tool's commands all go
// through it.
#pragma once

#include "catalogue/font_record.hpp"

#include <cstddef>

namespace quelldex::catalogue {

// The profile application that holds the records, keyed like the
// registrations.
inline constexpr const char* kCacheApp = "PM_Fonts_FontConfig_Cache_v1.0";

// Only a value of the record's length is a record.
inline bool isCachedRecord(std::size_t length) noexcept { return length == sizeof(FontRecord); }

// A cached value as a record, its text fields ended within their bounds,
// whatever process wrote it. False, `record` untouched, for a value that is
// not a record.
bool decodeCachedRecord(const void* value, std::size_t length, FontRecord& record) noexcept;

// Reads the value cached under `key` into `record`, zeroed first. True when
// it is a whole record. Otherwise `record` holds what part of a value fitted
// (a value of another length, or nothing), its text fields ended within
// bounds all the same: what a rebuild keeps of a name the face lacks.
bool readCachedRecord(const char* key, FontRecord& record) noexcept;

// Stores `record` under `key`; false when the profile could not be written.
bool writeCachedRecord(const char* key, const FontRecord& record) noexcept;

enum class Freshness {
    Fresh,     // the next start-up reuses the record
    Stale,     // the file changed, or the registration opens another one: it is read again
    Missing,   // the record's file has no status (gone, or out of reach)
};

// Whether `record` still describes its font: the file it names must have
// the size and modification time it had when it was read, and, when
// `opened` is given, be the file that the registration under the same key
// opens now (registered_path.hpp). With `opened` null the record is judged by
// its own file alone.
Freshness freshness(const FontRecord& record, const char* opened) noexcept;

}  // namespace quelldex::catalogue
