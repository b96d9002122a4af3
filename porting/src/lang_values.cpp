/*
 * Turns the language values of a pattern into wanted languages and measures how far a font is from
 * each. appendWanted() takes tags from tagsOf() and has wantedOf() look each up in the language
 * table once, so that languageDistance() can mostly compare indices instead of text. The small
 * functions between them pass language sets on to the FcLangSet calls.
 */
#include "lang_values.hpp"

#include "served_fonts.hpp"

#include "facts/language_table.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace quelldex::porting {

namespace {

// Gives text the spelling language sets use, as later comparisons are exact: "ZH_TW" becomes
// "zh-tw".
std::string normalizedTag(std::string_view tag) {
    std::string out;
    out.reserve(tag.size());
    for (char c : tag) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c == '_' ? '-' : c;
    return out;
}

WantedLanguage wantedOf(std::string tag) {
    WantedLanguage wanted;
    wanted.tag = std::move(tag);
    wanted.index = facts::languageIndex(wanted.tag);
    // The table is ascending by tag, so the tags of one language ("zh",
    // "zh-cn", ...) stand together: '-' sorts before every letter.
    const std::string_view language = std::string_view(wanted.tag).substr(0, wanted.tag.find('-'));
    const std::span<const facts::Language> table = facts::languageTable();
    // Compares the whole first part, so "fil" is not taken for "fi".
    const auto sameLanguage = [&](const facts::Language& entry) {
        const std::string_view other = entry.tag;
        return other.substr(0, other.find('-')) == language;
    };
    const auto first = std::lower_bound(table.begin(), table.end(), language,
                                        [](const facts::Language& entry, std::string_view t) { return entry.tag < t; });
    // The range is half open: tags at 200 to 203 give from 200 and to 204. A language the table
    // lacks gives an empty range, both ends equal.
    auto last = first;
    while (last != table.end() && sameLanguage(*last)) ++last;
    wanted.sameLanguageFrom = static_cast<std::uint16_t>(first - table.begin());
    wanted.sameLanguageTo = static_cast<std::uint16_t>(last - table.begin());
    return wanted;
}

struct StrSetDestroy {
    void operator()(FcStrSet* set) const noexcept { FcStrSetDestroy(set); }
};
struct StrListDone {
    void operator()(FcStrList* list) const noexcept { FcStrListDone(list); }
};

}  // namespace

FcLangSet* copyLangSet(const FcLangSet* set) noexcept { return FcLangSetCopy(set); }

void destroyLangSet(FcLangSet* set) noexcept { FcLangSetDestroy(set); }

bool sameLangSets(const FcLangSet* a, const FcLangSet* b) noexcept { return FcLangSetEqual(a, b) == FcTrue; }

// Agrees with sameLangSets(): a null set and an empty one are equal and hash alike.
std::uint64_t langSetHash(const FcLangSet* set) noexcept { return FcLangSetHash(set); }

std::vector<std::string> tagsOf(const FcValue& value) {
    std::vector<std::string> tags;
    if (value.type == FcTypeString && value.u.s) {
        tags.push_back(normalizedTag(reinterpret_cast<const char*>(value.u.s)));
    } else if (value.type == FcTypeLangSet && value.u.l) {
        const std::unique_ptr<FcStrSet, StrSetDestroy> langs(FcLangSetGetLangs(value.u.l));
        // Throwing keeps a failed allocation from passing for a value without languages.
        if (!langs) throw std::bad_alloc();
        const std::unique_ptr<FcStrList, StrListDone> list(FcStrListCreate(langs.get()));
        if (!list) throw std::bad_alloc();
        while (const FcChar8* tag = FcStrListNext(list.get())) tags.emplace_back(reinterpret_cast<const char*>(tag));
    }
    return tags;
}

void appendWanted(const FcValue& value, std::vector<WantedLanguage>& wanted) {
    for (std::string& tag : tagsOf(value)) wanted.push_back(wantedOf(std::move(tag)));
}

// 0 is the tag itself, 1 the same language with another territory, 2 neither. font.languages must
// be ascending for the searches below.
int languageDistance(const ServedFont& font, const WantedLanguage& language) noexcept {
    if (font.languages.empty() && font.langSet) {
        // A font a program's set describes: its language set says.
        switch (FcLangSetHasLang(font.langSet, reinterpret_cast<const FcChar8*>(language.tag.c_str()))) {
            case FcLangEqual: return 0;
            case FcLangDifferentTerritory: return 1;
            default: return 2;
        }
    }
    const auto covers = font.languages;
    if (language.index && std::binary_search(covers.begin(), covers.end(), *language.index)) return 0;
    // Finds the first covered index not below the range and checks that it lies inside. For 200 to
    // 204, a font covering 3 and 201 gives 1, one covering 3 and 210 gives 2. An empty range can
    // only give 2.
    const auto at = std::lower_bound(covers.begin(), covers.end(), language.sameLanguageFrom);
    return at != covers.end() && *at < language.sameLanguageTo ? 1 : 2;
}

}  // namespace quelldex::porting
