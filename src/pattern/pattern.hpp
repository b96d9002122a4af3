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

// What the pattern calls of the interface do (fontconfig.h says what each
// answers); null patterns are refused or ignored, never read.
void destroyPattern(FcPattern* p) noexcept;
FcBool addInteger(FcPattern* p, const char* object, int i) noexcept;
FcBool addDouble(FcPattern* p, const char* object, double d) noexcept;
FcBool addString(FcPattern* p, const char* object, const FcChar8* s) noexcept;
void defaultSubstitute(FcPattern* p) noexcept;

// A pattern holds one value per object: the value number the interface
// takes is not read, every number gives that one value.
FcResult getInteger(const FcPattern* p, const char* object, int* i) noexcept;
FcResult getDouble(const FcPattern* p, const char* object, double* d) noexcept;
FcResult getString(const FcPattern* p, const char* object, FcChar8** s) noexcept;
FcResult getBool(const FcPattern* p, const char* object, FcBool* b) noexcept;
FcResult getValue(const FcPattern* p, const char* object, FcValue* v) noexcept;

}  // namespace quelldex::pattern
