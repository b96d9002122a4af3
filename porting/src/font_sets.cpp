// Font sets and object sets: the wider interface's calls that make them,
// and the library's destroy calls, routed so that what the porting library
// keeps of each pattern (and of each object set) goes with it.
#include "font_sets.hpp"

#include "pattern_registry.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>

using namespace quelldex::porting;

namespace {

constexpr int kSlotStep = 32;

// Grows `*array` of `*slots` elements of `size` bytes by kSlotStep; false,
// and the array as it was, when memory runs out.
bool grow(void** array, int* slots, std::size_t size) {
    if (*slots > INT_MAX - kSlotStep) return false;
    void* grown = std::realloc(*array, static_cast<std::size_t>(*slots + kSlotStep) * size);
    if (!grown) return false;
    *array = grown;
    *slots += kSlotStep;
    return true;
}

}  // namespace

namespace quelldex::porting {

bool appendFont(FcFontSet* set, FcPattern* font) noexcept {
    if (!set || !font) return false;
    if (set->nfont == set->sfont) {
        void* fonts = set->fonts;
        if (!grow(&fonts, &set->sfont, sizeof(FcPattern*))) return false;
        set->fonts = static_cast<FcPattern**>(fonts);
    }
    set->fonts[set->nfont++] = font;
    return true;
}

}  // namespace quelldex::porting

extern "C" FcFontSet* FcFontSetCreate(void) noexcept {
    return static_cast<FcFontSet*>(std::calloc(1, sizeof(FcFontSet)));
}

extern "C" FcBool FcFontSetAdd(FcFontSet* s, FcPattern* font) noexcept {
    return appendFont(s, font) ? FcTrue : FcFalse;
}

// A pattern the program still holds a reference to leaves the set before
// the library frees the set and the rest of its patterns.
extern "C" void quelldex_porting_FcFontSetDestroy(FcFontSet* s) noexcept {
    if (!s) return;
    for (int i = 0; i < s->nfont; ++i)
        if (s->fonts[i] && !releasePattern(s->fonts[i])) s->fonts[i] = nullptr;
    FcFontSetDestroy(s);
}

extern "C" FcObjectSet* FcObjectSetCreate(void) noexcept {
    return static_cast<FcObjectSet*>(std::calloc(1, sizeof(FcObjectSet)));
}

// Each name is kept as a copy, once.
extern "C" FcBool FcObjectSetAdd(FcObjectSet* os, const char* object) noexcept {
    if (!os || !object) return FcFalse;
    for (int i = 0; i < os->nobject; ++i)
        if (std::strcmp(os->objects[i], object) == 0) return FcTrue;
    if (os->nobject == os->sobject) {
        void* objects = const_cast<char**>(os->objects);
        if (!grow(&objects, &os->sobject, sizeof(char*))) return FcFalse;
        os->objects = static_cast<const char**>(objects);
    }
    char* copy = strdup(object);
    if (!copy) return FcFalse;
    os->objects[os->nobject++] = copy;
    return FcTrue;
}

extern "C" FcObjectSet* FcObjectSetVaBuild(const char* first, va_list va) noexcept {
    FcObjectSet* os = FcObjectSetCreate();
    if (!os) return nullptr;
    va_list names;
    va_copy(names, va);
    bool added = true;
    for (const char* object = first; object && added; object = va_arg(names, const char*))
        added = FcObjectSetAdd(os, object) == FcTrue;
    va_end(names);
    if (added) return os;
    quelldex_porting_FcObjectSetDestroy(os);
    return nullptr;
}

extern "C" FcObjectSet* quelldex_porting_FcObjectSetBuild(const char* first, ...) noexcept {
    va_list va;
    va_start(va, first);
    FcObjectSet* os = FcObjectSetVaBuild(first, va);
    va_end(va);
    return os;
}

// The library frees the set itself; the names and their array are the
// porting library's.
extern "C" void quelldex_porting_FcObjectSetDestroy(FcObjectSet* os) noexcept {
    if (!os) return;
    for (int i = 0; i < os->nobject; ++i) std::free(const_cast<char*>(os->objects[i]));
    std::free(const_cast<char**>(os->objects));
    os->objects = nullptr;
    os->nobject = os->sobject = 0;
    FcObjectSetDestroy(os);
}
