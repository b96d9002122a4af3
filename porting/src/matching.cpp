// Matching, lists and sorting, routed: each starts the library when it has
// not started, tries a family list in turn, reads the weight and slant of a
// style text and the monospace family of a request, and puts the best font
// first in a sort. The library chooses every font; the porting library only
// chooses what to ask it, by the choices it shares with the quelldex tool
// (family_choice/).
#include "c_boundary.hpp"
#include "font_sets.hpp"
#include "pattern_registry.hpp"
#include "pattern_values.hpp"
#include "pattern_writes.hpp"
#include "start.hpp"

#include "family_choice/family_list.hpp"
#include "family_choice/generic_families.hpp"
#include "name_text/style_words.hpp"

#include <fontconfig/fontconfig.h>

#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace quelldex::porting;
namespace family_choice = quelldex::family_choice;
namespace name_text = quelldex::name_text;

namespace {

template <typename T> T* need(T* made) {
    if (!made) throw std::bad_alloc();
    return made;
}

// A pattern or a set the library made and nobody registered, freed by the
// library unless released.
template <typename T, void (*destroy)(T*)> class LibraryObject {
public:
    explicit LibraryObject(T* object = nullptr) : object_(object) {}
    LibraryObject(LibraryObject&& other) noexcept : object_(other.release()) {}
    LibraryObject& operator=(LibraryObject&&) = delete;
    ~LibraryObject() { destroy(object_); }
    T* get() const { return object_; }
    T* release() { return std::exchange(object_, nullptr); }

private:
    T* object_;
};
using LibraryPattern = LibraryObject<FcPattern, FcPatternDestroy>;
using LibrarySet = LibraryObject<FcFontSet, FcFontSetDestroy>;

// A request for the library alone.
LibraryPattern libraryRequest(const std::optional<std::string>& family, int slant, int weight, int spacing,
                              double pixels) {
    LibraryPattern request{need(FcPatternCreate())};
    if (family && !FcPatternAddString(request.get(), "family", reinterpret_cast<const FcChar8*>(family->c_str())))
        throw std::bad_alloc();
    FcPatternAddInteger(request.get(), "slant", slant);
    FcPatternAddInteger(request.get(), "weight", weight);
    FcPatternAddInteger(request.get(), "spacing", spacing);
    FcPatternAddDouble(request.get(), "pixelsize", pixels);
    return request;
}

LibrarySet listAll() {
    LibraryPattern everything{need(FcPatternCreate())};
    return LibrarySet{need(FcFontList(nullptr, everything.get(), nullptr))};
}

std::string fileText(const FcPattern* font) {
    FcChar8* file = nullptr;
    return FcPatternGetString(font, "file", 0, &file) == FcResultMatch ? reinterpret_cast<const char*>(file) : "";
}

// The library's match for `p`, not registered; null when there is none.
// A weight, slant or spacing of 0 is none, as the library's pattern holds
// it: a style text gives the weight and slant it names in their place, and
// the family and spacing are chosen as family_choice says.
FcPattern* matchForLibrary(const FcPattern* p, FcResult* result) {
    const PatternExtras* extras = extrasOf(p);
    const std::vector<std::string> families = familiesOf(p);
    int slant = 0, weight = 0, spacing = 0;
    double pixels = 0;
    FcPatternGetInteger(p, "slant", 0, &slant);
    FcPatternGetInteger(p, "weight", 0, &weight);
    FcPatternGetInteger(p, "spacing", 0, &spacing);
    FcPatternGetDouble(p, "pixelsize", 0, &pixels);
    const name_text::StyleReading style =
        extras && extras->style ? name_text::readStyle(*extras->style) : name_text::StyleReading{};
    const std::optional<std::string> family = family_choice::chooseFamily(families).family;
    const int askedSlant = slant ? slant : style.slant.value_or(0);
    const int askedWeight = weight ? weight : style.weight.value_or(0);
    const int askedSpacing = family_choice::spacingAsked(family, spacing);
    const bool asGiven = families.size() <= 1 && !(extras && extras->familyRemoved) && askedSlant == slant &&
                         askedWeight == weight && askedSpacing == spacing;
    if (asGiven) return FcFontMatch(nullptr, const_cast<FcPattern*>(p), result);
    const LibraryPattern request = libraryRequest(family, askedSlant, askedWeight, askedSpacing, pixels);
    return FcFontMatch(nullptr, request.get(), result);
}

// Moves each font of `from` whose file is not yet in `seen` to the end of
// `to`, in order.
void moveUnseen(FcFontSet* to, FcFontSet* from, std::unordered_set<std::string>& seen) {
    for (int i = 0; i < from->nfont; ++i) {
        FcPattern* font = from->fonts[i];
        if (!font || !seen.insert(fileText(font)).second) continue;
        if (!appendFont(to, font)) throw std::bad_alloc();
        from->fonts[i] = nullptr;
    }
}

// The library's list for `p`, not registered: for a family list, the fonts
// of each family in turn, each font once.
LibrarySet listForLibrary(const FcPattern* p) {
    const PatternExtras* extras = extrasOf(p);
    const std::vector<std::string> families = familiesOf(p);
    if (families.size() <= 1 && !(extras && extras->familyRemoved))
        return LibrarySet{need(FcFontList(nullptr, const_cast<FcPattern*>(p), nullptr))};
    if (families.empty()) return listAll();
    LibrarySet fonts{need(FcFontSetCreate())};
    std::unordered_set<std::string> seen;
    for (const std::string& family : families) {
        const LibraryPattern request = libraryRequest(family, 0, 0, 0, 0);
        const LibrarySet listed{need(FcFontList(nullptr, request.get(), nullptr))};
        moveUnseen(fonts.get(), listed.get(), seen);
    }
    return fonts;
}

// Registers every font of `set` and hands the set over, its null slots
// closed up. Throws std::bad_alloc when a font cannot be registered, every
// font then left to the set's destructor: a list that memory cut short
// would pass for the whole one.
FcFontSet* registered(LibrarySet& set) {
    FcFontSet* fonts = set.get();
    for (int i = 0; i < fonts->nfont; ++i) {
        if (!fonts->fonts[i] || registerPattern(fonts->fonts[i])) continue;
        for (int j = 0; j < i; ++j)
            if (fonts->fonts[j]) releasePattern(fonts->fonts[j]);
        throw std::bad_alloc();
    }
    int kept = 0;
    for (int i = 0; i < fonts->nfont; ++i)
        if (fonts->fonts[i]) fonts->fonts[kept++] = fonts->fonts[i];
    fonts->nfont = kept;
    return set.release();
}

}  // namespace

