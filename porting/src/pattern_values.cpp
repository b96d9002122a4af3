/*
 * Reads a pattern's values by object name, drawing on three sources: the library's own getters,
 * the extras the registry keeps beside the pattern, and the facts of the font file it names.
 * firstValue picks the source for value 0 of an object; readValue asks it first and then serves
 * further values, which only "family" can have. The typed get calls, the family list and the
 * comparison of two patterns all go through readValue, so they agree on what a pattern holds.
 * Texts and character sets are handed out as pointers into their source, with no copy or reference
 * made.
 */
#include "pattern_values.hpp"

#include "font_facts.hpp"
#include "pattern_registry.hpp"

#include "name_text/request.hpp"

#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace quelldex::porting {

namespace {

FcResult answer(FcValue* out, const FcValue& value) {
    *out = value;
    return FcResultMatch;
}

// The member pointer chooses which text of the facts to read. A font without that text answers
// like a pattern without a font: no match.
FcResult textFact(const FcPattern* p, std::optional<std::string> FontFacts::*fact, FcValue* v) {
    const FontFacts* facts = fontFacts(fileOf(p));
    if (!facts || !(facts->*fact)) return FcResultNoMatch;
    return answer(v, textValue((facts->*fact)->c_str()));
}

// A flag has no unset state, so a font with facts gives a match even when the flag is false.
FcResult boolFact(const FcPattern* p, bool FontFacts::*fact, FcValue* v) {
    const FontFacts* facts = fontFacts(fileOf(p));
    if (!facts) return FcResultNoMatch;
    return answer(v, boolValue(facts->*fact ? FcTrue : FcFalse));
}

// Value 0 of `object`.
FcResult firstValue(const FcPattern* p, std::string_view object, FcValue* v) {
    // The registry's lock covers only the lookup, so the extras are read here without it; no other
    // thread may change this pattern meanwhile.
    const PatternExtras* extras = extrasOf(p);
    // Usable as a C string only because readValue builds the view from a whole null-terminated
    // name; a view of part of a longer name would break the library calls below.
    const char* name = object.data();
    if (object == "family") {
        FcChar8* family = nullptr;
        if ((extras && extras->familyRemoved) || FcPatternGetString(p, name, 0, &family) != FcResultMatch)
            return FcResultNoMatch;
        return answer(v, textValue(reinterpret_cast<const char*>(family)));
    }
    if (object == "file") {
        const char* file = fileOf(p);
        return file ? answer(v, textValue(file)) : FcResultNoMatch;
    }
    if (object == "slant" || object == "weight" || object == "spacing" || object == "index" ||
        object == "hintstyle") {
        int i = 0;
        return FcPatternGetInteger(p, name, 0, &i) == FcResultMatch ? answer(v, integerValue(i)) : FcResultNoMatch;
    }
    if (object == "pixelsize") {
        double d = 0;
        return FcPatternGetDouble(p, name, 0, &d) == FcResultMatch ? answer(v, doubleValue(d)) : FcResultNoMatch;
    }
    if (object == "hinting" || object == "antialias") {
        FcBool b = FcFalse;
        return FcPatternGetBool(p, name, 0, &b) == FcResultMatch ? answer(v, boolValue(b)) : FcResultNoMatch;
    }
    if (object == "size") {
        // A stored point size wins over one worked out from the pixels. Otherwise the size is
        // pixels * points per inch / dpi: with 72 points to the inch, 16 pixels at a stored 96 dpi
        // give 12. A pixel size of 0 counts as having no size.
        if (extras && extras->pointSize) return answer(v, doubleValue(*extras->pointSize));
        double pixels = 0;
        if (FcPatternGetDouble(p, "pixelsize", 0, &pixels) != FcResultMatch || pixels == 0) return FcResultNoMatch;
        const double dpi = extras && extras->dpi ? *extras->dpi : name_text::kDefaultDpi;
        return answer(v, doubleValue(pixels * name_text::kPointsPerInch / dpi));
    }
    if (object == "dpi") return extras && extras->dpi ? answer(v, doubleValue(*extras->dpi)) : FcResultNoMatch;
    if (object == "style") {
        // Once the pattern names a file, the style comes from the font's facts alone; a style in
        // the extras is then not consulted.
        if (fileOf(p)) return textFact(p, &FontFacts::style, v);
        return extras && extras->style ? answer(v, textValue(extras->style->c_str())) : FcResultNoMatch;
    }
    if (object == "fullname") return textFact(p, &FontFacts::fullName, v);
    if (object == "postscriptname") return textFact(p, &FontFacts::postscriptName, v);
    if (object == "fontformat") return textFact(p, &FontFacts::fontFormat, v);
    if (object == "outline") return boolFact(p, &FontFacts::outline, v);
    if (object == "scalable") return boolFact(p, &FontFacts::scalable, v);
    if (object == "charset" && extras && extras->charSet) return answer(v, charSetValue(extras->charSet));
    return FcResultNoMatch;
}

bool sameValue(const FcValue& a, const FcValue& b) {
    const auto numeric = [](const FcValue& v) { return v.type == FcTypeInteger || v.type == FcTypeDouble; };
    const auto number = [](const FcValue& v) { return v.type == FcTypeInteger ? v.u.i : v.u.d; };
    // Numbers compare across the two types, so integer 12 equals double 12.0. This has to come
    // before the type check, which would tell them apart.
    if (numeric(a) && numeric(b)) return number(a) == number(b);
    if (a.type != b.type) return false;
    switch (a.type) {
        case FcTypeString:
            return std::strcmp(reinterpret_cast<const char*>(a.u.s), reinterpret_cast<const char*>(b.u.s)) == 0;
        case FcTypeBool: return a.u.b == b.u.b;
        case FcTypeCharSet: return FcCharSetEqual(a.u.c, b.u.c) == FcTrue;
        case FcTypeMatrix: return FcMatrixEqual(a.u.m, b.u.m) == FcTrue;
        case FcTypeVoid: return true;
        // The remaining types, a face among them, are the same only when their pointers are.
        default: return a.u.f == b.u.f;
    }
}

}  // namespace

