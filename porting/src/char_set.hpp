// Character sets: the sets of code points a program builds itself (the
// text it must show) and hands to a request. Reference counted, as in the
// wider interface, where FcCharSetCopy only counts another reference.
#pragma once

#include "facts/font_facts.hpp"

#include <fontconfig/fontconfig.h>

#include <span>

namespace quelldex::porting {

// Another reference to `set`, and dropping one (the last frees it). Null
// is ignored by both.
void retainCharSet(const FcCharSet* set) noexcept;
void releaseCharSet(const FcCharSet* set) noexcept;

// A new set of the code points of `pages` (a font's charset, a language's
// characters), with one reference; null when memory runs out.
FcCharSet* charSetOfPages(std::span<const facts::CodePage> pages) noexcept;

// Whether `set` holds every code point of `pages`, and how many of them it
// lacks; for null, every one. Needs no memory.
FcChar32 missingFromCharSet(const FcCharSet* set, std::span<const facts::CodePage> pages) noexcept;

}  // namespace quelldex::porting
