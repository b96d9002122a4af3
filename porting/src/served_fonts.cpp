/*
 * Builds one shared view of the fonts the library lists and answers questions about each font from
 * it. The first servedFonts() call runs readView under the lock: it lists the fonts, reads the
 * facts of their files, numbers the families by their nameKey, makes the character and language
 * sets and ranks the generic classes. fontValue and fontValueCount then read a single ServedFont
 * without locking. Answers point into the view or the facts, so forgetServedFonts() must not run
 * while a caller still uses them.
 */
#include "served_fonts.hpp"

#include "generic_classes.hpp"
#include "lang_sets.hpp"
#include "lasting.hpp"
#include "start.hpp"

#include "facts/font_facts.hpp"

#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>

namespace quelldex::porting {

namespace {

// The view, and the library's list it was read from, whose texts it points
// into; the facts it points into live until facts::forgetFacts().
struct View {
    ServedFonts fonts;
    FcFontSet* listed = nullptr;
    View() = default;
    // The destructor frees the sets and the list, so a copy would free them twice.
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    // Also runs when readView throws partway, when some fonts may still have null sets.
    ~View() {
        for (ServedFont& font : fonts.fonts) {
            releaseCharSet(font.charSet);
            FcLangSetDestroy(font.langSet);
        }
        FcFontSetDestroy(listed);
    }
};

struct State {
    std::mutex lock;
    std::unique_ptr<View> view;
};

State& state() { return lasting<State>(); }

FcChar32 countOf(std::span<const CharPage> pages) {
    FcChar32 count = 0;
    for (const CharPage& page : pages)
        for (std::uint32_t word : page.bits) count += static_cast<FcChar32>(std::popcount(word));
    return count;
}

// One served font: its file as the library serves it, and what the file
// says of itself. The family is the library's (upper-cased) only for a font
// that names none.
ServedFont servedFont(const char* file, const char* libraryFamily, const facts::FontFacts& facts) {
    ServedFont font;
    font.file = file;
    // Building the view from c_str() makes it end at the first NUL, so its data() can later be
    // handed out as a C string.
    font.family = !facts.family.empty() ? std::string_view(facts.family.c_str())
                                        : std::string_view(libraryFamily ? libraryFamily : "");
    font.style = facts.style.c_str();
    font.fullName = facts.fullName.c_str();
    font.postscriptName = facts.postscriptName.c_str();
    font.fontFormat = facts.fontFormat.c_str();
    // Made from the name chosen above, so a font known only by the library's family still gets a
    // usable key.
    font.familyKey = nameKey(font.family);
    font.styleKey = nameKey(font.style);
    font.otherFamilies.assign(facts.otherFamilies.begin(), facts.otherFamilies.end());
    font.otherStyles.assign(facts.otherStyles.begin(), facts.otherStyles.end());
    for (std::string_view style : font.otherStyles) font.otherStyleKeys.push_back(nameKey(style));
    font.hasCharSet = true;
    font.pages = facts.charset;
    font.codePoints = countOf(font.pages);
    font.languages = facts.languages;
    font.weight = facts.weight;
    font.slant = facts.slant;
    font.width = facts.width;
    font.spacing = facts.spacing;
    font.hasSpacing = true;
    font.index = facts.index;
    // Left empty otherwise, which makes fontValue answer false for the version.
    if (facts.hasFontVersion) font.fontVersion = facts.fontVersion;
    font.outline = facts.outline;
    font.scalable = facts.scalable;
    font.hasOutline = true;
    font.color = facts.color;
    font.symbol = facts.symbol;
    font.variable = facts.variable;
    font.hasTraits = true;
    font.hasOs2 = facts.hasOs2;
    font.familyClass = facts.familyClass;
    font.panose = facts.panose;
    return font;
}

// Every font of the library's list of all fonts whose file FreeType reads as
// a font, in the list's order, with the facts of all read at once.
std::unique_ptr<View> readView() {
    // Owned from the start, so any throw below frees the list and the sets made so far.
    auto view = std::make_unique<View>();
    FcPattern* everything = FcPatternCreate();
    if (!everything) throw std::bad_alloc();
    view->listed = FcFontList(nullptr, everything, nullptr);
    FcPatternDestroy(everything);
    if (!view->listed) throw std::bad_alloc();
    std::vector<const char*> files, families;
    files.reserve(static_cast<std::size_t>(view->listed->nfont));
    families.reserve(files.capacity());
    for (int i = 0; i < view->listed->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // Entries without a file are skipped before either push, which keeps `files` and
        // `families` in step by index. A missing family stays null, and servedFont reads that as
        // an empty name.
        if (FcPatternGetString(view->listed->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FcPatternGetString(view->listed->fonts[i], FC_FAMILY, 0, &family);
        files.push_back(reinterpret_cast<const char*>(file));
        families.push_back(reinterpret_cast<const char*>(family));
    }
    const std::vector<const facts::FontFacts*> facts = facts::factsOfFiles(files);
    std::vector<ServedFont>& fonts = view->fonts.fonts;
    fonts.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!facts[i] || !facts[i]->isFont) continue;
        fonts.push_back(servedFont(files[i], families[i], *facts[i]));
        // Counts only the fonts kept: if the second of three is dropped, the third gets order 1.
        fonts.back().order = fonts.size() - 1;
    }
    const auto familyNumber = [&](std::string key, std::string_view name) {
        auto& ids = view->fonts.familyIds;
        // The size is read before the insertion, so the first key gets 0 and the next new one 1,
        // while a known key keeps its number. Pushing a name only for a new key keeps
        // familyNames[id] matched to that number.
        const auto [at, added] = ids.try_emplace(std::move(key), static_cast<std::uint32_t>(ids.size()));
        if (added) view->fonts.familyNames.push_back(name);
        return at->second;
    };
    for (ServedFont& font : fonts) font.familyId = familyNumber(font.familyKey, font.family);
    // The other families after every font's own, so that a family's number
    // does not depend on which of its faces names it second.
    for (ServedFont& font : fonts)
        for (std::string_view family : font.otherFamilies) {
            const std::uint32_t id = familyNumber(nameKey(family), family);
            // Another family that differs from the font's own only in case or blanks has the same
            // number and is left out, so positions here need not match those in otherFamilies.
            if (id != font.familyId) font.otherFamilyIds.push_back(id);
        }
    for (ServedFont& font : fonts) {
        font.charSet = constantCharSet(font.pages);
        if (!font.charSet) throw std::bad_alloc();
        font.langSet = langSetOf(font.languages);
        if (!font.langSet) throw std::bad_alloc();
    }
    // Has to follow the numbering, because the class lists name families by those numbers.
    rankClasses(view->fonts);
    return view;
}

FcValue typed(FcType type) {
    FcValue v{};
    v.type = type;
    return v;
}

bool answer(FcValue* out, const FcValue& v) {
    *out = v;
    return true;
}

bool textAnswer(FcValue* out, std::string_view text) {
    // An empty name counts as no value. Other text goes out as a bare pointer without its length,
    // so it must end at a NUL.
    if (text.empty()) return false;
    FcValue v = typed(FcTypeString);
    v.u.s = reinterpret_cast<const FcChar8*>(text.data());
    return answer(out, v);
}

bool integerAnswer(FcValue* out, int i) {
    FcValue v = typed(FcTypeInteger);
    v.u.i = i;
    return answer(out, v);
}

// A whole number as an integer, as programs that read FcPatternGet expect
// of weight and width; another as a double.
bool numberAnswer(FcValue* out, double d) {
    // 80.0 goes out as the integer 80 and 87.5 as a double. The 1e9 bound keeps the cast within
    // int; NaN fails the first test and infinity the second, so both stay doubles.
    if (d == std::floor(d) && std::fabs(d) < 1e9) return integerAnswer(out, static_cast<int>(d));
    FcValue v = typed(FcTypeDouble);
    v.u.d = d;
    return answer(out, v);
}

bool boolAnswer(FcValue* out, bool b) {
    FcValue v = typed(FcTypeBool);
    v.u.b = b ? FcTrue : FcFalse;
    return answer(out, v);
}

}  // namespace

std::string nameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        // Only spaces and tabs are dropped: "DejaVu Sans" becomes "dejavusans", while hyphens and
        // non-ASCII bytes stay.
        if (c == ' ' || c == '\t') continue;
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

bool sameName(std::string_view a, std::string_view b) noexcept {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && blank(a[i])) ++i;
        while (j < b.size() && blank(b[j])) ++j;
        // Tested after blanks are skipped on both sides, so "Noto Sans" equals "notosans " despite
        // the trailing blank. This must keep the same rules as nameKey, or names and keys would
        // disagree.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (lower(a[i++]) != lower(b[j++])) return false;
    }
}

