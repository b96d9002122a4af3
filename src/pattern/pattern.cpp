// Creating and destroying patterns, and storing the request's properties.
#include "pattern/pattern.hpp"

#include "pattern/object_names.hpp"
#include "support/text.hpp"

#include <cstdlib>

namespace quelldex::pattern {

FcPattern* createPattern() noexcept {
    return static_cast<FcPattern*>(std::calloc(1, sizeof(FcPattern)));
}

char* upperCaseCopy(const char* text) noexcept {
    char* copy = strdup(text);
    if (copy) upperCaseInPlace(copy);
    return copy;
}

}  // namespace quelldex::pattern

using namespace quelldex;
using pattern::Object;

extern "C" FcPattern* FcPatternCreate(void) { return pattern::createPattern(); }

extern "C" void FcPatternDestroy(FcPattern* p) {
    if (!p) return;
    std::free(p->family);
    std::free(p);
}

extern "C" FcBool FcPatternAddInteger(FcPattern* p, const char* object, int i) {
    if (!p) return FcFalse;
    switch (pattern::identifyObject(object)) {
        case Object::Slant: p->slant = i; return FcTrue;
        case Object::Weight: p->weight = i; return FcTrue;
        case Object::Spacing: p->spacing = i; return FcTrue;
        default: return FcFalse;
    }
}

extern "C" FcBool FcPatternAddDouble(FcPattern* p, const char* object, double d) {
    if (!p || pattern::identifyObject(object) != Object::PixelSize) return FcFalse;
    p->pixelSize = d;
    return FcTrue;
}

// The copy is made before the old text is released, so a client may pass
// the pattern's own family back in.
extern "C" FcBool FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) {
    if (!p || !s || pattern::identifyObject(object) != Object::Family) return FcFalse;
    char* copy = pattern::upperCaseCopy(reinterpret_cast<const char*>(s));
    if (!copy) return FcFalse;
    std::free(p->family);
    p->family = copy;
    return FcTrue;
}

// Booleans are not kept: the rendering answers are fixed.
extern "C" FcBool FcPatternAddBool(FcPattern*, const char*, FcBool) { return FcTrue; }

extern "C" FcBool FcPatternDel(FcPattern*, const char*) { return FcTrue; }

extern "C" void FcDefaultSubstitute(FcPattern* p) {
    if (!p) return;
    if (p->weight == 0) p->weight = 100;
    if (p->pixelSize == 0.0) p->pixelSize = 12.5;  // +0.0 and -0.0; NaN stays
}

extern "C" FcBool FcConfigSubstitute(FcConfig*, FcPattern*, FcMatchKind) { return FcTrue; }
