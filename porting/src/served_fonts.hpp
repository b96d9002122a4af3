// The porting library's view of the served fonts: every font the library's
// list of all fonts gives, with what its own file says of itself (its
// facts), made on the first call that needs it after the library started
// and kept until FcFini. Lists, sorts and matches choose on it, and every
// font pattern they hand out points at its font here, never at a copy.
#pragma once

#include "char_set.hpp"
#include "object_names.hpp"

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quelldex::porting {

// The generic families a font belongs to by its own classification
// (generic_classes.cpp says how each is read).
enum class GenericClass : std::uint8_t { SansSerif, Serif, Monospace, Cursive, Fantasy, Emoji, Count };
constexpr std::uint8_t classBit(GenericClass c) { return static_cast<std::uint8_t>(1u << static_cast<int>(c)); }

inline constexpr std::uint32_t kNoFamilyId = ~std::uint32_t{0};

struct ServedFont {
    const char* file = nullptr;  // as the library serves it
    // Names as the font gives them, each ending at a NUL; empty where it
    // gives none.
    std::string_view family, style, fullName, postscriptName, fontFormat;
    std::string familyKey, styleKey;  // as names compare: ASCII letters in lower case, without blanks
    std::uint32_t familyId = kNoFamilyId;  // its family's number in the view (ServedFonts::familyIds)
    // The other families and styles its name table gives (DejaVu Sans
    // Condensed beside DejaVu Sans), its values of "family" and "style" after
    // the first; their keys, and the other families' numbers in the view.
    std::vector<std::string_view> otherFamilies, otherStyles;
    std::vector<std::string> otherStyleKeys;
    std::vector<std::uint32_t> otherFamilyIds;
    bool hasCharSet = false;          // the facts hold its character map
    std::span<const CharPage> pages;  // ... its code points
    FcChar32 codePoints = 0;          // ... and how many
    FcCharSet* charSet = nullptr;     // a constant set over `pages`
    FcLangSet* langSet = nullptr;     // the languages its code points cover; null: not known
    std::span<const std::uint16_t> languages;
    double weight = FC_WEIGHT_REGULAR;  // on the interface's scales
    int slant = FC_SLANT_ROMAN;
    double width = FC_WIDTH_NORMAL;
    int spacing = FC_PROPORTIONAL;
    bool hasSpacing = false;  // the facts say which spacing it has
    int index = 0;
    std::optional<int> fontVersion;
    bool outline = false, scalable = false;
    bool hasOutline = false;  // the facts say outline and scalable
    bool color = false, symbol = false, variable = false;
    bool hasTraits = false;  // the facts say color, symbol and variable
    // The OS/2 table's classification: sFamilyClass (class << 8 | subclass)
    // and the ten PANOSE bytes; hasOs2 false when the font has no such table.
    bool hasOs2 = false;
    std::int16_t familyClass = 0;
    std::array<std::uint8_t, 10> panose{};
    std::uint8_t classes = 0;  // GenericClass bits (generic_classes.hpp)
    std::size_t order = 0;     // its place in the library's list
};

struct ServedFonts {
    std::vector<ServedFont> fonts;  // in the library's order
    // By key (familyKey, and the keys of the other families), numbered from 0.
    std::unordered_map<std::string, std::uint32_t> familyIds;
    std::vector<std::string_view> familyNames;  // by number, as the first font that has it spells it
    std::vector<std::uint8_t> familyClasses;    // by number, the GenericClass bits every font of it has
    // Per generic class, the families of its fonts, best first, by their
    // numbers in familyIds (generic_classes.cpp).
    std::array<std::vector<std::uint32_t>, static_cast<std::size_t>(GenericClass::Count)> classFamilies;
};

// The served fonts, made on first need after the library started (it is
// started here when it has not started); null when it cannot start or
// memory runs out, and then nothing is kept, so that the next call tries
// again. The view and every text, set and span in it stay valid until
// forgetServedFonts().
const ServedFonts* servedFonts() noexcept;

// Frees the view (FcFini, before the library stops).
void forgetServedFonts() noexcept;

// Value `id` of the font's fact `object` (object::kFamily, ...); false when
// its facts say nothing of it (a font without a full name, say), or have
// fewer values: a family and a style may have several, every other fact
// one.
bool fontValue(const ServedFont& font, ObjectId object, FcValue* out, int id = 0) noexcept;

// How many values the font's fact `object` has: 0 when its facts say
// nothing of it.
int fontValueCount(const ServedFont& font, ObjectId object) noexcept;

// A name as names compare: ASCII letters in lower case, blanks left out.
std::string nameKey(std::string_view name);

// Whether two names are the same as names compare.
bool sameName(std::string_view a, std::string_view b) noexcept;

}  // namespace quelldex::porting
