// What check-client reads of one program: its imports, the libraries it
// loads, and the texts of its read-only data that tell how it uses the
// interface, with the porting library's mark.
#pragma once

#include "check_client/client_findings.hpp"
#include "check_client/loaded_libraries.hpp"

#include <string>

namespace quelldex::tool {

// The facts of the program at `path`, as the tool reads them: its linkage
// through `files` (a file read already, as another program or as a
// library, is not read again), the libraries it loads as `search` finds
// them, and, when it imports the interface itself, its texts; a program
// that imports nothing of the interface is judged by the libraries it loads
// alone. Throws ToolError when the file cannot be read, is damaged, or ends
// early.
ProgramFacts readProgram(const std::string& path, const LibrarySearch& search, LibraryFiles& files);

}  // namespace quelldex::tool
