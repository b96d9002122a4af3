// The font record: one registered font's path, the file status its names
// were read at, and its family and style names. The same 628 bytes are the
// value cached in the user profile and the body of a catalogue entry.
#pragma once

#include "platform/file_status.hpp"

#include <cstddef>

namespace quelldex::catalogue {

inline constexpr std::size_t kPathFieldSize = 260;   // 259 characters and NUL
inline constexpr std::size_t kNameFieldSize = 128;   // 127 characters and NUL

// Fixed little-endian layout; every field is bytes, so the struct has no
// padding and no alignment of its own.
struct FontRecord {
    char path[kPathFieldSize];                              // as opened
    unsigned char status[platform::kStatusBlockSize];       // see file_status.hpp
    char family[kNameFieldSize];                            // FreeType's case when cached, upper case in the catalogue
    char style[kNameFieldSize];
    // The persisted form has a 4-byte link here. Catalogue entries chain
    // through CatalogueEntry::next instead (a pointer does not fit on 64-bit
    // hosts); these bytes are carried through unchanged and never read.
    unsigned char link[4];
};

static_assert(sizeof(FontRecord) == 628);
static_assert(offsetof(FontRecord, path) == 0);
static_assert(offsetof(FontRecord, status) == 260);
static_assert(offsetof(FontRecord, status) + platform::kStatusSizeOffset == 308);
static_assert(offsetof(FontRecord, status) + platform::kStatusTimeOffset == 324);
static_assert(offsetof(FontRecord, family) == 368);
static_assert(offsetof(FontRecord, style) == 496);
static_assert(offsetof(FontRecord, link) == 624);

// A record's text fields may come from any process that can write the
// profile; this ends each one within its field, so nothing reads past it.
inline void terminateFields(FontRecord& record) noexcept {
    record.path[kPathFieldSize - 1] = '\0';
    record.family[kNameFieldSize - 1] = '\0';
    record.style[kNameFieldSize - 1] = '\0';
}

struct CatalogueEntry {
    FontRecord record;
    CatalogueEntry* next;   // null for the last entry
};

}  // namespace quelldex::catalogue
