// Byte-string helpers shared by the catalogue, the pattern code and the tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quelldex {

// Upper-cases the ASCII letters of a NUL-terminated text in place. Other
// bytes are left alone whatever the process locale, so UTF-8 names pass
// through intact and comparisons do not change with setlocale().
inline void upperCaseInPlace(char* text) noexcept {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

// The same for a text that ends within a fixed field of `size` bytes, a
// multiple of 8: eight bytes at a time, which a start-up does to the two
// names of every font. The bytes after the text's NUL are left as they are.
inline void upperCaseField(char* field, std::size_t size) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, field + at, 8);
        // Bytes 'a' to 'z': each byte's low seven bits plus an offset sets
        // its high bit from 'a' on, and another from past 'z' on; bytes
        // with the high bit of their own are not letters.
        const std::uint64_t low = word & ~kHighs;
        std::uint64_t lower = (low + (0x80 - 'a') * kOnes) & ~(low + (0x80 - 'z' - 1) * kOnes) & ~word & kHighs;
        // The lowest zero byte ends the text (a borrow only runs upward from
        // a true zero, so the lowest flagged byte is one).
        const std::uint64_t zero = (word - kOnes) & ~word & kHighs;
        if (zero) lower &= (zero & (~zero + 1)) - 1;   // the letters below it
        word -= lower >> 2;                               // 0x80 >> 2 is 'a' - 'A'
        std::memcpy(field + at, &word, 8);
        if (zero) return;
    }
}

// Copies at most size-1 bytes of `source` into a field of `size` bytes and
// sets every byte after the copy to NUL.
inline void copyIntoField(char* field, std::size_t size, const char* source) noexcept {
    const std::size_t length = strnlen(source, size - 1);
    std::memcpy(field, source, length);
    std::memset(field + length, 0, size - length);
}

}  // namespace quelldex
