// Bringing one registered font into the catalogue, through the name cache
// in the user profile (name_cache.hpp).
#pragma once

#include "catalogue/font_record.hpp"

#include <vector>

namespace quelldex::catalogue {

// Rebuilt records waiting to be written to the name cache. A start-up
// writes them after every font was read, so that reading fonts and writing
// the profile each run without the other evicting its memory from the
// processor's caches. The entries wait in the catalogue with the names as
// FreeType gave them, which the cache stores, and are upper-cased once
// written.
class CacheWriteBack {
public:
    CacheWriteBack() = default;
    CacheWriteBack(const CacheWriteBack&) = delete;
    CacheWriteBack& operator=(const CacheWriteBack&) = delete;
    ~CacheWriteBack() { flush(); }

    // Keeps `entry`, linked and not yet upper-cased, for writing under `key`,
    // which must live until flush(). When it cannot be kept, it is written
    // now.
    void add(const char* key, CatalogueEntry* entry) noexcept;
    // Writes every record kept and upper-cases its entry's names. A record
    // that cannot be written stays served all the same.
    void flush() noexcept;

private:
    struct Pending {
        const char* key;
        CatalogueEntry* entry;
    };
    std::vector<Pending> pending_;
};

// Brings the font registered under `key` at `path` into the catalogue, or
// leaves the catalogue as it was when the font cannot be used. A path ending
// in ".OFM" (any case) names a metrics file; its outline file beside it,
// ".PFB", is used instead: `path` is changed in place. The cached record is
// reused while it is fresh (name_cache.hpp); otherwise the record is rebuilt
// from the font file and handed to `writeBack`. `staged`, when not null, is an unlinked entry from
// allocateEntry() holding the cached record of `key` (see
// staged_records.hpp): the record is then not read from the profile, and the
// font enters the catalogue in that entry. Starts the catalogue's font reader
// when the font must be read; a reader that cannot start leaves the font out.
void registerFont(const char* key, char* path, CatalogueEntry* staged, CacheWriteBack& writeBack) noexcept;

}  // namespace quelldex::catalogue
