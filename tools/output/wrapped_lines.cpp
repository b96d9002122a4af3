#include "output/wrapped_lines.hpp"

#include "output/printable.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quelldex::tool {

namespace {

constexpr std::size_t kNarrowest = 20;  // a narrower width wraps every word

}  // namespace

std::size_t outputWidth() {
    if (const char* columns = std::getenv("COLUMNS")) {
        std::size_t width = 0;
        const char* end = columns + std::strlen(columns);
        if (const auto [at, error] = std::from_chars(columns, end, width);
            error == std::errc() && at == end && width >= kNarrowest)
            return width;
    }
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= kNarrowest)
        return size.ws_col;
    return 80;
}

std::vector<std::string> wrappedLines(const std::string& line, std::size_t width, std::size_t indent) {
    // Escapes contain no space, so the printable text splits where the
    // original does, and its widths are what the terminal shows.
    const std::string text = printable(line);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {text};
    std::vector<std::string> lines{text.substr(0, first)};  // the line's own indent, kept
    std::size_t used = first;
    bool bare = true;  // no word on the last line yet
    for (std::size_t at = first; at != std::string::npos;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = std::string_view(text).substr(at, end - at);
        const std::size_t wordWidth = displayWidth(word);
        if (!bare && used + 1 + wordWidth > width) {
            lines.emplace_back(indent, ' ');
            used = indent;
            bare = true;
        }
        if (!bare) {
            lines.back() += ' ';
            ++used;
        }
        lines.back() += word;
        used += wordWidth;
        bare = false;
        at = text.find_first_not_of(' ', end);
    }
    return lines;
}

}  // namespace quelldex::tool
