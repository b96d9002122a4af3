// Long lines for people at a terminal, wrapped at spaces to the width of
// the terminal they read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quelldex::tool {

// The width to wrap standard output to: $COLUMNS when it is a number from
// 20 on, else the terminal's width when standard output is one, else 80.
std::size_t outputWidth();

// `line` made printable (printable()) and cut at spaces into lines of at
// most `width` terminal columns; every line after the first starts with
// `indent` spaces. A word longer than a line (a path) stands alone on its
// line, whole. An empty line stays one empty line.
std::vector<std::string> wrappedLines(const std::string& line, std::size_t width, std::size_t indent);

}  // namespace quelldex::tool
