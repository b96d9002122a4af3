// The pattern names users type: FAMILY[:STYLE-WORD|:PROP=VALUE]..., the
// part of the interface's familiar name syntax that this library answers.
#pragma once

#include <optional>
#include <string>

namespace quelldex::tool {

struct Request {
    std::optional<std::string> family;  // as typed, escapes removed; none for an empty family
    std::optional<int> weight;
    std::optional<int> slant;
    std::optional<int> spacing;
    std::optional<double> pixelSize;
};

// Parses `text`. A backslash takes the next character literally, so a
// family may hold a colon ("Foo\:Bar"). Style words: bold, italic, oblique,
// mono. Properties: weight, slant, spacing (numbers or constant names such
// as weight=bold) and pixelsize (a number). Words, names and values ignore
// letter case; later elements override earlier ones. Throws ToolError
// (usage) naming the first element it does not know.
Request parsePattern(const std::string& text);

}  // namespace quelldex::tool
