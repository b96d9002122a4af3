// Reading a pattern's properties, and the fixed rendering answers.
#include "pattern/pattern.hpp"

#include "pattern/object_names.hpp"

using namespace quelldex;
using pattern::Object;

namespace {

constexpr int kFaceIndex = 0;                 // only face 0 of a file is served
constexpr int kHintStyle = FC_HINT_FULL;

}  // namespace

extern "C" FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int, int* i) {
    if (!p || !i) return FcResultNoMatch;
    switch (pattern::identifyObject(object)) {
        case Object::Index: *i = kFaceIndex; return FcResultMatch;
        case Object::HintStyle: *i = kHintStyle; return FcResultMatch;
        case Object::Slant: *i = p->slant; return FcResultMatch;
        case Object::Weight: *i = p->weight; return FcResultMatch;
        case Object::Spacing: *i = p->spacing; return FcResultMatch;
        default: return FcResultNoMatch;
    }
}

extern "C" FcResult FcPatternGetDouble(const FcPattern* p, const char* object, int, double* d) {
    if (!p || !d || pattern::identifyObject(object) != Object::PixelSize) return FcResultNoMatch;
    *d = p->pixelSize;
    return FcResultMatch;
}

// The texts point into the pattern or the catalogue entry; they are not
// copies. A match answer carries the requested family, so "family" gives the
// request back; a listed font has none of its own and gives the catalogue's.
extern "C" FcResult FcPatternGetString(const FcPattern* p, const char* object, int, FcChar8** s) {
    if (!p || !s) return FcResultNoMatch;
    const char* text = nullptr;
    switch (pattern::identifyObject(object)) {
        case Object::File:
            if (p->entry) text = p->entry->record.path;
            break;
        case Object::Family:
            text = p->family ? p->family : p->entry ? p->entry->record.family : nullptr;
            break;
        default: break;
    }
    if (!text) return FcResultNoMatch;
    *s = reinterpret_cast<FcChar8*>(const_cast<char*>(text));
    return FcResultMatch;
}

extern "C" FcResult FcPatternGetBool(const FcPattern* p, const char* object, int, FcBool* b) {
    if (!p || !b) return FcResultNoMatch;
    switch (pattern::identifyObject(object)) {
        case Object::Hinting:
        case Object::Antialias: *b = FcTrue; return FcResultMatch;
        default: return FcResultNoMatch;
    }
}

// Only "antialias" is answered here; "file" and the rest are read with the
// typed getters.
extern "C" FcResult FcPatternGet(const FcPattern* p, const char* object, int, FcValue* v) {
    if (!p || !v || pattern::identifyObject(object) != Object::Antialias) return FcResultNoMatch;
    v->type = FcTypeBool;
    v->u.b = FcTrue;
    return FcResultMatch;
}
