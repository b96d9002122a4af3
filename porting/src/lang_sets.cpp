// FcLangSet, and the calls on the language table. A tag's language is its
// first part and the rest its territory (or script): "zh" and "tw" in
// "zh-tw", "sr" and "latn" in "sr-latn". Tags are compared ignoring ASCII
// case, with '_' read as '-'. A null set reads as the empty one; calls that
// change a set refuse null.
#include "lang_sets.hpp"

#include "c_boundary.hpp"
#include "char_set.hpp"
#include "lasting.hpp"
#include "string_sets.hpp"

#include "facts/language_table.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::porting {

namespace {

using facts::languageTable;

struct LangSet {
    std::vector<std::uint64_t> known = std::vector<std::uint64_t>((languageTable().size() + 63) / 64);
    std::set<std::string> others;  // tags the table lacks, normalized

    bool has(std::size_t i) const { return known[i / 64] >> (i % 64) & 1; }
    void set(std::size_t i, bool on) {
        if (on) known[i / 64] |= std::uint64_t{1} << (i % 64);
        else known[i / 64] &= ~(std::uint64_t{1} << (i % 64));
    }
    // Calls `visit(tag)` for every tag, the table's first (in its order),
    // then the others (in theirs).
    template <typename Visit> void forEach(Visit&& visit) const {
        for (std::size_t i = 0; i < languageTable().size(); ++i)
            if (has(i)) visit(std::string_view(languageTable()[i].tag));
        for (const std::string& tag : others) visit(std::string_view(tag));
    }
};

LangSet* own(FcLangSet* ls) { return reinterpret_cast<LangSet*>(ls); }
const LangSet* own(const FcLangSet* ls) { return reinterpret_cast<const LangSet*>(ls); }
FcLangSet* handle(LangSet* ls) { return reinterpret_cast<FcLangSet*>(ls); }

// A set as the calls read one: null is the empty set.
class Reading {
public:
    explicit Reading(const FcLangSet* ls) : set_(own(ls)) {}
    std::uint64_t word(std::size_t i) const { return set_ ? set_->known[i] : 0; }
    std::size_t words() const { return (languageTable().size() + 63) / 64; }
    bool has(std::size_t i) const { return set_ && set_->has(i); }
    bool hasOther(const std::string& tag) const { return set_ && set_->others.count(tag); }
    template <typename Visit> void forEach(Visit&& visit) const {
        if (set_) set_->forEach(visit);
    }
    const LangSet* set() const { return set_; }

private:
    const LangSet* set_;
};

Reading read(const FcLangSet* ls) { return Reading(ls); }

// A tag as sets hold it: lower case, '-' between the parts. Throws
// std::bad_alloc.
std::string normalized(std::string_view tag) {
    std::string out(tag);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c == '_') c = '-';
    }
    return out;
}

std::string_view languagePart(std::string_view tag) { return tag.substr(0, tag.find('-')); }
bool hasTerritory(std::string_view tag) { return tag.find('-') != std::string_view::npos; }

// How `a` stands to `b`: the same tag, the same language in another
// territory, or another language.
FcLangResult compareTags(std::string_view a, std::string_view b) {
    if (a == b) return FcLangEqual;
    return languagePart(a) == languagePart(b) ? FcLangDifferentTerritory : FcLangDifferentLang;
}

FcLangResult closest(FcLangResult a, FcLangResult b) { return a < b ? a : b; }

// How `ls` stands to `tag` (normalized): the closest of its tags. Throws
// std::bad_alloc.
FcLangResult hasTag(const Reading& ls, std::string_view tag) {
    if (const std::optional<std::uint16_t> index = quelldex::facts::languageIndex(tag); index && ls.has(*index))
        return FcLangEqual;
    if (ls.hasOther(std::string(tag))) return FcLangEqual;
    FcLangResult result = FcLangDifferentLang;
    ls.forEach([&](std::string_view mine) { result = closest(result, compareTags(mine, tag)); });
    return result;
}

void add(LangSet& ls, std::string_view tag) {
    if (const std::optional<std::uint16_t> index = quelldex::facts::languageIndex(tag)) ls.set(*index, true);
    else ls.others.insert(std::string(tag));
}

template <typename Make> FcLangSet* made(Make&& make) {
    return atBoundary([&]() -> FcLangSet* { return handle(make().release()); }, static_cast<FcLangSet*>(nullptr));
}

// The character sets of the table's languages, made when first asked for
// and kept for the program's life, as the interface's are.
struct LanguageCharSets {
    std::mutex lock;
    std::vector<FcCharSet*> sets;  // one a language, null until made
};