// The answer also carries the request's point size and dpi, as the
// library's answer carries its pixel size. Null and FcResultOutOfMemory
// when memory runs out at any step (the library could not start, a list
// that chooses the family could not be made), never another font.
extern "C" FcPattern* quelldex_porting_FcFontMatch(FcConfig*, FcPattern* p, FcResult* result) noexcept {
    FcResult said = p ? FcResultOutOfMemory : FcResultNoMatch;  // until the library answers
    FcPattern* chosen = atBoundary(
        [&]() -> FcPattern* {
            if (!p || !ensureStarted()) return nullptr;
            LibraryPattern answer{matchForLibrary(p, &said)};
            if (!answer.get() || !registerPattern(answer.get())) return nullptr;
            FcPattern* made = answer.release();
            const PatternExtras* extras = extrasOf(p);
            if (extras && (extras->pointSize || extras->dpi)) {
                PatternExtras* copy = editExtras(made);
                if (!copy) {
                    quelldex_porting_FcPatternDestroy(made);
                    return nullptr;
                }
                copy->pointSize = extras->pointSize;
                copy->dpi = extras->dpi;
            }
            return made;
        },
        static_cast<FcPattern*>(nullptr));
    if (!chosen && said == FcResultMatch) said = FcResultOutOfMemory;  // matched, then could not hand it over
    if (result) *result = said;
    return chosen;
}

// Null when memory runs out (or the library could not start), never a
// shorter list.
extern "C" FcFontSet* quelldex_porting_FcFontList(FcConfig*, FcPattern* p, FcObjectSet*) noexcept {
    return atBoundary(
        [&]() -> FcFontSet* {
            if (!p || !ensureStarted()) return nullptr;
            LibrarySet fonts = listForLibrary(p);
            return registered(fonts);
        },
        static_cast<FcFontSet*>(nullptr));
}

// Every registered font, the best first: the match's font, then the fonts
// of the requested families, then the others, each group in registration
// order. No font reports its characters, so `trim` removes none and no
// character set is made: *csp is set to null. Null and FcResultOutOfMemory
// when memory runs out, never a list with another font first.
extern "C" FcFontSet* quelldex_porting_FcFontSort(FcConfig*, FcPattern* p, FcBool, FcCharSet** csp,
                                                  FcResult* result) noexcept {
    if (csp) *csp = nullptr;
    if (result) *result = p ? FcResultOutOfMemory : FcResultNoMatch;
    return atBoundary(
        [&]() -> FcFontSet* {
            if (!p || !ensureStarted()) return nullptr;
            LibrarySet family = listForLibrary(p);
            FcResult matched = FcResultNoMatch;
            const LibraryPattern best{matchForLibrary(p, &matched)};
            if (!best.get() && matched != FcResultNoMatch) throw std::bad_alloc();
            LibrarySet everything = listAll();
            LibrarySet sorted{need(FcFontSetCreate())};
            std::unordered_set<std::string> seen;
            if (best.get()) {
                const std::string file = fileText(best.get());
                for (FcFontSet* from : {family.get(), everything.get()}) {
                    for (int i = 0; i < from->nfont && seen.empty(); ++i) {
                        if (!from->fonts[i] || fileText(from->fonts[i]) != file) continue;
                        if (!appendFont(sorted.get(), from->fonts[i])) throw std::bad_alloc();
                        from->fonts[i] = nullptr;
                        seen.insert(file);
                    }
                }
            }
            moveUnseen(sorted.get(), family.get(), seen);
            moveUnseen(sorted.get(), everything.get(), seen);
            FcFontSet* answer = registered(sorted);
            if (result) *result = FcResultMatch;
            return answer;
        },
        static_cast<FcFontSet*>(nullptr));
}

// The font's values, and the request's where the font has none (its pixel
// size, for one, and the weight and slant it asked for).
extern "C" FcPattern* FcFontRenderPrepare(FcConfig*, FcPattern* pat, FcPattern* font) noexcept {
    if (!pat || !font) return nullptr;
    FcPattern* prepared = FcPatternDuplicate(font);
    if (prepared && !fillUnset(prepared, pat)) {
        quelldex_porting_FcPatternDestroy(prepared);
        return nullptr;
    }
    return prepared;
}
