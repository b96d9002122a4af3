// The font registrations as the start-up reads them: where they live in the
// profile, and which of them it can reach. The command-line tool follows
// these same rules, so what it reports is what the library serves.
#pragma once

#include "catalogue/font_record.hpp"

#include <cstddef>
#include <cstring>

namespace quelldex::catalogue {

// The profile application that holds the registrations: one key per font,
// its value the font's path.
inline constexpr const char* kFontsApp = "PM_Fonts";

// The start-up reads the registrations' key names into a list of this many
// bytes; the names that do not fit it whole are not served.
inline constexpr std::size_t kKeyListSize = 4096;

// The longest path a catalogue entry holds: a longer one, cut to its
// record's field, would name another file.
inline constexpr std::size_t kLongestServedPath = kPathFieldSize - 1;

// Calls visit(name) for each whole name of a key list of `size` bytes, as
// the profile filled it: each name ends at its NUL, and the last one the
// list holds may have been cut without one, so the walk also stops at the
// end of the buffer.
template <typename Visit> void forEachListedKey(const char* keys, std::size_t size, Visit&& visit) {
    for (std::size_t at = 0; at < size && keys[at] != '\0';) {
        const std::size_t length = strnlen(keys + at, size - at);
        if (at + length == size) break;  // cut short: not a whole name
        visit(keys + at);
        at += length + 1;
    }
}

}  // namespace quelldex::catalogue