// A new set that is a copy of `ls`'s, or an empty one for null. Throws
// std::bad_alloc.
std::unique_ptr<LangSet> copyOf(const FcLangSet* ls) {
    return ls ? std::make_unique<LangSet>(*own(ls)) : std::make_unique<LangSet>();
}

}  // namespace

FcLangSet* langSetOf(std::span<const std::uint16_t> languages) noexcept {
    return made([&] {
        auto ls = std::make_unique<LangSet>();
        for (std::uint16_t language : languages)
            if (language < languageTable().size()) ls->set(language, true);
        return ls;
    });
}

bool langSetHas(const FcLangSet* ls, std::uint16_t language) noexcept {
    return ls && language < languageTable().size() && own(ls)->has(language);
}

std::vector<std::uint16_t> languagesOf(const FcLangSet* ls) {
    std::vector<std::uint16_t> languages;
    for (std::size_t i = 0; ls && i < languageTable().size(); ++i)
        if (own(ls)->has(i)) languages.push_back(static_cast<std::uint16_t>(i));
    return languages;
}

}  // namespace quelldex::porting

using namespace quelldex::porting;

extern "C" FcLangSet* FcLangSetCreate(void) noexcept {
    return made([] { return std::make_unique<LangSet>(); });
}

extern "C" void FcLangSetDestroy(FcLangSet* ls) noexcept { delete own(ls); }

extern "C" FcLangSet* FcLangSetCopy(const FcLangSet* ls) noexcept {
    if (!ls) return nullptr;
    return made([ls] { return std::make_unique<LangSet>(*own(ls)); });
}

extern "C" FcBool FcLangSetAdd(FcLangSet* ls, const FcChar8* lang) noexcept {
    if (!ls || !lang) return FcFalse;
    return atBoundary(
        [&] {
            add(*own(ls), normalized(reinterpret_cast<const char*>(lang)));
            return FcTrue;
        },
        FcFalse);
}

// FcTrue whether or not the set held the language.
extern "C" FcBool FcLangSetDel(FcLangSet* ls, const FcChar8* lang) noexcept {
    if (!ls || !lang) return FcFalse;
    return atBoundary(
        [&] {
            const std::string tag = normalized(reinterpret_cast<const char*>(lang));
            if (const std::optional<std::uint16_t> index = quelldex::facts::languageIndex(tag)) own(ls)->set(*index, false);
            else own(ls)->others.erase(tag);
            return FcTrue;
        },
        FcFalse);
}

extern "C" FcLangResult FcLangSetHasLang(const FcLangSet* ls, const FcChar8* lang) noexcept {
    if (!lang) return FcLangDifferentLang;
    return atBoundary([&] { return hasTag(read(ls), normalized(reinterpret_cast<const char*>(lang))); },
                      FcLangDifferentLang);
}

extern "C" FcLangResult FcLangSetCompare(const FcLangSet* lsa, const FcLangSet* lsb) noexcept {
    const Reading a = read(lsa), b = read(lsb);
    for (std::size_t i = 0; i < a.words(); ++i)
        if (a.word(i) & b.word(i)) return FcLangEqual;
    return atBoundary(
        [&] {
            FcLangResult result = FcLangDifferentLang;
            a.forEach([&](std::string_view tag) {
                if (result != FcLangEqual) result = closest(result, hasTag(b, tag));
            });
            return result;
        },
        FcLangDifferentLang);
}

// Every tag of `lsb` is in `lsa`, or `lsa` has its language with no
// territory, or it has none and `lsa` has its language in some territory.
extern "C" FcBool FcLangSetContains(const FcLangSet* lsa, const FcLangSet* lsb) noexcept {
    const Reading a = read(lsa), b = read(lsb);
    bool all = true;
    b.forEach([&](std::string_view wanted) {
        if (!all) return;
        bool found = false;
        a.forEach([&](std::string_view mine) {
            if (found) return;
            const FcLangResult how = compareTags(mine, wanted);
            found = how == FcLangEqual ||
                    (how == FcLangDifferentTerritory && (!hasTerritory(mine) || !hasTerritory(wanted)));
        });
        all = found;
    });
    return all ? FcTrue : FcFalse;
}

extern "C" FcBool FcLangSetEqual(const FcLangSet* lsa, const FcLangSet* lsb) noexcept {
    const Reading a = read(lsa), b = read(lsb);
    for (std::size_t i = 0; i < a.words(); ++i)
        if (a.word(i) != b.word(i)) return FcFalse;
    const std::size_t othersA = a.set() ? a.set()->others.size() : 0, othersB = b.set() ? b.set()->others.size() : 0;
    if (othersA != othersB) return FcFalse;
    return othersA == 0 || a.set()->others == b.set()->others ? FcTrue : FcFalse;
}

