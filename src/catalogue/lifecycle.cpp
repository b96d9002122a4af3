// Starting the catalogue: scanning the registered fonts; and stopping it.
#include "catalogue/lifecycle.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/family_index.hpp"
#include "catalogue/name_cache.hpp"
#include "catalogue/register_font.hpp"
#include "catalogue/registered_path.hpp"
#include "catalogue/registrations.hpp"
#include "catalogue/staged_records.hpp"
#include "catalogue/warm_start.hpp"
#include "platform/profile.hpp"
#include "support/memory_shortage.hpp"

#include <cstring>

namespace quelldex::catalogue {

namespace {

// True when the value of `key` is longer than the value buffer holds: cut
// there, it would name another file.
bool valueWasCut(const char* key) noexcept {
    char probe[kRegisteredValueSize];
    std::size_t length = sizeof probe;
    if (!platform::profileQueryData(platform::HINI_USERPROFILE, kFontsApp, key, probe, &length))
        return false;
    return registeredValueIsCut(probe, length);
}

std::size_t catalogueSize() noexcept {
    std::size_t size = 0;
    for (const CatalogueEntry* entry = catalogueHead(); entry; entry = entry->next) ++size;
    return size;
}

// Reads every "PM_Fonts" registration and registers its font, in the order
// the profile lists the keys. Only the keys whose names fit the fixed key
// list are seen. True, with the state of the profile it read in `stamp`,
// when it served every registration it listed from a fresh record, and so
// wrote nothing: what it served may then be kept for the next start-up
// (warm_start.hpp).
bool scanRegisteredFonts(platform::ProfileStamp* stamp) noexcept {
    platform::ProfileSession session;
    // The cached records of the registered fonts are copied from the
    // profile straight into catalogue storage as the session first reads
    // it; records that no registration names are not read at all.
    StagedRecords staged;
    platform::profileHandOverValues(kCacheApp, kFontsApp, kKeyListSize, StagedRecords::take, &staged);

    char keys[kKeyListSize];
    std::memset(keys, 0, sizeof keys);
    platform::profileQueryKeys(platform::HINI_USERPROFILE, kFontsApp, keys,
                               sizeof keys);
    std::size_t registered = 0;
    {
        // Ends before `keys` and the session: its records are written under
        // those keys, in the session's batch.
        CacheWriteBack writeBack;

        forEachListedKey(keys, sizeof keys, [&](const char* key) {
            ++registered;
            char value[kRegisteredValueSize];
            platform::profileQueryString(platform::HINI_USERPROFILE, kFontsApp, key, "", value,
                                         sizeof value);
            if (std::strlen(value) == kRegisteredValueSize - 1 && valueWasCut(key)) return;
            char path[kCompletedPathSize];
            completeRegisteredPath(value, path);
            registerFont(key, path, staged.claim(key), writeBack);
        });
    }
    // The cache keeps the records of fonts that were unregistered for good,
    // and every one was staged: when they take a noticeable share of the
    // catalogue's memory, the served entries move to storage of their own.
    if (8 * staged.unclaimed() > registered) compactCatalogue();
    return catalogueSize() == registered && platform::profileSessionStamp(stamp);
}

}  // namespace

bool start() noexcept {
    Catalogue& current = theCatalogue();
    if (current.started) return true;
    const unsigned long shortagesBefore = memoryShortages();
    releaseCatalogue();
    current.started = true;
    if (!serveWarmStart()) {
        platform::ProfileStamp stamp;
        const bool keep = scanRegisteredFonts(&stamp);
        // A catalogue that lost fonts to a shortage of memory is not kept:
        // kept, it would serve fewer fonts, or none, until FcFini, and look
        // to every caller like a profile with fewer registrations. The next
        // FcInit reads the profile again (what was read meanwhile is in the
        // name cache).
        if (memoryShortages() != shortagesBefore) {
            stop();
            return false;
        }
        if (keep) keepWarmStart(stamp);  // once the session has ended
    }
    indexFamilies();
    return true;
}

void stop() noexcept {
    Catalogue& current = theCatalogue();
    current.reader.stop();
    current.started = false;
    releaseCatalogue();
}

}  // namespace quelldex::catalogue
