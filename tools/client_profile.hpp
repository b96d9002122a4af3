// What the fonts registered in the profile mean for a program: the answers
// to the family names it asks for, and the families whose slanted faces a
// slant request never picks. Everything here is asked of the library as a
// client asks it, except the style of a listed font, which clients cannot
// ask for and the tool reads beside the answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

struct FamilyAnswer {
    std::string asked;
    bool found = false;
    std::string file, family;  // when found: the file answered, and its font's own family
};

struct ProfileFacts {
    std::string path;
    std::vector<FamilyAnswer> answers;          // one for each family asked, in order
    std::vector<std::string> obliqueFamilies;   // slanted faces all named Oblique, none Italic
};

// Starts the library on the profile the tool was pointed at and asks it.
// Nothing when no profile file exists there. Throws ToolError when the
// profile cannot be read, or is not a Quelldex profile.
std::optional<ProfileFacts> readProfileFacts(const std::vector<std::string>& families);

}  // namespace quelldex::tool
