#include "catalogue/register_font.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/font_reader.hpp"
#include "catalogue/name_cache.hpp"
#include "catalogue/registered_path.hpp"
#include "support/memory_shortage.hpp"

#include <cstring>

namespace quelldex::catalogue {

// A font must not vanish because the profile could not be written: a cache
// write's failure is not an answer the start-up acts on.
void CacheWriteBack::add(const char* key, CatalogueEntry* entry) noexcept {
    try {
        pending_.push_back({key, entry});
    } catch (...) {
        writeCachedRecord(key, entry->record);
        upperCaseNames(*entry);
    }
}

void CacheWriteBack::flush() noexcept {
    for (const Pending& pending : pending_) {
        writeCachedRecord(pending.key, pending.entry->record);
        upperCaseNames(*pending.entry);
    }
    pending_.clear();
}

void registerFont(const char* key, char* path, CatalogueEntry* staged, CacheWriteBack& writeBack) noexcept {
    mapMetricsToOutline(path);
    // A longer path cannot be stored whole in the record; cut short it would
    // name another file.
    if (std::strlen(path) >= kPathFieldSize) return;

    FontRecord unstaged;
    FontRecord& record = staged ? staged->record : unstaged;
    const bool cached = staged != nullptr || readCachedRecord(key, record);
    const bool reuse = cached && freshness(record, path) == Freshness::Fresh;
    // A font that cannot be read now is left out, and its record kept for
    // when it returns.
    FontReader& reader = theCatalogue().reader;
    if (!reuse && !(reader.start() && reader.buildFontRecord(record, path))) return;

    CatalogueEntry* entry = staged;
    if (!entry) {
        entry = allocateEntry();
        if (!entry) {
            // Left out of this catalogue, but read: the next start-up need not read it again.
            noteMemoryShortage();
            if (!reuse) writeCachedRecord(key, record);
            return;
        }
        entry->record = record;
    }
    linkEntry(entry);
    if (reuse)
        upperCaseNames(*entry);
    else
        writeBack.add(key, entry);
}

}  // namespace quelldex::catalogue
