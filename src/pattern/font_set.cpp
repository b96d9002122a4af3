// Font lists: FcFontList, FcFontSort and the font set that holds them.
#include "pattern/pattern.hpp"

#include "catalogue/catalogue.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>

using namespace quelldex;
using catalogue::CatalogueEntry;

namespace {

// The array's size is a multiple of kSlotStep: callers that read sfont see
// the listed fonts rounded up to it.
constexpr int kSlotStep = 32;

FcFontSet* fontSetCreate() noexcept { return static_cast<FcFontSet*>(std::calloc(1, sizeof(FcFontSet))); }

bool resizeSlots(FcFontSet& set, int slots) noexcept {
    void* resized = std::realloc(set.fonts, static_cast<std::size_t>(slots) * sizeof(FcPattern*));
    if (!resized) return false;
    set.fonts = static_cast<FcPattern**>(resized);
    set.sfont = slots;
    return true;
}

// Appends `pattern`, doubling the array when full, so that a long list is
// not copied once per kSlotStep fonts. False when the array cannot grow;
// the set is then unchanged.
bool fontSetAppend(FcFontSet& set, FcPattern* pattern) noexcept {
    if (set.nfont >= set.sfont) {
        const bool grown = set.sfont <= INT_MAX / 2 && resizeSlots(set, set.sfont ? 2 * set.sfont : kSlotStep);
        if (!grown && !(set.sfont <= INT_MAX - kSlotStep && resizeSlots(set, set.sfont + kSlotStep))) return false;
    }
    set.fonts[set.nfont++] = pattern;
    return true;
}

// Gives back the doubling's spare room, down to the listed fonts rounded up
// to kSlotStep. A set that cannot shrink keeps its larger array, whose size
// is a multiple of kSlotStep all the same.
void fontSetTrim(FcFontSet& set) noexcept {
    const int slots = (set.nfont + kSlotStep - 1) / kSlotStep * kSlotStep;
    if (slots > 0 && slots < set.sfont) resizeSlots(set, slots);
}

bool qualifies(const CatalogueEntry& entry, const FcPattern& request) noexcept {
    return !request.family || std::strstr(entry.record.family, request.family) != nullptr;
}

// Every qualifying font, in catalogue order. A font whose pattern cannot be
// made or appended is left out; null only when the set itself cannot be.
FcFontSet* listFonts(const FcPattern* request) noexcept {
    if (!request) return nullptr;
    FcFontSet* set = fontSetCreate();
    if (!set) return nullptr;
    for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next) {
        if (!qualifies(*entry, *request)) continue;
        FcPattern* listed = pattern::createPattern();
        if (!listed) continue;
        listed->entry = entry;
        if (!fontSetAppend(*set, listed)) FcPatternDestroy(listed);
    }
    fontSetTrim(*set);
    return set;
}

}  // namespace

extern "C" FcFontSet* FcFontList(FcConfig*, FcPattern* p, FcObjectSet*) { return listFonts(p); }

// The same list, unsorted and untrimmed; the character set is never written.
extern "C" FcFontSet* FcFontSort(FcConfig*, FcPattern* p, FcBool, FcCharSet**, FcResult* result) {
    FcFontSet* set = listFonts(p);
    if (result) *result = set ? FcResultMatch : FcResultNoMatch;
    return set;
}

extern "C" void FcFontSetDestroy(FcFontSet* s) {
    if (!s) return;
    for (int i = 0; i < s->nfont; ++i) FcPatternDestroy(s->fonts[i]);
    std::free(s->fonts);
    std::free(s);
}
