// The interface's font calls: matching, listing and the sets that hold
// lists. One line each, the work in the pattern code, every call through
// the guard so nothing unwinds into the C caller.
#include <fontconfig/fontconfig.h>

#include "pattern/font_set.hpp"
#include "pattern/match.hpp"
#include "support/c_boundary.hpp"

using namespace quelldex;

extern "C" FcPattern* FcFontMatch(FcConfig*, FcPattern* p, FcResult* result) noexcept {
    return guarded<FcPattern*>(nullptr, [&] { return pattern::matchFont(p, result); });
}

// The object set is never consulted: every listed font answers the same
// objects.
extern "C" FcFontSet* FcFontList(FcConfig*, FcPattern* p, FcObjectSet*) noexcept {
    return guarded<FcFontSet*>(nullptr, [&] { return pattern::listFonts(p); });
}

// Neither trimmed nor sorted, and the character set is never written.
extern "C" FcFontSet* FcFontSort(FcConfig*, FcPattern* p, FcBool, FcCharSet**, FcResult* result) noexcept {
    return guarded<FcFontSet*>(nullptr, [&] { return pattern::sortFonts(p, result); });
}

extern "C" void FcFontSetDestroy(FcFontSet* s) noexcept { guarded([&] { pattern::destroyFontSet(s); }); }

// The names are not read: object sets exist so that client code links.
extern "C" FcObjectSet* FcObjectSetBuild(const char*, ...) noexcept {
    return guarded<FcObjectSet*>(nullptr, pattern::createObjectSet);
}

extern "C" void FcObjectSetDestroy(FcObjectSet* os) noexcept { guarded([&] { pattern::destroyObjectSet(os); }); }
