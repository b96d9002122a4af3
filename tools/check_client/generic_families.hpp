// The generic family names programs and people ask for ("monospace",
// "sans-serif", ...), and the library's fallback by name, which answers a
// request whose family no registered font has. The library knows no
// generic families: these tell a user why such a name finds no font.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

struct GenericFamily {
    const char* name;      // lower case
    std::string fallback;  // "HELVETICA", "TIMES NEW ROMAN": the library's fallback for the name
    const char* word;      // in a registered family's name, makes it one of those the name means; empty: none
    const char* unless;    // ... unless the family's name has this too ("SANS" for serif); empty: none
};
const std::vector<GenericFamily>& genericFamilies();

// The generic family `family` names (letter case aside), or null.
const GenericFamily* genericFamily(std::string_view family);

// The fallback the library answers a request from when no registered font
// has its family (or it has none), by the library's own rule
// (maintenance::standInFamily): spacing FC_MONO asks for a monospaced one.
std::string fallbackFamily(const std::optional<std::string>& family, std::optional<int> spacing);

}  // namespace quelldex::tool
