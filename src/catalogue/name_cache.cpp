/*
 * Copies font records to and from the user profile as raw bytes, and compares a record with its
 * file's present status. Both ways of reading end the text fields before the caller sees them.
 */
#include "catalogue/name_cache.hpp"

#include "platform/file_status.hpp"
#include "platform/profile.hpp"

#include <cstring>

namespace quelldex::catalogue {

bool decodeCachedRecord(const void* value, std::size_t length, FontRecord& record) noexcept {
    // Tested before the copy, which takes a full 628 bytes: a value of 627 would be read past its
    // end.
    if (!isCachedRecord(length)) return false;
    std::memcpy(&record, value, sizeof record);
    terminateFields(record);
    return true;
}

bool readCachedRecord(const char* key, FontRecord& record) noexcept {
    std::memset(&record, 0, sizeof record);
    std::size_t length = sizeof record;
    const bool whole = platform::profileQueryData(platform::HINI_USERPROFILE, kCacheApp, key, &record, &length) &&
                       isCachedRecord(length);
    terminateFields(record);
    return whole;
}

bool writeCachedRecord(const char* key, const FontRecord& record) noexcept {
    return platform::profileWriteData(platform::HINI_USERPROFILE, kCacheApp, key, &record, sizeof record);
}

Freshness freshness(const FontRecord& record, const char* opened) noexcept {
    unsigned char status[platform::kStatusBlockSize];
    // The record's own path is looked up, not the opened one: if that file is gone the answer is
    // Missing, even when the registration now opens another that exists.
    switch (platform::queryFileStatus(record.path, status)) {
        case platform::FileKind::Unreadable: return Freshness::Missing;
        case platform::FileKind::Other: return Freshness::Stale;
        case platform::FileKind::Regular: break;
    }
    // Only time and size count; a difference elsewhere in the status block does not make a record
    // stale.
    const bool unchanged = platform::statusTime(record.status) == platform::statusTime(status) &&
                           platform::statusSize(record.status) == platform::statusSize(status);
    if (!unchanged || (opened && std::strcmp(record.path, opened) != 0)) return Freshness::Stale;
    return Freshness::Fresh;
}

}  // namespace quelldex::catalogue
