// Bringing one registered font into the catalogue, through the name cache
// in the user profile.
#pragma once

#include "catalogue/font_record.hpp"

namespace quelldex::catalogue {

// The profile application that caches one FontRecord per registration key.
inline constexpr const char* kCacheApp = "PM_Fonts_FontConfig_Cache_v1.0";

// Brings the font registered under `key` at `path` into the catalogue, or
// leaves the catalogue as it was when the font cannot be used. A path ending
// in ".OFM" (any case) names a metrics file; its outline file beside it,
// ".PFB", is used instead: `path` is changed in place. The cached record is
// reused while it names the same path and the file's size and modification
// time are unchanged; otherwise the record is rebuilt from the font file and
// written back. `staged`, when not null, is an unlinked entry from
// allocateEntry() holding the cached record of `key` (see
// staged_records.hpp): the record is then not read from the profile, and the
// font enters the catalogue in that entry. Needs a live FreeType instance.
void registerFont(const char* key, char* path, CatalogueEntry* staged) noexcept;

// Fills `record` from face 0 of the font file at `path` and writes it to the
// cache under `key`. True when the record was filled from the file, even if
// the cache write failed: a font must not vanish because the profile could
// not be written. A name the face lacks keeps the text `record` held.
bool buildFontRecord(FontRecord& record, const char* key, const char* path) noexcept;

// True when the cached record's status still describes `status`.
bool statusUnchanged(const FontRecord& record,
                     const unsigned char status[platform::kStatusBlockSize]) noexcept;

}  // namespace quelldex::catalogue
