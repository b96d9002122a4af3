// Byte-string helpers shared by the catalogue, the pattern code and the tool.
#pragma once

#include <cstddef>
#include <cstring>

namespace quelldex {

// Upper-cases the ASCII letters of a NUL-terminated text in place. Other
// bytes are left alone whatever the process locale, so UTF-8 names pass
// through intact and comparisons do not change with setlocale().
inline void upperCaseInPlace(char* text) noexcept {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

// Copies at most size-1 bytes of `source` into a field of `size` bytes and
// sets every byte after the copy to NUL.
inline void copyIntoField(char* field, std::size_t size, const char* source) noexcept {
    const std::size_t length = strnlen(source, size - 1);
    std::memcpy(field, source, length);
    std::memset(field + length, 0, size - length);
}

}  // namespace quelldex
