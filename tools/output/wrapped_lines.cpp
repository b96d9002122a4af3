#include "output/wrapped_lines.hpp"

#include "output/printable.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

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
    std::vector<std::string> lines;
    std::string current;
    std::size_t currentWidth = 0;
    // The spaces that begin the line are its own indent, kept as they are.
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return {text};
    current = text.substr(0, at);
    currentWidth = at;
    bool wordOnLine = false;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        const std::size_t wordWidth = displayWidth(word);
        if (wordOnLine && currentWidth + 1 + wordWidth > width) {
            lines.push_back(current);
            current = std::string(indent, ' ');
            currentWidth = indent;
            wordOnLine = false;
        }
        if (wordOnLine) {
            current += ' ';
            ++currentWidth;
        }
        current += word;
        currentWidth += wordWidth;
        wordOnLine = true;
        at = text.find_first_not_of(' ', end);
        if (at == std::string::npos) break;
    }
    lines.push_back(current);
    return lines;
}

}  // namespace quelldex::tool
