// Languages as patterns hold them ("lang": a language set, or a tag as a
// text) and as choices weigh them: a set is copied into a pattern, as the
// interface's patterns copy it, and compared and hashed with the pattern;
// a request's tags are read once, and a font's languages are the table's
// (facts/language_table.hpp) that its code points cover.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelldex::porting {

struct ServedFont;

// A copy of `set`; null when memory runs out.
FcLangSet* copyLangSet(const FcLangSet* set) noexcept;
void destroyLangSet(FcLangSet* set) noexcept;
bool sameLangSets(const FcLangSet* a, const FcLangSet* b) noexcept;
std::uint64_t langSetHash(const FcLangSet* set) noexcept;

// A language a request asks for: its tag (lower case, '-' between the
// parts), its place in the table where it has one, and the places of the
// table's tags of the same language ("zh", "zh-cn", "zh-tw" for "zh-tw"),
// which the table holds side by side.
struct WantedLanguage {
    std::string tag;
    std::optional<std::uint16_t> index;
    std::uint16_t sameLanguageFrom = 0, sameLanguageTo = 0;
};

// The languages of a "lang" value (a text or a language set), appended to
// `wanted`. Throws std::bad_alloc.
void appendWanted(const FcValue& value, std::vector<WantedLanguage>& wanted);

// The tags of a "lang" value, for the text form. Throws std::bad_alloc.
std::vector<std::string> tagsOf(const FcValue& value);

// How near `font` comes to `language`: 0 when its code points cover it, 1
// when they cover another tag of the same language ("zh-tw" for "zh-cn",
// "en" for "en-us"), 2 when neither.
int languageDistance(const ServedFont& font, const WantedLanguage& language) noexcept;

}  // namespace quelldex::porting
