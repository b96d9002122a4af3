// Matching, lists and sorting, on the served fonts' own facts: each starts
// the library when it has not started, reads the request once and chooses
// as font_choice.hpp says. A listed, sorted or matched font is a pattern
// that points at its font in the served fonts' view. The same choice runs
// over the font sets a program hands in (FcFontSetList, FcFontSetMatch,
// FcFontSetSort), whatever their patterns hold.
#include "c_boundary.hpp"
#include "char_set.hpp"
#include "font_choice.hpp"
#include "font_sets.hpp"
#include "lang_values.hpp"
#include "pattern.hpp"
#include "served_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

using namespace quelldex::porting;

namespace {

struct SetDeleter {
    void operator()(FcFontSet* set) const noexcept { quelldex_porting_FcFontSetDestroy(set); }
};
using OwnedSet = std::unique_ptr<FcFontSet, SetDeleter>;

struct PatternDeleter {
    void operator()(FcPattern* p) const noexcept { quelldex_porting_FcPatternDestroy(p); }
};
using OwnedPattern = std::unique_ptr<FcPattern, PatternDeleter>;

template <typename T> T* need(T* made) {
    if (!made) throw std::bad_alloc();
    return made;
}

OwnedSet newSet() { return OwnedSet(need(FcFontSetCreate())); }

void append(FcFontSet* set, OwnedPattern font) {
    if (!appendFont(set, font.get())) throw std::bad_alloc();
    font.release();
}

// The facts an object set asks a listed font to show; every fact for a
// null set.
FactMask maskOf(const FcObjectSet* os) {
    if (!os) return kAllFacts;
    FactMask mask = 0;
    for (int i = 0; i < os->nobject; ++i)
        if (const std::optional<ObjectId> object = findObject(os->objects[i])) mask |= factBit(*object);
    return mask;
}

// A candidate of a program's font set: the served font its pattern names,
// when it shows every fact and adds nothing, else one read from its values.
struct Candidate {
    const Pattern* pattern;
    const ServedFont* font;
};

std::string_view textOf(const Pattern& p, ObjectId object) {
    FcValue v;
    if (getValue(p, object, 0, &v) == FcResultMatch && v.type == FcTypeString)
        return reinterpret_cast<const char*>(v.u.s);
    return {};
}

std::optional<double> numberOf(const Pattern& p, ObjectId object) {
    FcValue v;
    if (getValue(p, object, 0, &v) != FcResultMatch) return std::nullopt;
    if (v.type == FcTypeInteger) return v.u.i;
    if (v.type == FcTypeDouble) return v.u.d;
    return std::nullopt;
}

std::optional<bool> boolOf(const Pattern& p, ObjectId object) {
    FcValue v;
    if (getValue(p, object, 0, &v) == FcResultMatch && v.type == FcTypeBool) return v.u.b != FcFalse;
    return std::nullopt;
}

// What a pattern of a program's set says of its font, as a served font
// would; its texts point into the pattern.
ServedFont fontOfPattern(const Pattern& p, std::size_t order) {
    ServedFont font;
    font.order = order;
    const std::string_view file = textOf(p, object::kFile);
    font.file = file.empty() ? nullptr : file.data();
    font.family = textOf(p, object::kFamily);
    font.style = textOf(p, object::kStyle);
    font.fullName = textOf(p, object::kFullName);
    font.postscriptName = textOf(p, object::kPostscriptName);
    font.fontFormat = textOf(p, object::kFontFormat);
    font.familyKey = nameKey(font.family);
    font.styleKey = nameKey(font.style);
    FcValue v;
    for (int id = 1; getValue(p, object::kFamily, id, &v) == FcResultMatch; ++id)
        if (v.type == FcTypeString) font.otherFamilies.emplace_back(reinterpret_cast<const char*>(v.u.s));
    for (int id = 1; getValue(p, object::kStyle, id, &v) == FcResultMatch; ++id)
        if (v.type == FcTypeString) {
            font.otherStyles.emplace_back(reinterpret_cast<const char*>(v.u.s));
            font.otherStyleKeys.push_back(nameKey(font.otherStyles.back()));
        }
    if (getValue(p, object::kCharSet, 0, &v) == FcResultMatch && v.type == FcTypeCharSet) {
        font.hasCharSet = true;
        font.charSet = const_cast<FcCharSet*>(v.u.c);
        font.pages = pagesOf(v.u.c);
    }
    if (getValue(p, object::kLang, 0, &v) == FcResultMatch && v.type == FcTypeLangSet)
        font.langSet = const_cast<FcLangSet*>(v.u.l);
    font.weight = numberOf(p, object::kWeight).value_or(FC_WEIGHT_REGULAR);
    font.slant = static_cast<int>(numberOf(p, object::kSlant).value_or(FC_SLANT_ROMAN));
    font.width = numberOf(p, object::kWidth).value_or(FC_WIDTH_NORMAL);
    if (const std::optional<double> spacing = numberOf(p, object::kSpacing)) {
        font.hasSpacing = true;
        font.spacing = static_cast<int>(*spacing);
    }
    const std::optional<bool> outline = boolOf(p, object::kOutline), scalable = boolOf(p, object::kScalable);
    font.hasOutline = outline && scalable;
    font.outline = outline.value_or(false);
    font.scalable = scalable.value_or(false);
    if (const std::optional<bool> color = boolOf(p, object::kColor)) {
        font.hasTraits = true;
        font.color = *color;
    }
    return font;
}

// The candidates of `sets`, each pattern once, in their order: a font
// pattern that shows all its facts and adds nothing stands for its served
// font; any other is read into `read`, which must not move meanwhile.
std::vector<Candidate> candidatesOf(FcFontSet** sets, int nsets, std::vector<ServedFont>& read) {
    std::vector<Candidate> candidates;
    std::size_t count = 0;
    for (int s = 0; sets && s < nsets; ++s)
        if (sets[s]) count += static_cast<std::size_t>(std::max(sets[s]->nfont, 0));
    candidates.reserve(count);
    read.reserve(count);
    for (int s = 0; sets && s < nsets; ++s) {
        for (int i = 0; sets[s] && i < sets[s]->nfont; ++i) {
            const Pattern* p = patternOf(sets[s]->fonts[i]);
            if (!p) continue;
            if (p->font && p->shown == kAllFacts && p->elements.empty()) {
                candidates.push_back({p, p->font});
            } else {
                read.push_back(fontOfPattern(*p, candidates.size()));
                candidates.push_back({p, &read.back()});
            }
        }
    }
    return candidates;
}

// What a call over a program's font sets reads first: the request, and the
// sets' candidates, which point into `read` (candidatesOf()).
struct OverSets {
    const Pattern* request = nullptr;
    Request asked;
    std::vector<ServedFont> read;
    std::vector<Candidate> candidates;
};

// Reads the request `p` makes of `sets` into `over`. False, with no
// candidate, when p is no porting pattern or the library could not start.
// Throws std::bad_alloc.
bool readOverSets(FcPattern* p, FcFontSet** sets, int nsets, OverSets& over) {
    over.request = patternOf(p);
    const ServedFonts* fonts = over.request ? servedFonts() : nullptr;
    if (!fonts) return false;
    over.asked = readRequest(*over.request, *fonts);
    over.candidates = candidatesOf(sets, nsets, over.read);
    return true;
}

// Whether the served font of `a` shows the same values of `mask` as `b`.
bool sameShown(const ServedFont& a, const ServedFont& b, FactMask mask) {
    for (ObjectId fact = 0; fact < object::kFactCount; ++fact) {
        if (!(mask & factBit(fact))) continue;
        for (int id = 0;; ++id) {
            FcValue va, vb;
            const bool ha = fontValue(a, fact, &va, id), hb = fontValue(b, fact, &vb, id);
            if (ha != hb || (ha && !sameValue(va, vb))) return false;
            if (!ha) break;
        }
    }
    return true;
}

std::uint64_t shownHash(const ServedFont& font, FactMask mask) {
    // Texts and numbers only: a character set or language set is the same
    // as another one's rarely enough that equality settles it.
    std::uint64_t hash = 1469598103934665603u;
    for (ObjectId fact = 0; fact < object::kFactCount; ++fact) {
        FcValue v;
        if (!(mask & factBit(fact))) continue;
        for (int id = 0; fontValue(font, fact, &v, id); ++id) {
            hash = (hash ^ fact) * 1099511628211u;
            if (v.type == FcTypeString)
                for (const FcChar8* c = v.u.s; *c; ++c) hash = (hash ^ *c) * 1099511628211u;
            else if (v.type == FcTypeInteger || v.type == FcTypeBool)
                hash = (hash ^ static_cast<std::uint64_t>(v.type == FcTypeInteger ? v.u.i : v.u.b)) * 1099511628211u;
            else if (v.type == FcTypeDouble)
                hash = (hash ^ std::hash<double>{}(v.u.d)) * 1099511628211u;
        }
    }
    return hash;
}

// The union of the fonts' code points, as a new set; null when memory runs
// out.
FcCharSet* coverageOf(const std::vector<const ServedFont*>& fonts) {
    std::vector<CharPage> pages;
    for (const ServedFont* font : fonts) {
        if (!font->hasCharSet) continue;
        std::vector<CharPage> merged;
        merged.reserve(pages.size() + font->pages.size());
        auto a = pages.begin();
        auto b = font->pages.begin();
        while (a != pages.end() || b != font->pages.end()) {
            if (b == font->pages.end() || (a != pages.end() && a->index < b->index)) {
                merged.push_back(*a++);
            } else if (a == pages.end() || b->index < a->index) {
                merged.push_back(*b++);
            } else {
                CharPage page = *a++;
                for (std::size_t i = 0; i < page.bits.size(); ++i) page.bits[i] |= b->bits[i];
                ++b;
                merged.push_back(page);
            }
        }
        pages.swap(merged);
    }
    return need(charSetTaking(std::move(pages)));
}

std::vector<const ServedFont*> everyFont(const ServedFonts& fonts) {
    std::vector<const ServedFont*> all;
    all.reserve(fonts.fonts.size());
    for (const ServedFont& font : fonts.fonts) all.push_back(&font);
    return all;
}

// The rendering advice the library gives every font, where the prepared
// pattern has none of its own: hinting, full hinting, anti-aliasing.
void addAdvice(Pattern& prepared) {
    const auto add = [&](ObjectId object, FcValue v) {
        if (!holds(prepared, object) && addValue(prepared, object, v, true, Binding::Strong) == Added::OutOfMemory)
            throw std::bad_alloc();
    };
    FcValue yes{};
    yes.type = FcTypeBool;
    yes.u.b = FcTrue;
    FcValue full{};
    full.type = FcTypeInteger;
    full.u.i = FC_HINT_FULL;
    add(object::kHinting, yes);
    add(object::kHintStyle, full);
    add(object::kAntialias, yes);
}

// The font's values, and the request's of every object the font has none
// of; then the library's rendering advice where neither gives one.
Pattern* prepare(const Pattern& request, const Pattern& font) {
    std::unique_ptr<Pattern, void (*)(Pattern*)> prepared(copyPattern(font), releasePattern);
    for (ObjectId object : objectsOf(request)) {
        if (holds(*prepared, object)) continue;
        FcValue v;
        for (int id = 0; getValue(request, object, id, &v) == FcResultMatch; ++id)
            if (addValue(*prepared, object, v, true, bindingOf(request, object, id)) == Added::OutOfMemory)
                throw std::bad_alloc();
    }
    addAdvice(*prepared);
    return prepared.release();
}

// The served font's own pattern, showing every fact.
OwnedPattern fontPattern(const ServedFont* font, FactMask shown = kAllFacts) {
    return OwnedPattern(need(newFontPattern(font, shown)));
}

// A match's answer and *result, as FcFontMatch and FcFontSetMatch give
// them. choose(none) gives the nearest font made ready for the request, or
// null: with `none` set when there is no font to choose, else because
// memory ran out or the library could not start. *result: FcResultMatch
// with a pattern, FcResultNoMatch with none or for a null request,
// FcResultOutOfMemory otherwise.
template <typename Choose> FcPattern* answerMatch(const FcPattern* p, FcResult* result, Choose&& choose) noexcept {
    bool none = false;
    FcPattern* chosen = atBoundary([&] { return choose(none); }, static_cast<FcPattern*>(nullptr));
    if (result) *result = chosen ? FcResultMatch : none || !p ? FcResultNoMatch : FcResultOutOfMemory;
    return chosen;
}

}  // namespace

