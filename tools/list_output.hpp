// How list prints the fonts it found, as a ported program lists them or
// (--plain) as a plain client does: the same three forms either way.
#pragma once

#include "output/output_format.hpp"

#include <optional>
#include <vector>

namespace quelldex::tool {

// Prints `fonts` in their order on standard output: a line of `format`
// each when one is given; the JSON array of their key, file, family and
// style with `json`; and with neither, the table of key, family and style,
// and file. Nothing for no font but JSON's empty array.
void printListedFonts(const std::vector<FontFields>& fonts, const std::optional<OutputFormat>& format, bool json);

}  // namespace quelldex::tool
