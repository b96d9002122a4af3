// The pattern calls: the library's, routed so that the porting library
// counts references and keeps what the library cannot hold; and the wider
// interface's that the library lacks.
#include "c_boundary.hpp"
#include "char_set.hpp"
#include "pattern_registry.hpp"
#include "pattern_values.hpp"
#include "pattern_writes.hpp"

#include "name_text/request.hpp"
#include "name_text/style_words.hpp"

#include <fontconfig/fontconfig.h>

#include <cstring>

using namespace quelldex::porting;
namespace name_text = quelldex::name_text;

namespace {

// The point size the wider interface assumes for a pattern that names a
// dpi and no size; a pattern that names neither gets the library's own
// default pixel size instead.
constexpr double kDefaultPoints = 12;

bool is(const char* object, const char* name) { return object && std::strcmp(object, name) == 0; }

// The next value of an FcPatternBuild list, of the type given before it
// (an int, as C passes an enum through "..."); false for a type that has no
// value to read, an int outside FcType's enumerators among them.
bool nextValue(va_list& va, int type, FcValue& v) {
    if (type < FcTypeVoid || type > FcTypeLangSet) return false;
    v = FcValue{};
    v.type = static_cast<FcType>(type);
    switch (v.type) {
        case FcTypeInteger: v.u.i = va_arg(va, int); return true;
        case FcTypeDouble: v.u.d = va_arg(va, double); return true;
        case FcTypeString: v.u.s = va_arg(va, const FcChar8*); return true;
        case FcTypeBool: v.u.b = va_arg(va, FcBool); return true;
        case FcTypeMatrix: v.u.m = va_arg(va, const FcMatrix*); return true;
        case FcTypeCharSet: v.u.c = va_arg(va, const FcCharSet*); return true;
        case FcTypeFTFace: v.u.f = va_arg(va, void*); return true;
        case FcTypeLangSet: v.u.l = va_arg(va, const FcLangSet*); return true;
        default: return false;
    }
}

}  // namespace

extern "C" FcPattern* quelldex_porting_FcPatternCreate(void) noexcept {
    FcPattern* p = FcPatternCreate();
    if (p && !registerPattern(p)) {
        FcPatternDestroy(p);
        return nullptr;
    }
    return p;
}

extern "C" void quelldex_porting_FcPatternDestroy(FcPattern* p) noexcept {
    if (p && releasePattern(p)) FcPatternDestroy(p);
}

extern "C" void FcPatternReference(FcPattern* p) noexcept {
    if (p) referencePattern(p);
}

extern "C" FcBool quelldex_porting_FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) noexcept {
    const FcValue value = textValue(reinterpret_cast<const char*>(s));
    return addValue(p, object, value, true) == AddOutcome::Stored ? FcTrue : FcFalse;
}

// The library's answers, for now: it holds slant, weight and spacing, and
// keeps no booleans and no configured substitutions.
extern "C" FcBool quelldex_porting_FcPatternAddInteger(FcPattern* p, const char* object, int i) noexcept {
    return FcPatternAddInteger(p, object, i);
}

extern "C" FcBool quelldex_porting_FcPatternAddBool(FcPattern* p, const char* object, FcBool b) noexcept {
    return FcPatternAddBool(p, object, b);
}

extern "C" FcBool quelldex_porting_FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) noexcept {
    return FcConfigSubstitute(config, p, kind);
}

extern "C" FcBool quelldex_porting_FcPatternAddDouble(FcPattern* p, const char* object, double d) noexcept {
    return addValue(p, object, doubleValue(d), true) == AddOutcome::Stored ? FcTrue : FcFalse;
}

extern "C" FcBool FcPatternAdd(FcPattern* p, const char* object, FcValue value, FcBool append) noexcept {
    return addValue(p, object, value, append != FcFalse) == AddOutcome::Stored ? FcTrue : FcFalse;
}

extern "C" FcBool FcPatternAddCharSet(FcPattern* p, const char* object, const FcCharSet* c) noexcept {
    return addValue(p, object, charSetValue(c), true) == AddOutcome::Stored ? FcTrue : FcFalse;
}

// Neither the library nor the porting library keeps a matrix.
extern "C" FcBool FcPatternAddMatrix(FcPattern*, const char*, const FcMatrix*) noexcept { return FcFalse; }

