// Text from font files and the profile, made safe to show: a family name
// may hold terminal escape codes or line ends, and a path or key need not
// be UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quelldex::tool {

// For people at a terminal: every control character (C0, DEL, C1), the
// Unicode line and paragraph separators, the bidirectional controls and the
// format characters that show nothing (U+202E, U+2066, U+200B, U+00AD, ...),
// and every byte that is not part of valid UTF-8 are shown as escapes (\n,
// \r, \t, \xHH for bytes, \uHHHH or \UHHHHHHHH for characters), so that a
// text can neither drive the terminal, nor reorder or break a line, nor
// look like another. Everything else, backslashes included, is shown as it
// is.
std::string printable(std::string_view text);

// Writes one line on standard error, as every message of the tool is
// written: "quelldex: ", then `line` made printable.
void printError(std::string_view line);

// The columns a text takes on a terminal: East Asian wide and fullwidth
// characters two, combining marks and other zero-width characters none,
// every other character one. Meant for printable()'s output, whose escapes
// are plain ASCII and count as they are printed; a byte that is not UTF-8
// counts one.
std::size_t displayWidth(std::string_view text) noexcept;

// The length of the valid UTF-8 sequence that starts text[at] (1 to 4), or
// 0 when the byte there does not start one. Overlong forms, surrogates and
// values past U+10FFFF are not valid.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) noexcept;

}  // namespace quelldex::tool
