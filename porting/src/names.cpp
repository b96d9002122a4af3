// FcNameParse and FcNameUnparse: the interface's text form of a pattern,
// read and written through name_text/, the one home of its grammar.
#include "c_boundary.hpp"
#include "pattern_registry.hpp"
#include "pattern_values.hpp"
#include "pattern_writes.hpp"

#include "name_text/grammar.hpp"
#include "name_text/request.hpp"
#include "name_text/vocabulary.hpp"

#include <fontconfig/fontconfig.h>

#include <new>

using namespace quelldex::porting;
using namespace quelldex::name_text;

namespace {

void add(FcPattern* p, const char* object, FcValue value) {
    if (addValue(p, object, value, true) == AddOutcome::OutOfMemory) throw std::bad_alloc();
}

NameProperty property(const char* object, NameValue value) {
    NameProperty p;
    p.object = object;
    p.values.push_back(std::move(value));
    return p;
}

NameValue nameText(const char* s) {
    NameValue v;
    v.text = s;
    return v;
}

NameValue numberValue(double d, ValueType type) {
    NameValue v;
    v.type = type;
    v.number = d;
    v.text = formatNumber(d);
    return v;
}

}  // namespace

// What a request cannot hold is left out (requestOf's notes say what); a
// style text also gives the weight and slant its words name.
extern "C" FcPattern* FcNameParse(const FcChar8* name) noexcept {
    if (!name) return nullptr;
    FcPattern* p = quelldex_porting_FcPatternCreate();
    if (!p) return nullptr;
    const bool done = atBoundary(
        [&] {
            const NameRequest request = requestOf(parseName(reinterpret_cast<const char*>(name)));
            for (const std::string& family : request.families) add(p, "family", textValue(family.c_str()));
            if (request.weight) FcPatternAddInteger(p, "weight", *request.weight);
            if (request.slant) FcPatternAddInteger(p, "slant", *request.slant);
            if (request.spacing) FcPatternAddInteger(p, "spacing", *request.spacing);
            if (request.pixelSize) add(p, "pixelsize", doubleValue(*request.pixelSize));
            if (request.pointSize) add(p, "size", doubleValue(*request.pointSize));
            if (request.dpi) add(p, "dpi", doubleValue(*request.dpi));
            if (request.style) add(p, "style", textValue(request.style->c_str()));
            return true;
        },
        false);
    if (done) return p;
    quelldex_porting_FcPatternDestroy(p);
    return nullptr;
}

// The values a pattern holds: its families, the point size it was given,
// then style, slant, weight, spacing and pixel size (0 reads as unset, as
// in the library), dpi and file. The text comes from the C runtime's heap:
// free() or FcStrFree releases it.
extern "C" FcChar8* FcNameUnparse(FcPattern* pat) noexcept {
    if (!pat) return nullptr;
    return atBoundary(
        [&]() -> FcChar8* {
            ParsedName name;
            name.families = familiesOf(pat);
            const PatternExtras* extras = extrasOf(pat);
            if (extras && extras->pointSize) name.sizes.push_back(*extras->pointSize);
            FcValue v;
            if (readValue(pat, "style", 0, &v) == FcResultMatch)
                name.properties.push_back(property("style", nameText(reinterpret_cast<const char*>(v.u.s))));
            for (const char* object : {"slant", "weight", "spacing"}) {
                int i = 0;
                if (FcPatternGetInteger(pat, object, 0, &i) == FcResultMatch && i != 0)
                    name.properties.push_back(property(object, numberValue(i, ValueType::Integer)));
            }
            double pixels = 0;
            if (FcPatternGetDouble(pat, "pixelsize", 0, &pixels) == FcResultMatch && pixels != 0)
                name.properties.push_back(property("pixelsize", numberValue(pixels, ValueType::Double)));
            if (extras && extras->dpi)
                name.properties.push_back(property("dpi", numberValue(*extras->dpi, ValueType::Double)));
            if (const char* file = fileOf(pat)) name.properties.push_back(property("file", nameText(file)));
            const std::string printed = printName(name);
            return FcStrCopy(reinterpret_cast<const FcChar8*>(printed.c_str()));
        },
        static_cast<FcChar8*>(nullptr));
}

// The named constants of the text form ("bold", "mono", "hintfull", ...),
// in any letter case; where a name stands for two objects ("normal"), the
// first listed, the weight.
extern "C" FcBool FcNameConstant(const FcChar8* string, int* result) noexcept {
    if (!string) return FcFalse;
    const NamedConstant* constant = findConstant(reinterpret_cast<const char*>(string));
    if (!constant) return FcFalse;
    if (result) *result = constant->value;
    return FcTrue;
}

// A pattern holds any object under any name, so there is nothing to
// register: both answer FcFalse and change nothing, as the interface has
// since it stopped keeping a table of types.
extern "C" FcBool FcNameRegisterObjectTypes(const FcObjectType*, int) noexcept { return FcFalse; }

extern "C" FcBool FcNameUnregisterObjectTypes(const FcObjectType*, int) noexcept { return FcFalse; }