// ---- Over the served fonts ---------------------------------------------------------------

// FcFontRenderPrepare of the nearest font with the request: the font's own
// family, style, weight, slant, width, character set and languages, so
// that a program can tell a substitute from the font it asked for. Null
// and FcResultNoMatch when no font is served; null and FcResultOutOfMemory
// when memory runs out (or the library could not start), never another
// font.
extern "C" FcPattern* quelldex_porting_FcFontMatch(FcConfig*, FcPattern* p, FcResult* result) noexcept {
    if (p && !patternOf(p)) return FcFontMatch(nullptr, p, result);
    return answerMatch(p, result, [&](bool& none) -> FcPattern* {
        const ServedFonts* fonts = p ? servedFonts() : nullptr;
        if (!fonts) return nullptr;
        const Request request = readRequest(*patternOf(p), *fonts);
        const ServedFont* best = nearestFont(request, everyFont(*fonts));
        if (!best) {
            none = true;
            return nullptr;
        }
        const OwnedPattern font = fontPattern(best);
        return handleOf(prepare(*patternOf(p), *patternOf(font.get())));
    });
}

// The served fonts that answer every property the request names, each as a
// pattern of the objects of `os` (every fact for a null set), each such
// pattern once. Null when memory runs out (or the library could not
// start), never a shorter list.
extern "C" FcFontSet* quelldex_porting_FcFontList(FcConfig*, FcPattern* p, FcObjectSet* os) noexcept {
    if (p && !patternOf(p)) return FcFontList(nullptr, p, os);
    return atBoundary(
        [&]() -> FcFontSet* {
            const ServedFonts* fonts = p ? servedFonts() : nullptr;
            if (!fonts) return nullptr;
            const Request request = readRequest(*patternOf(p), *fonts);
            const FactMask mask = maskOf(os);
            const bool unique = (mask & factBit(object::kFile)) != 0;
            std::unordered_multimap<std::uint64_t, const ServedFont*> seen;
            OwnedSet listed = newSet();
            for (const ServedFont& font : fonts->fonts) {
                if (!answersList(request, font)) continue;
                if (!unique) {
                    const std::uint64_t hash = shownHash(font, mask);
                    const auto [from, to] = seen.equal_range(hash);
                    if (std::any_of(from, to, [&](const auto& entry) { return sameShown(*entry.second, font, mask); }))
                        continue;
                    seen.emplace(hash, &font);
                }
                append(listed.get(), fontPattern(&font, mask));
            }
            return listed.release();
        },
        static_cast<FcFontSet*>(nullptr));
}

