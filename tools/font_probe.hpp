// Opening a font file the way the library will: face 0, through FreeType.
#pragma once

#include <string>

namespace quelldex::tool {

struct ProbeResult {
    bool usable = false;
    std::string reason;  // why not, when not usable
    std::string family;  // face 0's names; empty when the face has none
    std::string style;
};

// Checks that `path` is a regular file and that FreeType opens its first
// face, and reads that face's family and style names.
ProbeResult probeFont(const std::string& path);

}  // namespace quelldex::tool
