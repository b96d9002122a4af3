// Font lists: FcFontList, FcFontSort and the font set that holds them.
#include "pattern/pattern.hpp"

#include "catalogue/catalogue.hpp"

#include <cstdlib>
#include <cstring>

using namespace quelldex;
using catalogue::CatalogueEntry;

namespace {

constexpr int kGrowthStep = 32;

FcFontSet* fontSetCreate() noexcept { return static_cast<FcFontSet*>(std::calloc(1, sizeof(FcFontSet))); }

// Appends `pattern`, growing the array by kGrowthStep slots when full. False
// when the array cannot grow; the set is then unchanged.
bool fontSetAppend(FcFontSet& set, FcPattern* pattern) noexcept {
    if (set.nfont >= set.sfont) {
        const int slots = set.sfont + kGrowthStep;
        void* grown = std::realloc(set.fonts, static_cast<std::size_t>(slots) * sizeof(FcPattern*));
        if (!grown) return false;
        set.fonts = static_cast<FcPattern**>(grown);
        set.sfont = slots;
    }
    set.fonts[set.nfont++] = pattern;
    return true;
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
