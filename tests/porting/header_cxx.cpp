// The porting header as C++ sees it, with pedantic warnings as errors: no
// call throws, and the types have the wider interface's layout.
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fcprivate.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstddef>

#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#error "<fontconfig/fontconfig.h> is not the porting library's header"
#endif

static_assert(noexcept(FcNameParse(nullptr)), "the porting library's calls do not throw");
static_assert(noexcept(FcFontMatch(nullptr, nullptr, nullptr)), "the routed calls do not throw");
static_assert(noexcept(FcFreeTypeCharIndex(nullptr, 0)), "the FreeType calls do not throw");
static_assert(sizeof(FcMatrix) == 4 * sizeof(double), "FcMatrix is four doubles");
static_assert(offsetof(FcMatrix, yx) == 2 * sizeof(double), "FcMatrix is xx, xy, yx, yy");
static_assert(FC_VERSION == FC_MAJOR * 10000 + FC_MINOR * 100 + FC_REVISION, "FC_VERSION");

FcPattern* portingHeaderCompilesAsCxx(const char* name) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcMatrix m;
    FcMatrixInit(&m);
    FcPatternBuild(p, FC_WEIGHT, FcTypeInteger, FC_WEIGHT_BOLD, static_cast<char*>(nullptr));
    return p;
}

// The va_list macros of fcprivate.h in a C++ caller.
FcPattern* portingMacrosCompileAsCxx(FcObjectSet** os, ...) {
    va_list va;
    va_start(va, os);
    FcPattern* p = nullptr;
    FcPatternVapBuild(p, nullptr, va);
    const char* first = va_arg(va, const char*);
    FcObjectSetVapBuild(*os, first, va);
    va_end(va);
    return p;
}
