// The generic family names programs and people ask for ("monospace",
// "sans-serif", ...), and what each asks of the library, which knows no
// generic names: a monospaced one asks for spacing mono, and so for the
// library's monospaced fallback; every other one is asked by its name,
// whose words choose the library's fallback. One home for the porting
// library's matches and the quelldex tool's, so that both ask alike.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quelldex::family_choice {

struct GenericFamily {
    const char* name;     // lower case, as programs write it
    bool monospaced;      // asks for spacing mono
    const char* word;     // in a registered family's name (upper case), makes it one the name means; empty: none
    const char* unless;   // ... unless the family's name has this too ("SANS" for serif); empty: none
};

// Every generic name, in a fixed order.
std::span<const GenericFamily> genericFamilies();

// The generic family `family` names (ASCII letter case aside), or null.
const GenericFamily* genericFamily(std::string_view family);

// The spacing a request asks the library for: its own, unless that is 0,
// which the library's request holds for a spacing never set; then FC_MONO
// when its family is a monospaced generic name, else 0.
int spacingAsked(const std::optional<std::string>& family, int spacing);

}  // namespace quelldex::family_choice
