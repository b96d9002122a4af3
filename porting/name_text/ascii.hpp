// ASCII letter case, as the text form compares its names: in any locale,
// and without touching a byte outside ASCII.
#pragma once

namespace quelldex::name_text {

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace quelldex::name_text
