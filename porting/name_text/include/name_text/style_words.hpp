// The weight and slant that a style text names by its words, as the text
// form's named constants say them.
#pragma once

#include <optional>
#include <string_view>

namespace quelldex::name_text {

// "Bold Italic" 200 and 100, "SemiBold" and "Semi Bold" 180, "Book Oblique"
// 75 and 110. Words that name neither ("Condensed") are passed over; the
// first word of each kind counts.
struct StyleReading {
    std::optional<int> weight, slant;
};
StyleReading readStyle(std::string_view style);

}  // namespace quelldex::name_text
