// Reads what the fonts registered in the profile mean for a program (the
// facts of check_client/profile_facts.hpp). Everything here is asked of the
// library as a client asks it, except the style of a listed font, which
// clients cannot ask for and the tool reads beside the answer.
#pragma once

#include "check_client/profile_facts.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

// Starts the library on the profile the tool was pointed at and asks it.
// Nothing when no profile file exists there. Throws ToolError when the
// profile cannot be read, or is not a Quelldex profile.
std::optional<ProfileFacts> readProfileFacts(const std::vector<std::string>& families);

}  // namespace quelldex::tool
