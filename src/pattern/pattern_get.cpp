// Reading a pattern's properties, and the fixed rendering answers.
#include "pattern/pattern.hpp"

#include "pattern/object_names.hpp"

namespace quelldex::pattern {

namespace {

constexpr int kFaceIndex = 0;                 // only face 0 of a file is served
constexpr int kHintStyle = FC_HINT_FULL;

}  // namespace

FcResult getInteger(const FcPattern* p, const char* object, int* i) noexcept {
    if (!p || !i) return FcResultNoMatch;
    switch (identifyObject(object)) {
        case Object::Index: *i = kFaceIndex; return FcResultMatch;
        case Object::HintStyle: *i = kHintStyle; return FcResultMatch;
        case Object::Slant: *i = p->slant; return FcResultMatch;
        case Object::Weight: *i = p->weight; return FcResultMatch;
        case Object::Spacing: *i = p->spacing; return FcResultMatch;
        default: return FcResultNoMatch;
    }
}

FcResult getDouble(const FcPattern* p, const char* object, double* d) noexcept {
    if (!p || !d || identifyObject(object) != Object::PixelSize) return FcResultNoMatch;
    *d = p->pixelSize;
    return FcResultMatch;
}

// The texts point into the pattern or the catalogue entry; they are not
// copies. A match answer carries the requested family, so "family" gives the
// request back; a listed font has none of its own and gives the catalogue's.
FcResult getString(const FcPattern* p, const char* object, FcChar8** s) noexcept {
    if (!p || !s) return FcResultNoMatch;
    const char* text = nullptr;
    switch (identifyObject(object)) {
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

FcResult getBool(const FcPattern* p, const char* object, FcBool* b) noexcept {
    if (!p || !b) return FcResultNoMatch;
    switch (identifyObject(object)) {
        case Object::Hinting:
        case Object::Antialias: *b = FcTrue; return FcResultMatch;
        default: return FcResultNoMatch;
    }
}

// Only "antialias" is answered here; "file" and the rest are read with the
// typed getters.
FcResult getValue(const FcPattern* p, const char* object, FcValue* v) noexcept {
    if (!p || !v || identifyObject(object) != Object::Antialias) return FcResultNoMatch;
    v->type = FcTypeBool;
    v->u.b = FcTrue;
    return FcResultMatch;
}

}  // namespace quelldex::pattern
