// The pattern record behind the opaque FcPattern: one slot per property the
// library keeps, and the catalogue font a match or a listing chose.
#pragma once

#include <fontconfig/fontconfig.h>

#include "catalogue/font_record.hpp"

#include <cstdint>

struct _FcPattern {
    char* family;              // owned, upper case; null when not set
    std::int32_t slant;        // > 0 asks for italic
    std::int32_t weight;       // > 100 asks for bold
    double pixelSize;          // kept and returned; plays no part in matching
    std::int32_t spacing;      // FC_MONO (100) makes the fallback family Courier
    const quelldex::catalogue::CatalogueEntry* entry;   // not owned; null when none chosen
    _FcPattern* listNext;      // the next pattern of a list still being made; null otherwise
};

namespace quelldex::pattern {

// A zero-filled pattern, or null when memory runs out.
FcPattern* createPattern() noexcept;

// An upper-cased heap copy of `text`, or null when memory runs out.
char* upperCaseCopy(const char* text) noexcept;

}  // namespace quelldex::pattern
