// FcInit, FcFini, FcInitReinitialize and FcConfigUptoDate: starting the
// library, scanning the registered fonts, and stopping it.
#include <fontconfig/fontconfig.h>

#include "catalogue/catalogue.hpp"
#include "catalogue/family_index.hpp"
#include "catalogue/free_type.hpp"
#include "catalogue/register_font.hpp"
#include "catalogue/registered_path.hpp"
#include "catalogue/staged_records.hpp"
#include "platform/c_boundary.hpp"
#include "platform/profile.hpp"

#include <cstring>

namespace quelldex::catalogue {

namespace {

constexpr const char* kFontsApp = "PM_Fonts";
constexpr std::size_t kKeyListSize = 4096;

// True when the value of `key` is longer than the value buffer holds: cut
// there, it would name another file.
bool valueWasCut(const char* key) noexcept {
    char probe[kRegisteredValueSize];
    std::size_t length = sizeof probe;
    if (!platform::profileQueryData(platform::HINI_USERPROFILE, kFontsApp, key, probe, &length))
        return false;
    return length >= sizeof probe && std::memchr(probe, '\0', sizeof probe) == nullptr;
}

// Reads every "PM_Fonts" registration and registers its font, in the order
// the profile lists the keys. Only the keys whose names fit the fixed key
// list are seen.
void scanRegisteredFonts() noexcept {
    platform::ProfileSession session;
    // The cached records of the registered fonts are copied from the
    // profile straight into catalogue storage as the session first reads
    // it; records that no registration names are not read at all.
    StagedRecords staged;
    platform::profileHandOverValues(kCacheApp, kFontsApp, StagedRecords::take, &staged);

    char keys[kKeyListSize];
    std::memset(keys, 0, sizeof keys);
    platform::profileQueryKeys(platform::HINI_USERPROFILE, kFontsApp, keys,
                               sizeof keys);
    std::size_t registered = 0;
    {
        // Ends before `keys` and the session: its records are written under
        // those keys, in the session's batch.
        CacheWriteBack writeBack;

        // Each name ends at its NUL; the last one the list holds may have
        // been cut without one, so the walk also stops at the end of the
        // buffer.
        for (std::size_t at = 0; at < sizeof keys && keys[at] != '\0';) {
            const std::size_t length = strnlen(keys + at, sizeof keys - at);
            if (at + length == sizeof keys) break;  // cut short: not a whole name
            const char* key = keys + at;
            at += length + 1;
            ++registered;

            char value[kRegisteredValueSize];
            platform::profileQueryString(platform::HINI_USERPROFILE, kFontsApp, key, "", value,
                                         sizeof value);
            if (std::strlen(value) == kRegisteredValueSize - 1 && valueWasCut(key)) continue;
            char path[kCompletedPathSize];
            completeRegisteredPath(value, path);
            registerFont(key, path, staged.claim(key), writeBack);
        }
    }
    // The cache keeps the records of fonts that were unregistered for good,
    // and every one was staged: when they take a noticeable share of the
    // catalogue's memory, the served entries move to storage of their own.
    if (8 * staged.unclaimed() > registered) compactCatalogue();
}

}  // namespace

}  // namespace quelldex::catalogue

using namespace quelldex;

extern "C" FcBool FcInit(void) {
    return guarded<FcBool>(FcFalse, [] {
        catalogue::GlobalState& state = catalogue::globalState();
        // Already started: the catalogue that patterns point into stays.
        if (state.ftLibrary) return FcTrue;
        FT_Library library = nullptr;
        if (catalogue::startFreeType(&library) != 0) return FcFalse;
        state.ftLibrary = library;
        catalogue::releaseCatalogue();
        catalogue::scanRegisteredFonts();
        catalogue::indexFamilies();
        return FcTrue;
    });
}

extern "C" void FcFini(void) {
    guarded([] {
        catalogue::GlobalState& state = catalogue::globalState();
        if (state.ftLibrary) {
            catalogue::stopFreeType(state.ftLibrary);
            state.ftLibrary = nullptr;
        }
        catalogue::releaseCatalogue();
    });
}

extern "C" FcBool FcInitReinitialize(void) { return FcTrue; }

extern "C" FcBool FcConfigUptoDate(FcConfig*) { return FcTrue; }
