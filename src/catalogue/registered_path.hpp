// From a "PM_Fonts" value to the file the catalogue opens for it. The
// start-up scan and the command-line tool both follow these rules, so
// what the tool reports is what the library serves.
#pragma once

#include <cstddef>
#include <cstring>

namespace quelldex::catalogue {

// A registration's value is read into this many bytes: at most 259
// characters of it are seen.
inline constexpr std::size_t kRegisteredValueSize = 260;
// Whether a start-up reading a value into kRegisteredValueSize bytes cuts
// it: it goes on past them without a NUL (cut, it would name another file,
// and is not served). `bytes` holds the value's first bytes, at least
// kRegisteredValueSize of them when `length`, the size stored, is as large.
inline bool registeredValueIsCut(const void* bytes, std::size_t length) noexcept {
    return length >= kRegisteredValueSize && !std::memchr(bytes, '\0', kRegisteredValueSize);
}

// A drive letter, a colon, the longest value and its NUL.
inline constexpr std::size_t kCompletedPathSize = 2 + kRegisteredValueSize;

// Copies `value` into `path`, completing a value that begins with a
// backslash with the boot drive's letter and a colon ("\FONTS\X.TTF" on a
// system started from drive C becomes "C:\FONTS\X.TTF"); any other value is
// copied unchanged. `value` holds at most kRegisteredValueSize - 1 characters.
void completeRegisteredPath(const char* value, char path[kCompletedPathSize]) noexcept;

// A registered ".OFM" (any case) is a metrics file whose outline file
// ".PFB" sits beside it; the path is changed in place to name that file.
// Only the letters P and B are written: ".ofm" becomes ".PfB".
void mapMetricsToOutline(char* path) noexcept;

}  // namespace quelldex::catalogue
