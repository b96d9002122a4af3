// Font sets and object sets: the wider interface's calls that make them,
// and the library's destroy calls, routed so that the porting library's
// patterns (and an object set's names) go with them.
#include "font_sets.hpp"


#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace quelldex::porting;

namespace {

// Arrays start with this many slots and double, so that n additions cost
// about log2(n) reallocations, not n/32: a realloc that moves the block
// (as under a sanitizer, or in another C library) copies it each time.
constexpr int kFirstSlots = 32;
// The most slots an array takes: a power of two that an int counts, and
// whose block (with an object set's index) a 32-bit size_t holds.
constexpr int kMostSlots = sizeof(std::size_t) > 4 ? 1 << 30 : 1 << 26;

// The slots an array of `slots` grows to; 0 when it may grow no further.
int grownSlots(int slots) {
    if (slots >= kMostSlots) return 0;
    return slots < kFirstSlots ? kFirstSlots : slots * 2;
}

// An object set's names, then its index of them, in one block from the C
// heap: `sobject` name pointers, and 2 * sobject index slots, each 0 or a
// name's position + 1, open-addressed by the name's hash. The block is the
// porting library's alone (the library frees only the set itself), so no
// one reads past the names, and finding a duplicate costs one probe or a
// few, not a pass over every name.
using IndexSlot = std::uint32_t;

std::size_t objectBlockSize(int slots) {
    return static_cast<std::size_t>(slots) * (sizeof(const char*) + 2 * sizeof(IndexSlot));
}

IndexSlot* indexOf(const FcObjectSet* os) {
    return reinterpret_cast<IndexSlot*>(const_cast<const char**>(os->objects) + os->sobject);
}

std::size_t nameHash(const char* name) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
        hash = (hash ^ *c) * 1099511628211u;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// The index slot that holds `name`, or the empty one where it would go.
IndexSlot* slotFor(const FcObjectSet* os, const char* name) {
    IndexSlot* index = indexOf(os);
    const std::size_t mask = 2 * static_cast<std::size_t>(os->sobject) - 1;
    for (std::size_t at = nameHash(name) & mask;; at = (at + 1) & mask) {
        if (index[at] == 0 || std::strcmp(os->objects[index[at] - 1], name) == 0) return &index[at];
    }
}

// Grows the names to twice their room and indexes them again; false, the
// set as it was, when memory runs out.
bool growObjects(FcObjectSet* os) {
    const int slots = grownSlots(os->sobject);
    if (slots == 0) return false;
    void* grown = std::realloc(const_cast<const char**>(os->objects), objectBlockSize(slots));
    if (!grown) return false;
    os->objects = static_cast<const char**>(grown);
    os->sobject = slots;
    std::memset(indexOf(os), 0, 2 * static_cast<std::size_t>(slots) * sizeof(IndexSlot));
    for (int i = 0; i < os->nobject; ++i) *slotFor(os, os->objects[i]) = static_cast<IndexSlot>(i + 1);
    return true;
}

}  // namespace

namespace quelldex::porting {

bool appendFont(FcFontSet* set, FcPattern* font) noexcept {
    if (!set || !font) return false;
    if (set->nfont == set->sfont) {
        const int slots = grownSlots(set->sfont);
        if (slots == 0) return false;
        void* grown = std::realloc(set->fonts, static_cast<std::size_t>(slots) * sizeof(FcPattern*));
        if (!grown) return false;
        set->fonts = static_cast<FcPattern**>(grown);
        set->sfont = slots;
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

// Each pattern loses the set's reference (a pattern the program still holds
// one to stays), then the array and the set go, as the library frees its
// own sets.
extern "C" void quelldex_porting_FcFontSetDestroy(FcFontSet* s) noexcept {
    if (!s) return;
    for (int i = 0; i < s->nfont; ++i) quelldex_porting_FcPatternDestroy(s->fonts[i]);
    std::free(s->fonts);
    std::free(s);
}

extern "C" FcObjectSet* FcObjectSetCreate(void) noexcept {
    return static_cast<FcObjectSet*>(std::calloc(1, sizeof(FcObjectSet)));
}

// Each name is kept as a copy, once, in the order first added.
extern "C" FcBool FcObjectSetAdd(FcObjectSet* os, const char* object) noexcept {
    if (!os || !object) return FcFalse;
    if (os->sobject > 0 && *slotFor(os, object) != 0) return FcTrue;
    if (os->nobject == os->sobject && !growObjects(os)) return FcFalse;
    char* copy = strdup(object);
    if (!copy) return FcFalse;
    os->objects[os->nobject++] = copy;
    *slotFor(os, copy) = static_cast<IndexSlot>(os->nobject);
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
