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
    const char* fallback;  // "HELVETICA", "TIMES NEW ROMAN": the library's fallback for the name
    const char* word;      // in a registered family's name, makes it one of those the name means; empty: none
    const char* unless;    // ... unless the family's name has this too ("SANS" for serif); empty: none
};
const std::vector<GenericFamily>& genericFamilies();

// The generic family `family` names (letter case aside), or null.
const GenericFamily* genericFamily(std::string_view family);

// The library's fallbacks, in the order of its rule.
inline constexpr const char* kFallbackFamilies[] = {"COURIER", "HELVETICA", "TIMES NEW ROMAN"};

// The fallback the library answers a request from when no registered font
// has its family (or it has none): COURIER for spacing mono, else HELVETICA
// when the family has SANS or SWISS in it (any case), else TIMES NEW ROMAN.
// A font is of the fallback when its family contains that name.
const char* fallbackFamily(const std::optional<std::string>& family, std::optional<int> spacing);

}  // namespace quelldex::tool
