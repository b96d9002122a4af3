// The languages the porting library knows, each with its exemplar
// characters: generated from Unicode CLDR by scripts/make-language-table
// (language_table.cpp, never edited by hand), whose comment gives the rules
// and docs/languages.md the tags. A font covers a language when its character
// map holds every one of the language's characters.
#pragma once

#include "facts/font_facts.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quelldex::facts {

struct Language {
    const char* tag;              // lower case, '-' between the parts: "en", "sr-latn", "zh-tw"
    std::uint32_t firstPage;      // its characters: pagesOf()
    std::uint32_t pageCount;
    std::uint32_t codePointCount;
};

// The source of the table ("Unicode CLDR 41 (...), Unicode 14.0.0"), and a
// number that changes whenever the table does, so that languages recorded
// under another table are worked out again.
extern const char* const kLanguageTableSource;
extern const std::uint32_t kLanguageTableIdentity;

// Every language, ascending by tag (bytewise).
std::span<const Language> languageTable() noexcept;

// The characters of `language`, as CodePages.
std::span<const CodePage> pagesOf(const Language& language) noexcept;

// The index of the language whose tag is `tag`, compared ignoring ASCII
// case and with '_' read as '-'; nullopt for a tag the table lacks.
std::optional<std::uint16_t> languageIndex(std::string_view tag) noexcept;

// The languages `charset` covers, as indices into languageTable(),
// ascending. Throws std::bad_alloc.
std::vector<std::uint16_t> languagesCovered(const CodePages& charset);

}  // namespace quelldex::facts
