// Font lists and the font set that holds them.
#include "pattern/font_set.hpp"

#include "pattern/pattern.hpp"

#include "catalogue/catalogue.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace quelldex::pattern {

using catalogue::CatalogueEntry;

namespace {

// The array's size is a multiple of kSlotStep: callers that read sfont see
// the listed fonts rounded up to it.
constexpr int kSlotStep = 32;
// The most fonts a set can count, its array's size a multiple of kSlotStep.
constexpr std::size_t kMostFonts = INT_MAX / kSlotStep * kSlotStep;

FcFontSet* fontSetCreate() noexcept { return static_cast<FcFontSet*>(std::calloc(1, sizeof(FcFontSet))); }

bool qualifies(const CatalogueEntry& entry, const FcPattern& request) noexcept {
    return !request.family || std::strstr(entry.record.family, request.family) != nullptr;
}

void destroyChain(FcPattern* first) noexcept {
    while (first) {
        FcPattern* following = first->listNext;
        destroyPattern(first);
        first = following;
    }
}

}  // namespace

// The patterns are made first, linked through listNext, and
// the array only when their number is known: a large request makes the heap
// sort all the small blocks it holds free (the patterns of the last list
// destroyed), and made before the patterns, it would leave each of them to
// come from the sorted heap rather than straight from those blocks. When a
// pattern or the array cannot be made the answer is null, never a shorter
// list: a caller must not take a font that memory left out for one that is
// not registered.
FcFontSet* listFonts(const FcPattern* request) noexcept {
    if (!request) return nullptr;
    FcFontSet* set = fontSetCreate();
    if (!set) return nullptr;
    // No stored family is longer than its field holds: a longer request is
    // contained in none, and is not compared with each font (a search for a
    // text of a megabyte costs about that much per font).
    if (request->family && strnlen(request->family, catalogue::kNameFieldSize) == catalogue::kNameFieldSize)
        return set;
    FcPattern* first = nullptr;
    FcPattern** link = &first;
    std::size_t count = 0;
    for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry && count < kMostFonts;
         entry = entry->next) {
        if (!qualifies(*entry, *request)) continue;
        FcPattern* listed = createPattern();
        if (!listed) {
            destroyChain(first);
            std::free(set);
            return nullptr;
        }
        listed->entry = entry;
        *link = listed;
        link = &listed->listNext;
        ++count;
    }
    if (count == 0) return set;
    const std::size_t slots = (count + kSlotStep - 1) / kSlotStep * kSlotStep;
    set->fonts = static_cast<FcPattern**>(std::malloc(slots * sizeof(FcPattern*)));
    if (!set->fonts) {
        destroyChain(first);
        std::free(set);
        return nullptr;
    }
    set->sfont = static_cast<int>(slots);
    for (FcPattern* listed = first; listed;) {
        FcPattern* following = listed->listNext;
        listed->listNext = nullptr;
        set->fonts[set->nfont++] = listed;
        listed = following;
    }
    return set;
}

FcFontSet* sortFonts(const FcPattern* request, FcResult* result) noexcept {
    FcFontSet* set = listFonts(request);
    if (result) *result = set ? FcResultMatch : request ? FcResultOutOfMemory : FcResultNoMatch;
    return set;
}

void destroyFontSet(FcFontSet* s) noexcept {
    if (!s) return;
    for (int i = 0; i < s->nfont; ++i) destroyPattern(s->fonts[i]);
    std::free(s->fonts);
    std::free(s);
}

FcObjectSet* createObjectSet() noexcept { return static_cast<FcObjectSet*>(std::calloc(1, sizeof(FcObjectSet))); }

void destroyObjectSet(FcObjectSet* os) noexcept { std::free(os); }

}  // namespace quelldex::pattern
