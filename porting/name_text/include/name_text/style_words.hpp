// The weight, slant and width that a style text names by its words, as
// the text form's named constants say them.
#pragma once

#include <optional>
#include <string_view>

namespace quelldex::name_text {

// "Bold Italic" 200 and 100, "SemiBold" and "Semi Bold" 180, "Demi Oblique"
// 180 and 110, "Book Oblique" 75 and 110, "Condensed" width 75. Other words
// are passed over; the first word of each kind counts.
struct StyleReading {
    std::optional<int> weight, slant, width;
};
StyleReading readStyle(std::string_view style);

}  // namespace quelldex::name_text