// Every served font, nearest first, each a pattern of all its facts (pass it
// with the request to FcFontRenderPrepare); its first font is FcFontMatch's.
// With `trim`, a font that adds no code point to those before it is left
// out; *csp, when asked, is the union of the listed fonts' code points,
// which the caller destroys. *result is FcResultMatch with a font,
// FcResultNoMatch with none (an empty set), FcResultOutOfMemory with null.
extern "C" FcFontSet* quelldex_porting_FcFontSort(FcConfig*, FcPattern* p, FcBool trim, FcCharSet** csp,
                                                  FcResult* result) noexcept {
    if (p && !patternOf(p)) return FcFontSort(nullptr, p, trim, csp, result);
    if (csp) *csp = nullptr;
    if (result) *result = p ? FcResultOutOfMemory : FcResultNoMatch;
    return atBoundary(
        [&]() -> FcFontSet* {
            const ServedFonts* fonts = p ? servedFonts() : nullptr;
            if (!fonts) return nullptr;
            const Request request = readRequest(*patternOf(p), *fonts);
            const std::vector<const ServedFont*> sorted = sortFonts(request, everyFont(*fonts), trim != FcFalse);
            OwnedSet set = newSet();
            for (const ServedFont* font : sorted) append(set.get(), fontPattern(font));
            if (csp) *csp = coverageOf(sorted);
            if (result) *result = sorted.empty() ? FcResultNoMatch : FcResultMatch;
            return set.release();
        },
        static_cast<FcFontSet*>(nullptr));
}

