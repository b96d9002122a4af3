// The pattern calls: the library's, routed to the porting library's
// patterns, which hold any object with a list of typed values; and the
// wider interface's that the library lacks. A pattern the library itself
// made (for a program built against libquelldex alone) is answered by the
// library's calls where there is one, and refused by the others.
#include "c_boundary.hpp"
#include "char_set.hpp"
#include "generic_classes.hpp"
#include "pattern.hpp"

#include "name_text/request.hpp"

#include <fontconfig/fontconfig.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <optional>

using namespace quelldex::porting;

namespace {

FcValue typed(FcType type) {
    FcValue v{};
    v.type = type;
    return v;
}

FcBool added(FcPattern* p, const char* object, const FcValue& value, bool append, Binding binding) {
    Pattern* pattern = patternOf(p);
    if (!pattern) return FcFalse;
    const std::optional<ObjectId> id = internObject(object);
    if (!id) return FcFalse;
    return addValue(*pattern, *id, value, append, binding) == Added::Stored ? FcTrue : FcFalse;
}

// Value `id` of `object`, through `take`, which gives nullopt for a value of
// another type.
template <typename T, typename Take>
FcResult typedGet(const FcPattern* p, const char* object, int id, T* out, Take take) {
    const Pattern* pattern = patternOf(p);
    const std::optional<ObjectId> found = findObject(object);
    if (!pattern || !found || !out) return FcResultNoMatch;
    FcValue v;
    const FcResult result = getValue(*pattern, *found, id, &v);
    if (result != FcResultMatch) return result;
    const std::optional<T> value = take(v);
    if (!value) return FcResultTypeMismatch;
    *out = *value;
    return FcResultMatch;
}

// A double as an integer object holds it: truncated toward zero, NaN as 0,
// clamped to the range of int.
int clampedInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d <= INT_MIN) return INT_MIN;
    if (d >= INT_MAX) return INT_MAX;
    return static_cast<int>(d);
}

// The next value of an FcPatternBuild list, of the type given before it
// (an int, as C passes an enum through "..."); false for a type that has no
// value to read, an int outside FcType's enumerators among them.
bool nextValue(va_list& va, int type, FcValue& v) {
    if (type <= FcTypeVoid || type > FcTypeLangSet) return false;
    v = typed(static_cast<FcType>(type));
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

bool holdsNumber(const Pattern& p, ObjectId object, double* first = nullptr) {
    FcValue v;
    if (getValue(p, object, 0, &v) != FcResultMatch) return false;
    if (v.type != FcTypeInteger && v.type != FcTypeDouble) return false;
    if (first) *first = v.type == FcTypeInteger ? v.u.i : v.u.d;
    return true;
}

}  // namespace

// ---- Making and freeing --------------------------------------------------------

extern "C" FcPattern* quelldex_porting_FcPatternCreate(void) noexcept { return newPattern(); }

extern "C" void quelldex_porting_FcPatternDestroy(FcPattern* p) noexcept {
    if (Pattern* pattern = patternOf(p))
        releasePattern(pattern);
    else
        FcPatternDestroy(p);
}

extern "C" void FcPatternReference(FcPattern* p) noexcept {
    if (Pattern* pattern = patternOf(p)) referencePattern(*pattern);
}

extern "C" FcPattern* FcPatternDuplicate(const FcPattern* p) noexcept {
    const Pattern* pattern = patternOf(p);
    if (!pattern) return nullptr;
    return atBoundary([&] { return handleOf(copyPattern(*pattern)); }, static_cast<FcPattern*>(nullptr));
}

// Only the objects of `os`; all of them for a null set.
extern "C" FcPattern* FcPatternFilter(FcPattern* p, const FcObjectSet* os) noexcept {
    const Pattern* pattern = patternOf(p);
    if (!pattern) return nullptr;
    if (!os) return FcPatternDuplicate(p);
    const auto inSet = [](ObjectId object, const void* context) {
        const FcObjectSet* set = static_cast<const FcObjectSet*>(context);
        for (int i = 0; i < set->nobject; ++i) {
            const std::optional<ObjectId> named = findObject(set->objects[i]);
            if (named && *named == object) return true;
        }
        return false;
    };
    return atBoundary([&] { return handleOf(copyPattern(*pattern, inSet, os)); }, static_cast<FcPattern*>(nullptr));
}

