// The fonts as a client's list gets them, through the public interface, and
// what the tool makes of them for its notes: whether a family is
// registered, which family of a list a client's match asks for (as
// family_choice/ chooses it for the porting library's matches too), the
// families whose slanted faces a slant request never picks.
#pragma once

#include "library_session.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

// FcFontList for `family` (every font whose family contains it, letter
// case aside), or for every font. The library must be started. Throws
// ToolError when memory runs out.
FontSetPointer listFonts(const std::optional<std::string>& family);

// Whether a registered font's family is `family` itself, letter case aside,
// as the library's first choice asks, rather than only containing it
// (family_choice::familyRegistered). Throws ToolError when memory runs out.
bool familyRegistered(const std::string& family);

// The family of a family list that a client's match asks the library for,
// as family_choice::chooseFamily chooses it, with a note that says why when
// the family is not the list's first. Throws ToolError when memory runs out.
struct ChosenFamily {
    std::optional<std::string> family;
    std::optional<std::string> note;
};
ChosenFamily chooseFamily(const std::vector<std::string>& families);

// The families of `fonts`, in their order, with a face whose style names
// OBLIQUE and none that is italic (maintenance::styleIsItalic): a slant
// request scores only an italic one.
// `styles` is each file's style as the catalogue holds it (upper-cased).
std::vector<std::string> obliqueFamilies(const FcFontSet& fonts, const std::map<std::string, std::string>& styles);

}  // namespace quelldex::tool