extern "C" FcPattern* FcFontRenderPrepare(FcConfig*, FcPattern* pat, FcPattern* font) noexcept {
    const Pattern* request = patternOf(pat);
    const Pattern* chosen = patternOf(font);
    if (!request || !chosen) return nullptr;
    return atBoundary([&] { return handleOf(prepare(*request, *chosen)); }, static_cast<FcPattern*>(nullptr));
}

// ---- Over a program's font sets ------------------------------------------------------------

extern "C" FcPattern* FcFontSetMatch(FcConfig*, FcFontSet** sets, int nsets, FcPattern* p, FcResult* result) noexcept {
    return answerMatch(p, result, [&](bool& none) -> FcPattern* {
        OverSets over;
        if (!readOverSets(p, sets, nsets, over)) return nullptr;
        std::vector<const ServedFont*> choices;
        choices.reserve(over.candidates.size());
        for (const Candidate& c : over.candidates) choices.push_back(c.font);
        const ServedFont* best = nearestFont(over.asked, choices);
        if (!best) {
            none = true;
            return nullptr;
        }
        const auto at = std::find_if(over.candidates.begin(), over.candidates.end(),
                                     [&](const Candidate& c) { return c.font == best; });
        return handleOf(prepare(*over.request, *at->pattern));
    });
}