// ---- Adding ------------------------------------------------------------------------

extern "C" FcBool FcPatternAdd(FcPattern* p, const char* object, FcValue value, FcBool append) noexcept {
    return added(p, object, value, append != FcFalse, Binding::Strong);
}

extern "C" FcBool FcPatternAddWeak(FcPattern* p, const char* object, FcValue value, FcBool append) noexcept {
    return added(p, object, value, append != FcFalse, Binding::Weak);
}

extern "C" FcBool quelldex_porting_FcPatternAddInteger(FcPattern* p, const char* object, int i) noexcept {
    if (!patternOf(p) && p) return FcPatternAddInteger(p, object, i);
    FcValue v = typed(FcTypeInteger);
    v.u.i = i;
    return added(p, object, v, true, Binding::Strong);
}

extern "C" FcBool quelldex_porting_FcPatternAddDouble(FcPattern* p, const char* object, double d) noexcept {
    if (!patternOf(p) && p) return FcPatternAddDouble(p, object, d);
    FcValue v = typed(FcTypeDouble);
    v.u.d = d;
    return added(p, object, v, true, Binding::Strong);
}

extern "C" FcBool quelldex_porting_FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) noexcept {
    if (!patternOf(p) && p) return FcPatternAddString(p, object, s);
    FcValue v = typed(FcTypeString);
    v.u.s = s;
    return added(p, object, v, true, Binding::Strong);
}

extern "C" FcBool quelldex_porting_FcPatternAddBool(FcPattern* p, const char* object, FcBool b) noexcept {
    if (!patternOf(p) && p) return FcPatternAddBool(p, object, b);
    FcValue v = typed(FcTypeBool);
    v.u.b = b;
    return added(p, object, v, true, Binding::Strong);
}

extern "C" FcBool FcPatternAddCharSet(FcPattern* p, const char* object, const FcCharSet* c) noexcept {
    FcValue v = typed(FcTypeCharSet);
    v.u.c = c;
    return added(p, object, v, true, Binding::Strong);
}

extern "C" FcBool FcPatternAddMatrix(FcPattern* p, const char* object, const FcMatrix* m) noexcept {
    FcValue v = typed(FcTypeMatrix);
    v.u.m = m;
    return added(p, object, v, true, Binding::Strong);
}

extern "C" FcBool FcPatternAddLangSet(FcPattern* p, const char* object, const FcLangSet* ls) noexcept {
    FcValue v = typed(FcTypeLangSet);
    v.u.l = ls;
    return added(p, object, v, true, Binding::Strong);
}

// ---- Removing ------------------------------------------------------------------------

extern "C" FcBool quelldex_porting_FcPatternDel(FcPattern* p, const char* object) noexcept {
    if (!patternOf(p) && p) return FcPatternDel(p, object);
    Pattern* pattern = patternOf(p);
    const std::optional<ObjectId> id = findObject(object);
    return pattern && id && deleteObject(*pattern, *id) ? FcTrue : FcFalse;
}

extern "C" FcBool FcPatternRemove(FcPattern* p, const char* object, int id) noexcept {
    Pattern* pattern = patternOf(p);
    const std::optional<ObjectId> found = findObject(object);
    return pattern && found && removeValue(*pattern, *found, id) ? FcTrue : FcFalse;
}

// ---- Reading ---------------------------------------------------------------------------

extern "C" FcResult quelldex_porting_FcPatternGet(const FcPattern* p, const char* object, int id,
                                                  FcValue* v) noexcept {
    if (!patternOf(p) && p) return FcPatternGet(p, object, id, v);
    return typedGet(p, object, id, v, [](const FcValue& value) -> std::optional<FcValue> { return value; });
}

