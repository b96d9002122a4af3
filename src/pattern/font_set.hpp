// Font lists: what FcFontList and FcFontSort answer, and the font set that
// holds them.
#pragma once

#include <fontconfig/fontconfig.h>

namespace quelldex::pattern {

// Every catalogue font whose family contains the request's family (every
// font when it has none), in catalogue order; null when the request is null
// or memory runs out (never a list that memory cut short).
FcFontSet* listFonts(const FcPattern* request) noexcept;

// The same list, unsorted and untrimmed; *result, when given, says whether
// a set came back, and when not, whether for want of memory.
FcFontSet* sortFonts(const FcPattern* request, FcResult* result) noexcept;

// Frees the set and every pattern in it; null is ignored.
void destroyFontSet(FcFontSet* s) noexcept;

// Object sets exist so that client code links; they are never consulted.
FcObjectSet* createObjectSet() noexcept;
void destroyObjectSet(FcObjectSet* os) noexcept;

}  // namespace quelldex::pattern
