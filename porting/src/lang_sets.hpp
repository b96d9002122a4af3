// Language sets (FcLangSet): the languages of the table (facts/language_table.hpp)
// as bits, and any other tag as text, every tag in lower case with '-'
// between its parts. A font's "lang" is the set of the languages its
// charset covers.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <span>
#include <vector>

namespace quelldex::porting {

// A new set of the table's languages `languages` (indices, as
// FontFacts::languages holds them); null when memory runs out.
FcLangSet* langSetOf(std::span<const std::uint16_t> languages) noexcept;

// Whether `ls` holds the table's language `language`; for null, false.
bool langSetHas(const FcLangSet* ls, std::uint16_t language) noexcept;

// The table's languages `ls` holds, as indices, ascending (its tags the
// table lacks are left out: FcLangSetGetLangs gives every tag). Throws
// std::bad_alloc.
std::vector<std::uint16_t> languagesOf(const FcLangSet* ls);

}  // namespace quelldex::porting