// An integer and a double stand in for each other, as in the wider
// interface.
extern "C" FcResult quelldex_porting_FcPatternGetInteger(const FcPattern* p, const char* object, int id,
                                                         int* i) noexcept {
    if (!patternOf(p) && p) return FcPatternGetInteger(p, object, id, i);
    return typedGet(p, object, id, i, [](const FcValue& v) -> std::optional<int> {
        if (v.type == FcTypeInteger) return v.u.i;
        if (v.type == FcTypeDouble) return clampedInteger(v.u.d);
        return std::nullopt;
    });
}

extern "C" FcResult quelldex_porting_FcPatternGetDouble(const FcPattern* p, const char* object, int id,
                                                        double* d) noexcept {
    if (!patternOf(p) && p) return FcPatternGetDouble(p, object, id, d);
    return typedGet(p, object, id, d, [](const FcValue& v) -> std::optional<double> {
        if (v.type == FcTypeDouble) return v.u.d;
        if (v.type == FcTypeInteger) return v.u.i;
        return std::nullopt;
    });
}

extern "C" FcResult quelldex_porting_FcPatternGetString(const FcPattern* p, const char* object, int id,
                                                        FcChar8** s) noexcept {
    if (!patternOf(p) && p) return FcPatternGetString(p, object, id, s);
    return typedGet(p, object, id, s, [](const FcValue& v) -> std::optional<FcChar8*> {
        if (v.type != FcTypeString) return std::nullopt;
        return const_cast<FcChar8*>(v.u.s);
    });
}

extern "C" FcResult quelldex_porting_FcPatternGetBool(const FcPattern* p, const char* object, int id,
                                                      FcBool* b) noexcept {
    if (!patternOf(p) && p) return FcPatternGetBool(p, object, id, b);
    return typedGet(p, object, id, b, [](const FcValue& v) -> std::optional<FcBool> {
        if (v.type != FcTypeBool) return std::nullopt;
        return v.u.b;
    });
}

extern "C" FcResult FcPatternGetCharSet(const FcPattern* p, const char* object, int n, FcCharSet** c) noexcept {
    return typedGet(p, object, n, c, [](const FcValue& v) -> std::optional<FcCharSet*> {
        if (v.type != FcTypeCharSet) return std::nullopt;
        return const_cast<FcCharSet*>(v.u.c);
    });
}

extern "C" FcResult FcPatternGetMatrix(const FcPattern* p, const char* object, int n, FcMatrix** m) noexcept {
    return typedGet(p, object, n, m, [](const FcValue& v) -> std::optional<FcMatrix*> {
        if (v.type != FcTypeMatrix) return std::nullopt;
        return const_cast<FcMatrix*>(v.u.m);
    });
}

extern "C" FcResult FcPatternGetLangSet(const FcPattern* p, const char* object, int n, FcLangSet** ls) noexcept {
    return typedGet(p, object, n, ls, [](const FcValue& v) -> std::optional<FcLangSet*> {
        if (v.type != FcTypeLangSet) return std::nullopt;
        return const_cast<FcLangSet*>(v.u.l);
    });
}

// ---- Comparing -------------------------------------------------------------------------

extern "C" FcBool FcPatternEqual(const FcPattern* pa, const FcPattern* pb) noexcept {
    if (pa == pb) return FcTrue;
    const Pattern* a = patternOf(pa);
    const Pattern* b = patternOf(pb);
    if (!a || !b) return FcFalse;
    return atBoundary([&] { return samePatterns(*a, *b) ? FcTrue : FcFalse; }, FcFalse);
}

extern "C" FcBool FcPatternEqualSubset(const FcPattern* pa, const FcPattern* pb, const FcObjectSet* os) noexcept {
    const Pattern* a = patternOf(pa);
    const Pattern* b = patternOf(pb);
    if (!a || !b) return pa == pb ? FcTrue : FcFalse;
    for (int i = 0; os && i < os->nobject; ++i) {
        const std::optional<ObjectId> object = findObject(os->objects[i]);
        if (object && !sameObject(*a, *b, *object)) return FcFalse;
    }
    return FcTrue;
}