const ServedFonts* servedFonts() noexcept {
    if (!ensureStarted()) return nullptr;
    State& s = state();
    try {
        // Held through the whole build, so threads that arrive during it wait and then share the
        // same view instead of building a second.
        std::lock_guard hold(s.lock);
        if (!s.view) s.view = readView();
        return &s.view->fonts;
    } catch (...) {
        return nullptr;
    }
}

void forgetServedFonts() noexcept {
    State& s = state();
    // Declared outside the locked block so that the view is destroyed after the lock is released;
    // a later servedFonts() finds none and builds anew.
    std::unique_ptr<View> view;
    {
        std::lock_guard hold(s.lock);
        view = std::move(s.view);
    }
}

int fontValueCount(const ServedFont& font, ObjectId object) noexcept {
    FcValue ignored;
    // Without a first value the count is 0, even if other names exist, in agreement with
    // fontValue.
    if (!fontValue(font, object, &ignored)) return 0;
    if (object == object::kFamily) return 1 + static_cast<int>(font.otherFamilies.size());
    if (object == object::kStyle) return 1 + static_cast<int>(font.otherStyles.size());
    return 1;
}

bool fontValue(const ServedFont& font, ObjectId object, FcValue* out, int id) noexcept {
    if (id != 0) {
        const std::vector<std::string_view>* others = object == object::kFamily ? &font.otherFamilies
                                                      : object == object::kStyle ? &font.otherStyles
                                                                                 : nullptr;
        // The others follow the first, which a font without a name lacks.
        FcValue first;
        if (!others || id < 0 || static_cast<std::size_t>(id) > others->size() || !fontValue(font, object, &first))
            return false;
        // Id 0 is the font's own name, so id 1 is others[0]: with two others, ids 1 and 2 answer
        // and 3 has already failed above.
        return textAnswer(out, (*others)[static_cast<std::size_t>(id) - 1]);
    }
    // `out` is written only when the answer is true. Sets and texts are lent, not copied, so the
    // caller must not free them.
    switch (object) {
        case object::kFamily: return textAnswer(out, font.family);
        case object::kStyle: return textAnswer(out, font.style);
        case object::kFullName: return textAnswer(out, font.fullName);
        case object::kPostscriptName: return textAnswer(out, font.postscriptName);
        case object::kFontFormat: return textAnswer(out, font.fontFormat);
        case object::kFile: return textAnswer(out, font.file ? font.file : "");
        case object::kIndex: return integerAnswer(out, font.index);
        case object::kWeight: return numberAnswer(out, font.weight);
        case object::kSlant: return integerAnswer(out, font.slant);
        case object::kWidth: return numberAnswer(out, font.width);
        case object::kSpacing: return font.hasSpacing && integerAnswer(out, font.spacing);
        case object::kCharSet: {
            if (!font.charSet) return false;
            FcValue v = typed(FcTypeCharSet);
            v.u.c = font.charSet;
            return answer(out, v);
        }
        case object::kLang: {
            if (!font.langSet) return false;
            FcValue v = typed(FcTypeLangSet);
            v.u.l = font.langSet;
            return answer(out, v);
        }
        case object::kOutline: return font.hasOutline && boolAnswer(out, font.outline);
        case object::kScalable: return font.hasOutline && boolAnswer(out, font.scalable);
        // Tests whether a version is present, not its value, so a version of 0 is still answered.
        case object::kFontVersion: return font.fontVersion && integerAnswer(out, *font.fontVersion);
        case object::kColor: return font.hasTraits && boolAnswer(out, font.color);
        case object::kSymbol: return font.hasTraits && boolAnswer(out, font.symbol);
        case object::kVariable: return font.hasTraits && boolAnswer(out, font.variable);
        default: return false;
    }
}

}  // namespace quelldex::porting
