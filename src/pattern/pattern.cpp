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

void destroyPattern(FcPattern* p) noexcept {
    if (!p) return;
    std::free(p->family);
    std::free(p);
}

FcBool addInteger(FcPattern* p, const char* object, int i) noexcept {
    if (!p) return FcFalse;
    switch (identifyObject(object)) {
        case Object::Slant: p->slant = i; return FcTrue;
        case Object::Weight: p->weight = i; return FcTrue;
        case Object::Spacing: p->spacing = i; return FcTrue;
        default: return FcFalse;
    }
}

FcBool addDouble(FcPattern* p, const char* object, double d) noexcept {
    if (!p || identifyObject(object) != Object::PixelSize) return FcFalse;
    p->pixelSize = d;
    return FcTrue;
}

// The copy is made before the old text is released, so a client may pass
// the pattern's own family back in.
FcBool addString(FcPattern* p, const char* object, const FcChar8* s) noexcept {
    if (!p || !s || identifyObject(object) != Object::Family) return FcFalse;
    char* copy = upperCaseCopy(reinterpret_cast<const char*>(s));
    if (!copy) return FcFalse;
    std::free(p->family);
    p->family = copy;
    return FcTrue;
}

void defaultSubstitute(FcPattern* p) noexcept {
    if (!p) return;
    if (p->weight == 0) p->weight = 100;
    if (p->pixelSize == 0.0) p->pixelSize = 12.5;  // +0.0 and -0.0; NaN stays
}

}  // namespace quelldex::pattern
