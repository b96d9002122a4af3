// Character sets: the sets of code points a program builds itself (the
// text it must show), and a served font's, which the font's facts hold.
// Reference counted, as in the wider interface, where FcCharSetCopy only
// counts another reference. A font's set is constant: it borrows the
// facts' pages and no call changes it; the served fonts' view holds a
// reference to it until FcFini.
#pragma once

#include "facts/font_facts.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <span>
#include <vector>

namespace quelldex::porting {

// 256 code points, as the facts hold a font's: bit (c & 31) of word
// ((c & 0xFF) >> 5) stands for code point c of the page `index` = c >> 8,
// as FcCharSetFirstPage hands pages out.
using CharPage = facts::CodePage;

// Another reference to `set`, and dropping one (the last frees a set of a
// program's). Null is ignored by both.
void retainCharSet(const FcCharSet* set) noexcept;
void releaseCharSet(const FcCharSet* set) noexcept;

// A constant set over `pages` (ascending index, none empty), with one
// reference, its maker's. Its references are counted as any set's, so that
// a program may drop one it took after the maker dropped its own (after
// FcFini); its pages must be read only while they live. Null when memory
// runs out.
FcCharSet* constantCharSet(std::span<const CharPage> pages) noexcept;

// A new set of a program's holding `pages` (ascending index, none empty),
// copied or taken; null when memory runs out.
FcCharSet* charSetOfPages(std::span<const CharPage> pages) noexcept;
FcCharSet* charSetTaking(std::vector<CharPage> pages) noexcept;

// The pages of `set`, ascending; none for null.
std::span<const CharPage> pagesOf(const FcCharSet* set) noexcept;

// A hash of the code points `set` holds: alike for equal sets. A constant
// set's is worked out once, when it is made.
std::uint64_t charSetHash(const FcCharSet* set) noexcept;

// The code points of `a` that are not in the pages `b`.
std::uint32_t missingFrom(const FcCharSet* a, std::span<const CharPage> b) noexcept;

}  // namespace quelldex::porting
