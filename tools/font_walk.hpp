// Which files a register command reads: the files named, and every file
// below the folders named, in an order that does not depend on the file
// system.
#pragma once

#include <string>
#include <vector>

namespace quelldex::tool {

// Every entry below `folder` that is not a folder, sorted so that a file's
// name without its extension decides first: a family's plain face
// ("DejaVuSans.ttf") comes before its styles ("DejaVuSans-Bold.ttf"), and
// among equally good answers the library picks the one registered first.
// Sets `error` when the folder, or a part of it, could not be read.
std::vector<std::string> filesBelow(const std::string& folder, std::string& error);

// The machine's and the user's usual font folders, those that exist:
// /usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts.
std::vector<std::string> systemFontFolders();

}  // namespace quelldex::tool