int typeCode(const FcValue& value) noexcept {
    std::underlying_type_t<FcType> code;
    // The bytes are copied instead of the enum being read, so a code outside the enumerators is
    // still well defined; that needs both types to be the same size.
    static_assert(sizeof code == sizeof value.type);
    std::memcpy(&code, &value.type, sizeof code);
    return static_cast<int>(code);
}

int clampedInteger(double d) noexcept {
    // NaN fails both range checks below and would reach the cast, which is undefined for it as for
    // values beyond int. Otherwise 12.9 gives 12, -12.9 gives -12, and 1e10 gives INT_MAX.
    if (std::isnan(d)) return 0;
    if (d <= INT_MIN) return INT_MIN;
    if (d >= INT_MAX) return INT_MAX;
    return static_cast<int>(d);
}

namespace {

FcValue typed(FcType type) {
    FcValue v{};
    v.type = type;
    return v;
}

}  // namespace

// Borrows the text: it must outlive the value.
FcValue textValue(const char* text) noexcept {
    FcValue v = typed(FcTypeString);
    v.u.s = reinterpret_cast<const FcChar8*>(text);
    return v;
}

FcValue integerValue(int i) noexcept {
    FcValue v = typed(FcTypeInteger);
    v.u.i = i;
    return v;
}

FcValue doubleValue(double d) noexcept {
    FcValue v = typed(FcTypeDouble);
    v.u.d = d;
    return v;
}

FcValue boolValue(FcBool b) noexcept {
    FcValue v = typed(FcTypeBool);
    v.u.b = b;
    return v;
}

FcValue charSetValue(const FcCharSet* set) noexcept {
    FcValue v = typed(FcTypeCharSet);
    v.u.c = set;
    return v;
}

const char* fileOf(const FcPattern* p) noexcept {
    // A file in the extras takes precedence over the library's own.
    if (const PatternExtras* extras = extrasOf(p); extras && extras->file) return extras->file->c_str();
    FcChar8* file = nullptr;
    return FcPatternGetString(p, "file", 0, &file) == FcResultMatch ? reinterpret_cast<const char*>(file) : nullptr;
}

FcResult readValue(const FcPattern* p, const char* object, int id, FcValue* v) noexcept {
    if (!p || !object || !v) return FcResultNoMatch;
    FcValue first{};
    const FcResult found = firstValue(p, object, &first);
    // Without a value 0 the search ends here, so a removed family hides the added ones too. The
    // caller's value is written only on a match.
    if (found != FcResultMatch || id == 0) {
        if (found == FcResultMatch) *v = first;
        return found;
    }
    const PatternExtras* extras = extrasOf(p);
    // Added families follow the library's one, hence the shift by one: with two added, ids 1 and 2
    // read entries 0 and 1, and id 3 gives FcResultNoId. A negative id of an object that has a
    // value ends there too.
    if (std::strcmp(object, "family") == 0 && id > 0 && extras &&
        static_cast<std::size_t>(id) <= extras->moreFamilies.size()) {
        *v = textValue(extras->moreFamilies[static_cast<std::size_t>(id) - 1].c_str());
        return FcResultMatch;
    }
    return FcResultNoId;
}

