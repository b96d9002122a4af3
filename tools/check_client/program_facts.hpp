// What check-client reads of one program: its imports, the libraries it
// loads, and the texts of its read-only data that tell how it uses the
// interface, with the porting library's mark.
#pragma once

#include "check_client/client_findings.hpp"
#include "check_client/elf_file.hpp"
#include "check_client/elf_imports.hpp"

#include <string>
#include <vector>

namespace quelldex::tool {

// The facts of `elf`, whose linkage was read, and which loads `libraries`.
// A program that imports nothing of the interface itself is judged by the
// libraries it loads alone: its texts are not read. Throws ToolError when
// the file ends early.
ProgramFacts programFacts(const ElfFile& elf, ElfLinkage linkage, std::vector<LoadedLibrary> libraries);

}  // namespace quelldex::tool
