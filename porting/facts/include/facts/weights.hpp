// The interface's weight and width scales, and how a font's OpenType
// numbers map onto them (its style words: name_text/style_words.hpp).
#pragma once

#include <optional>
#include <string_view>

namespace quelldex::facts {

// OpenType's weight scale (usWeightClass, CSS's font-weight: 1 to 1000) to
// the interface's (FC_WEIGHT_THIN 0 to FC_WEIGHT_EXTRABLACK 215),
// piecewise linear between the pairs the interface documents (thin 100,
// extralight 200, light 300, demilight 350, book 380, regular 400, medium
// 500, demibold 600, bold 700, extrabold 800, black 900, extrablack 1000);
// thin below 100. -1 for a number that is not above 0 or is above 1000
// (NaN included).
double weightFromOpenType(double openType) noexcept;

// The other way: the interface's weight (0 to 215) to OpenType's; -1 for a
// weight below 0 or above 215 (NaN included).
double weightToOpenType(double weight) noexcept;

// A font's usWeightClass on the interface's scale; nullopt for 0 (unset)
// and numbers above 1000. The values 1 to 9 that some older fonts hold are
// read as the hundreds they stand for.
std::optional<double> weightOfWeightClass(unsigned weightClass) noexcept;

// A font's usWidthClass (1 ultra-condensed to 9 ultra-expanded) on the
// interface's width scale (50 to 200); nullopt outside 1 to 9.
std::optional<double> widthOfWidthClass(unsigned widthClass) noexcept;

}  // namespace quelldex::facts
