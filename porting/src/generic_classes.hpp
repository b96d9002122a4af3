// The generic families (sans-serif, serif, monospace, cursive, fantasy,
// emoji) from the fonts' own classification, with no configuration: which
// class a font belongs to, and, per class, its families in the order a
// request for the generic name takes them.
#pragma once

#include "pattern.hpp"
#include "served_fonts.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace quelldex::porting {

// The class a generic name asks for ("sans-serif", "Monospace", "mono",
// ...: the names family_choice/ calls generic); nullopt for another name.
std::optional<GenericClass> genericClassOf(std::string_view family) noexcept;

// The family the library falls back to for a class, as names compare
// (nameKey()): "helvetica" for sans-serif, "timesnewroman" for serif,
// "courier" for monospace; empty for the other classes.
std::string_view libraryFallback(GenericClass c) noexcept;

// The classes `font` belongs to, by its facts:
// - monospace: every glyph has one advance (spacing mono or charcell);
// - sans-serif: the OS/2 family class 8 (sans serif), or a PANOSE Latin text
//   font whose serif style is one of the sans styles (11 to 13);
// - serif: the OS/2 family classes 1 to 5 and 7 (oldstyle, transitional,
//   modern, clarendon, slab and freeform serifs), or a PANOSE Latin text font
//   of a serif style (2 to 10);
// - cursive: the OS/2 family class 10 (script), or PANOSE Latin hand
//   written;
// - fantasy: the OS/2 family class 9 (ornamental), or PANOSE Latin
//   decorative;
// - emoji: colour glyphs.
std::uint8_t classesOf(const ServedFont& font) noexcept;

// Fills fonts.familyClasses (the classes every font of a family belongs
// to) and fonts.classFamilies (the fonts' familyIds made): per class, first the families the library's
// own fallback takes where a font of such a family is registered (Helvetica
// for sans-serif, Times New Roman for serif, Courier for monospace: that
// family itself first, then the others whose names hold it, by name), then the
// families of the class's fonts: those with a regular face (upright, of
// regular weight and width) first, then by the widest coverage of a face
// (the most languages, then the most code points), then by name, so that
// the order is the same from run to run; for
// sans-serif and serif, monospaced families come after the others. Throws
// std::bad_alloc.
void rankClasses(ServedFonts& fonts);

// The most families a generic name is spelled out as by expandGenerics().
inline constexpr std::size_t kMostSpelledFamilies = 16;

// FcConfigSubstitute's work for a request, as a configuration's aliases do
// it: before each generic family name of `p` (sans-serif, monospace, ...),
// the first kMostSpelledFamilies families of its class, best first, that
// the family list does not hold already, each bound as the name is; the
// generic name stays after them. A match or sort of the pattern chooses as
// it would without them, and a program that reads the family list back (a
// subtitle renderer's lookup of a name's substitutes) reads real families.
// Needs the served fonts only when the list holds a generic name. False
// when memory runs out or the fonts cannot be read, and the pattern is then
// as it was.
bool expandGenerics(Pattern& p) noexcept;

}  // namespace quelldex::porting