std::vector<std::string> familiesOf(const FcPattern* p) {
    std::vector<std::string> families;
    FcValue v;
    // Each text is copied, so the list stays valid after the pattern changes or goes.
    for (int id = 0; readValue(p, "family", id, &v) == FcResultMatch; ++id)
        families.emplace_back(reinterpret_cast<const char*>(v.u.s));
    return families;
}

bool sameValues(const FcPattern* a, const FcPattern* b, const char* object) noexcept {
    for (int id = 0;; ++id) {
        FcValue va, vb;
        const FcResult ra = readValue(a, object, id, &va);
        const FcResult rb = readValue(b, object, id, &vb);
        // The lists match only if both end at the same id: one family against two differs at id 1.
        // An object missing from both counts as the same.
        if (ra != FcResultMatch || rb != FcResultMatch) return ra != FcResultMatch && rb != FcResultMatch;
        if (!sameValue(va, vb)) return false;
    }
}

}  // namespace quelldex::porting

using namespace quelldex::porting;

namespace {

// A typed get call: value `id` through FcPatternGet, taken by `take`, which
// gives nullopt for a value of another type.
template <typename T, typename Take>
FcResult typedGet(const FcPattern* p, const char* object, int id, T* out, Take take) {
    FcValue v;
    const FcResult result = readValue(p, object, id, &v);
    if (result != FcResultMatch) return result;
    // Checked after the lookup, so a missing value still reports its own result, such as
    // FcResultNoId.
    if (!out) return FcResultNoMatch;
    const std::optional<T> value = take(v);
    // On a type mismatch the caller's variable keeps what it had.
    if (!value) return FcResultTypeMismatch;
    *out = *value;
    return FcResultMatch;
}

}  // namespace

extern "C" FcResult quelldex_porting_FcPatternGet(const FcPattern* p, const char* object, int id,
                                                  FcValue* v) noexcept {
    return readValue(p, object, id, v);
}

// An integer and a double stand in for each other, as in the wider
// interface.
extern "C" FcResult quelldex_porting_FcPatternGetInteger(const FcPattern* p, const char* object, int id,
                                                         int* i) noexcept {
    return typedGet(p, object, id, i, [](const FcValue& v) -> std::optional<int> {
        if (v.type == FcTypeInteger) return v.u.i;
        if (v.type == FcTypeDouble) return clampedInteger(v.u.d);
        return std::nullopt;
    });
}

extern "C" FcResult quelldex_porting_FcPatternGetDouble(const FcPattern* p, const char* object, int id,
                                                        double* d) noexcept {
    return typedGet(p, object, id, d, [](const FcValue& v) -> std::optional<double> {
        if (v.type == FcTypeDouble) return v.u.d;
        // Needs no clamping, since a double holds every int exactly.
        if (v.type == FcTypeInteger) return v.u.i;
        return std::nullopt;
    });
}

extern "C" FcResult quelldex_porting_FcPatternGetString(const FcPattern* p, const char* object, int id,
                                                        FcChar8** s) noexcept {
    return typedGet(p, object, id, s, [](const FcValue& v) -> std::optional<FcChar8*> {
        if (v.type != FcTypeString) return std::nullopt;
        // The const is dropped only to fit the interface's signature; the text still belongs to
        // its source, and the caller must neither change nor free it.
        return const_cast<FcChar8*>(v.u.s);
    });
}

extern "C" FcResult quelldex_porting_FcPatternGetBool(const FcPattern* p, const char* object, int id,
                                                      FcBool* b) noexcept {
    return typedGet(p, object, id, b, [](const FcValue& v) -> std::optional<FcBool> {
        // Numbers do not stand in for a boolean: an integer 1 is a type mismatch.
        if (v.type != FcTypeBool) return std::nullopt;
        return v.u.b;
    });
}

extern "C" FcResult FcPatternGetCharSet(const FcPattern* p, const char* object, int n, FcCharSet** c) noexcept {
    return typedGet(p, object, n, c, [](const FcValue& v) -> std::optional<FcCharSet*> {
        if (v.type != FcTypeCharSet) return std::nullopt;
        // No reference is added for the caller, who needs one of their own to keep the set beyond
        // the pattern's.
        return const_cast<FcCharSet*>(v.u.c);
    });
}

// No pattern holds a matrix: the 24 keep none, and no font reports one.
extern "C" FcResult FcPatternGetMatrix(const FcPattern* p, const char* object, int n, FcMatrix** m) noexcept {
    // Any value found is therefore a type mismatch, while a missing one still gives
    // FcResultNoMatch or FcResultNoId.
    return typedGet(p, object, n, m, [](const FcValue&) -> std::optional<FcMatrix*> { return std::nullopt; });
}
