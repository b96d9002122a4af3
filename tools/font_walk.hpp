// Which files a register command reads: the files named, and every file
// below the folders named, in an order that does not depend on the file
// system.
#pragma once

#include <string>
#include <vector>

namespace quelldex::tool {

struct FolderWalk {
    // Every entry below the folder that is not a folder (links to folders
    // are neither followed nor listed), sorted so that a file's name without
    // its extension decides first: a family's plain face ("DejaVuSans.ttf")
    // comes before its styles ("DejaVuSans-Bold.ttf"), and among equally
    // good answers the library picks the one registered first.
    std::vector<std::string> files;
    struct Unreadable {
        std::string folder, reason;
    };
    // The folders below it that could not be read, whole or in part, and
    // why; their other entries are listed all the same.
    std::vector<Unreadable> unreadable;
    // Why the folder itself could not be read; empty when it could.
    std::string error;
};

FolderWalk walkFolder(const std::string& folder);

// The machine's and the user's usual font folders, those that exist:
// /usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts.
std::vector<std::string> systemFontFolders();

}  // namespace quelldex::tool
