// The interface's pattern calls: one line each, the work in the pattern
// code, every call through the guard so nothing unwinds into the C caller.
#include <fontconfig/fontconfig.h>

#include "pattern/pattern.hpp"
#include "support/c_boundary.hpp"

using namespace quelldex;

extern "C" FcPattern* FcPatternCreate(void) noexcept { return guarded<FcPattern*>(nullptr, pattern::createPattern); }

extern "C" void FcPatternDestroy(FcPattern* p) noexcept { guarded([&] { pattern::destroyPattern(p); }); }

extern "C" FcBool FcPatternAddInteger(FcPattern* p, const char* object, int i) noexcept {
    return guarded(FcFalse, [&] { return pattern::addInteger(p, object, i); });
}

extern "C" FcBool FcPatternAddDouble(FcPattern* p, const char* object, double d) noexcept {
    return guarded(FcFalse, [&] { return pattern::addDouble(p, object, d); });
}

extern "C" FcBool FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) noexcept {
    return guarded(FcFalse, [&] { return pattern::addString(p, object, s); });
}

// Accepted and ignored: booleans are not kept, the rendering answers are
// fixed; and there is nothing a deletion could remove that matters.
extern "C" FcBool FcPatternAddBool(FcPattern*, const char*, FcBool) noexcept { return FcTrue; }

extern "C" FcBool FcPatternDel(FcPattern*, const char*) noexcept { return FcTrue; }

extern "C" FcResult FcPatternGet(const FcPattern* p, const char* object, int, FcValue* v) noexcept {
    return guarded(FcResultNoMatch, [&] { return pattern::getValue(p, object, v); });
}

extern "C" FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int, int* i) noexcept {
    return guarded(FcResultNoMatch, [&] { return pattern::getInteger(p, object, i); });
}

extern "C" FcResult FcPatternGetDouble(const FcPattern* p, const char* object, int, double* d) noexcept {
    return guarded(FcResultNoMatch, [&] { return pattern::getDouble(p, object, d); });
}

extern "C" FcResult FcPatternGetString(const FcPattern* p, const char* object, int, FcChar8** s) noexcept {
    return guarded(FcResultNoMatch, [&] { return pattern::getString(p, object, s); });
}

extern "C" FcResult FcPatternGetBool(const FcPattern* p, const char* object, int, FcBool* b) noexcept {
    return guarded(FcResultNoMatch, [&] { return pattern::getBool(p, object, b); });
}

extern "C" void FcDefaultSubstitute(FcPattern* p) noexcept {
    guarded([&] { pattern::defaultSubstitute(p); });
}

// Accepted and ignored: there are no configured substitutions.
extern "C" FcBool FcConfigSubstitute(FcConfig*, FcPattern*, FcMatchKind) noexcept { return FcTrue; }
