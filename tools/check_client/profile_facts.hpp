// What the fonts registered in the profile mean for a program: the answers
// to the family names it asks for, and the families whose slanted faces a
// slant request never picks. The commands read them (client_profile.hpp);
// the findings read what they hold.
#pragma once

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
    std::vector<std::string> obliqueFamilies;   // slanted faces all named Oblique, none Italic;
                                                // as their fonts spell them
};

}  // namespace quelldex::tool