extern "C" FcChar32 FcLangSetHash(const FcLangSet* ls) noexcept {
    const Reading set = read(ls);
    FcChar32 hash = 0x811C9DC5u;
    auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x01000193u; };
    for (std::size_t w = 0; w < set.words(); ++w)
        for (int i = 0; i < 8; ++i) mix(static_cast<unsigned char>(set.word(w) >> (8 * i)));
    if (set.set())
        for (const std::string& tag : set.set()->others) {
            for (char c : tag) mix(static_cast<unsigned char>(c));
            mix(0);
        }
    return hash;
}

extern "C" FcStrSet* FcLangSetGetLangs(const FcLangSet* ls) noexcept {
    return atBoundary(
        [ls] {
            std::vector<std::string> tags;
            read(ls).forEach([&](std::string_view tag) { tags.emplace_back(tag); });
            return stringSetOf(tags);
        },
        static_cast<FcStrSet*>(nullptr));
}

extern "C" FcLangSet* FcLangSetUnion(const FcLangSet* a, const FcLangSet* b) noexcept {
    return made([&] {
        std::unique_ptr<LangSet> ls = copyOf(a);
        const Reading other = read(b);
        for (std::size_t i = 0; i < ls->known.size(); ++i) ls->known[i] |= other.word(i);
        if (other.set()) ls->others.insert(other.set()->others.begin(), other.set()->others.end());
        return ls;
    });
}

extern "C" FcLangSet* FcLangSetSubtract(const FcLangSet* a, const FcLangSet* b) noexcept {
    return made([&] {
        std::unique_ptr<LangSet> ls = copyOf(a);
        const Reading other = read(b);
        for (std::size_t i = 0; i < ls->known.size(); ++i) ls->known[i] &= ~other.word(i);
        if (other.set())
            for (const std::string& tag : other.set()->others) ls->others.erase(tag);
        return ls;
    });
}

extern "C" FcStrSet* FcGetLangs(void) noexcept {
    return atBoundary(
        [] {
            std::vector<std::string> tags;
            for (const quelldex::facts::Language& language : languageTable()) tags.emplace_back(language.tag);
            return stringSetOf(tags);
        },
        static_cast<FcStrSet*>(nullptr));
}

// "en_US.UTF-8" is "en-us" where the table has it, else "en" where it has
// that, else "en-us" all the same; the encoding (after '.') and the modifier
// (after '@') are left out. A new text for FcStrFree; null for null, an
// empty tag and when memory runs out.
extern "C" FcChar8* FcLangNormalize(const FcChar8* lang) noexcept {
    if (!lang) return nullptr;
    return atBoundary(
        [lang]() -> FcChar8* {
            std::string_view text = reinterpret_cast<const char*>(lang);
            text = text.substr(0, text.find_first_of(".@"));
            const std::string tag = normalized(text);
            if (tag.empty()) return nullptr;
            std::string chosen = tag;
            if (!quelldex::facts::languageIndex(tag) && quelldex::facts::languageIndex(languagePart(tag)))
                chosen = std::string(languagePart(tag));
            return FcStrCopy(reinterpret_cast<const FcChar8*>(chosen.c_str()));
        },
        static_cast<FcChar8*>(nullptr));
}

// The table's characters of the language `lang`, else of its language part
// ("en" for "en-us"); null for a language the table lacks. The set belongs to
// the porting library and lives as long as the program.
extern "C" const FcCharSet* FcLangGetCharSet(const FcChar8* lang) noexcept {
    if (!lang) return nullptr;
    return atBoundary(
        [lang]() -> const FcCharSet* {
            const std::string tag = normalized(reinterpret_cast<const char*>(lang));
            std::optional<std::uint16_t> index = quelldex::facts::languageIndex(tag);
            if (!index) index = quelldex::facts::languageIndex(languagePart(tag));
            if (!index) return nullptr;
            LanguageCharSets& sets = lasting<LanguageCharSets>();
            std::lock_guard hold(sets.lock);
            if (sets.sets.empty()) sets.sets.resize(languageTable().size());
            FcCharSet*& set = sets.sets[*index];
            if (!set) set = charSetOfPages(quelldex::facts::pagesOf(languageTable()[*index]));
            return set;
        },
        static_cast<const FcCharSet*>(nullptr));
}