// What the library holds is removed as far as it can be: a number it holds
// reads as unset at 0, and the family is marked void until the next one is
// added. The library's own answer, FcTrue, is kept; FcFalse only when
// memory runs out.
extern "C" FcBool quelldex_porting_FcPatternDel(FcPattern* p, const char* object) noexcept {
    if (!p || !object) return FcPatternDel(p, object);
    if (isLibraryInteger(object)) return FcPatternAddInteger(p, object, 0);
    if (is(object, "pixelsize")) return FcPatternAddDouble(p, object, 0.0);
    if (is(object, "family")) {
        FcChar8* family = nullptr;
        if (!extrasOf(p) && FcPatternGetString(p, object, 0, &family) != FcResultMatch) return FcTrue;
        PatternExtras* extras = editExtras(p);
        if (!extras) return FcFalse;
        extras->moreFamilies.clear();
        extras->familyRemoved = true;
        return FcTrue;
    }
    if (extrasOf(p)) {
        PatternExtras* extras = editExtras(p);  // is there: needs no memory
        if (is(object, "size")) extras->pointSize.reset();
        if (is(object, "dpi")) extras->dpi.reset();
        if (is(object, "style")) extras->style.reset();
        if (is(object, "file")) extras->file.reset();
        if (is(object, "charset")) {
            releaseCharSet(extras->charSet);
            extras->charSet = nullptr;
        }
    }
    return FcPatternDel(p, object);
}

// Before the library fills in what is still unset: a point size (or a dpi)
// makes the pixel size, as in the wider interface, and a style text the
// weight and slant that its words name, where the pattern has none.
extern "C" void quelldex_porting_FcDefaultSubstitute(FcPattern* pattern) noexcept {
    if (!pattern) return;
    if (const PatternExtras* extras = extrasOf(pattern)) {
        double pixels = 0;
        if ((extras->pointSize || extras->dpi) &&
            FcPatternGetDouble(pattern, "pixelsize", 0, &pixels) == FcResultMatch && pixels == 0) {
            const double points = extras->pointSize.value_or(kDefaultPoints);
            FcPatternAddDouble(pattern, "pixelsize", name_text::pixelsForPoints(points, extras->dpi));
        }
        if (extras->style) {
            const name_text::StyleReading style = name_text::readStyle(*extras->style);
            int weight = 0, slant = 0;
            FcPatternGetInteger(pattern, "weight", 0, &weight);
            FcPatternGetInteger(pattern, "slant", 0, &slant);
            if (style.weight && weight == 0) FcPatternAddInteger(pattern, "weight", *style.weight);
            if (style.slant && slant == 0) FcPatternAddInteger(pattern, "slant", *style.slant);
        }
    }
    FcDefaultSubstitute(pattern);
}

extern "C" FcPattern* FcPatternDuplicate(const FcPattern* p) noexcept {
    if (!p) return nullptr;
    FcPattern* copy = quelldex_porting_FcPatternCreate();
    if (!copy) return nullptr;
    bool done = fillUnset(copy, p);
    if (done) {
        if (const char* file = fileOf(p)) {
            PatternExtras* extras = editExtras(copy);
            done = extras && atBoundary(
                                 [&] {
                                     extras->file = file;
                                     return true;
                                 },
                                 false);
        }
    }
    if (!done) {
        quelldex_porting_FcPatternDestroy(copy);
        return nullptr;
    }
    return copy;
}

extern "C" FcPattern* FcPatternVaBuild(FcPattern* p, va_list va) noexcept {
    FcPattern* built = p ? p : quelldex_porting_FcPatternCreate();
    if (!built) return nullptr;
    va_list values;
    va_copy(values, va);
    bool failed = false;
    while (const char* object = va_arg(values, const char*)) {
        const int type = va_arg(values, int);
        FcValue value;
        if (!nextValue(values, type, value) || addValue(built, object, value, true) == AddOutcome::OutOfMemory) {
            failed = true;
            break;
        }
    }
    va_end(values);
    if (!failed) return built;
    if (!p) quelldex_porting_FcPatternDestroy(built);
    return nullptr;
}

extern "C" FcPattern* FcPatternBuild(FcPattern* p, ...) noexcept {
    va_list va;
    va_start(va, p);
    FcPattern* built = FcPatternVaBuild(p, va);
    va_end(va);
    return built;
}

namespace {

// The objects a pattern holds values of, for FcPatternEqual: the
// library's, the extras', and the font it names.
constexpr const char* kHeldObjects[] = {"family", "file",   "style",     "size",    "pixelsize",
                                        "dpi",    "slant",  "weight",    "spacing", "charset"};

}  // namespace

extern "C" FcBool FcPatternEqual(const FcPattern* pa, const FcPattern* pb) noexcept {
    if (pa == pb) return FcTrue;
    if (!pa || !pb) return FcFalse;
    for (const char* object : kHeldObjects)
        if (!sameValues(pa, pb, object)) return FcFalse;
    return FcTrue;
}

extern "C" FcBool FcPatternEqualSubset(const FcPattern* pa, const FcPattern* pb, const FcObjectSet* os) noexcept {
    if (!pa || !pb) return pa == pb ? FcTrue : FcFalse;
    for (int i = 0; os && i < os->nobject; ++i)
        if (os->objects[i] && !sameValues(pa, pb, os->objects[i])) return FcFalse;
    return FcTrue;
}