// The sets' own patterns, nearest first, each with a reference of the
// returned set's, which FcFontSetDestroy drops.
extern "C" FcFontSet* FcFontSetSort(FcConfig*, FcFontSet** sets, int nsets, FcPattern* p, FcBool trim,
                                    FcCharSet** csp, FcResult* result) noexcept {
    if (csp) *csp = nullptr;
    if (result) *result = p ? FcResultOutOfMemory : FcResultNoMatch;
    return atBoundary(
        [&]() -> FcFontSet* {
            OverSets over;
            if (!readOverSets(p, sets, nsets, over)) return nullptr;
            std::vector<const ServedFont*> choices;
            std::unordered_map<const ServedFont*, const Pattern*> patternOfChoice;
            for (const Candidate& c : over.candidates) {
                if (!patternOfChoice.emplace(c.font, c.pattern).second) continue;  // a font in two sets, once
                choices.push_back(c.font);
            }
            const std::vector<const ServedFont*> sorted = sortFonts(over.asked, choices, trim != FcFalse);
            OwnedSet set = newSet();
            for (const ServedFont* font : sorted) {
                Pattern* pattern = const_cast<Pattern*>(patternOfChoice.at(font));
                referencePattern(*pattern);
                append(set.get(), OwnedPattern(handleOf(pattern)));
            }
            if (csp) *csp = coverageOf(sorted);
            if (result) *result = sorted.empty() ? FcResultNoMatch : FcResultMatch;
            return set.release();
        },
        static_cast<FcFontSet*>(nullptr));
}

// The fonts of the sets that answer every property the request names,
// each as a copy of its pattern with the objects of `os` alone (all of
// them for a null set), each such pattern once.
extern "C" FcFontSet* FcFontSetList(FcConfig*, FcFontSet** sets, int nsets, FcPattern* p, FcObjectSet* os) noexcept {
    return atBoundary(
        [&]() -> FcFontSet* {
            OverSets over;
            if (!readOverSets(p, sets, nsets, over)) return nullptr;
            OwnedSet listed = newSet();
            std::unordered_multimap<FcChar32, const Pattern*> seen;
            for (const Candidate& c : over.candidates) {
                if (!answersList(over.asked, *c.font)) continue;
                FcPattern* const original = handleOf(const_cast<Pattern*>(c.pattern));
                OwnedPattern copy(need(os ? FcPatternFilter(original, os) : handleOf(copyPattern(*c.pattern))));
                const Pattern& made = *patternOf(copy.get());
                const FcChar32 hash = hashPattern(made);
                const auto [from, to] = seen.equal_range(hash);
                if (std::any_of(from, to, [&](const auto& entry) { return samePatterns(*entry.second, made); }))
                    continue;
                seen.emplace(hash, &made);
                append(listed.get(), std::move(copy));
            }
            return listed.release();
        },
        static_cast<FcFontSet*>(nullptr));
}