extern "C" FcChar32 FcPatternHash(const FcPattern* p) noexcept {
    const Pattern* pattern = patternOf(p);
    if (!pattern) return 0;
    return atBoundary([&] { return hashPattern(*pattern); }, FcChar32{0});
}

// ---- Building ----------------------------------------------------------------------------

// Every value is added, or none: on a value the pattern refuses, or when
// memory runs out, a pattern made here is destroyed and a given one keeps
// what was added before.
extern "C" FcPattern* FcPatternVaBuild(FcPattern* p, va_list va) noexcept {
    if (p && !patternOf(p)) return nullptr;
    FcPattern* built = p ? p : quelldex_porting_FcPatternCreate();
    if (!built) return nullptr;
    va_list values;
    va_copy(values, va);
    bool failed = false;
    while (const char* object = va_arg(values, const char*)) {
        const int type = va_arg(values, int);
        FcValue value;
        if (!nextValue(values, type, value) || !added(built, object, value, true, Binding::Strong)) {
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

// ---- Substitution ------------------------------------------------------------------------

// There are no configured substitutions; a request's generic family names
// are spelled out as the families of their classes, as a configuration's
// aliases spell them (generic_classes.hpp). FcFalse when memory ran out.
extern "C" FcBool quelldex_porting_FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) noexcept {
    if (!patternOf(p) && p) return FcConfigSubstitute(config, p, kind);
    Pattern* request = patternOf(p);
    if (!request || kind != FcMatchPattern) return FcTrue;
    return expandGenerics(*request) ? FcTrue : FcFalse;
}

// As the interface documents it: a pattern with neither a style nor a
// weight gets the regular weight (the weight of a family's Regular face,
// so that a match prefers it to a Medium one), with neither a style nor a
// slant the roman slant, and without a pixel size one made from the point
// size (12 unless given), the dpi (75 unless given) and the scale (1 unless
// given); a point size it lacks is made from the pixel size. Needs memory
// for each value it adds; what it could not add stays unset.
extern "C" void quelldex_porting_FcDefaultSubstitute(FcPattern* pattern) noexcept {
    if (pattern && !patternOf(pattern)) return FcDefaultSubstitute(pattern);
    Pattern* p = patternOf(pattern);
    if (!p) return;
    const auto number = [](FcType type, double d) {
        FcValue v = typed(type);
        if (type == FcTypeInteger)
            v.u.i = static_cast<int>(d);
        else
            v.u.d = d;
        return v;
    };
    const bool styled = holds(*p, object::kStyle);
    if (!styled && !holds(*p, object::kWeight))
        addValue(*p, object::kWeight, number(FcTypeInteger, FC_WEIGHT_REGULAR), true, Binding::Strong);
    if (!styled && !holds(*p, object::kSlant))
        addValue(*p, object::kSlant, number(FcTypeInteger, FC_SLANT_ROMAN), true, Binding::Strong);
    double dpi = quelldex::name_text::kDefaultDpi, scale = 1, points = 12, pixels = 0;
    holdsNumber(*p, object::kDpi, &dpi);
    holdsNumber(*p, object::kScale, &scale);
    const bool hasPoints = holdsNumber(*p, object::kSize, &points);
    if (!holdsNumber(*p, object::kPixelSize, &pixels)) {
        pixels = points * dpi / quelldex::name_text::kPointsPerInch * scale;
        addValue(*p, object::kPixelSize, number(FcTypeDouble, pixels), true, Binding::Strong);
    } else if (!hasPoints && dpi > 0 && scale > 0) {
        points = pixels * quelldex::name_text::kPointsPerInch / dpi / scale;
    }
    if (!hasPoints) addValue(*p, object::kSize, number(FcTypeDouble, points), true, Binding::Strong);
}
