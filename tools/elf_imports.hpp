// The functions an ELF executable or shared library imports: the undefined
// names of its dynamic symbol table, which the dynamic linker must find in
// the libraries it loads.
#pragma once

#include "elf_file.hpp"

#include <set>
#include <string>

namespace quelldex::tool {

// The undefined dynamic symbols, sorted; none for a static executable.
// Throws ToolError(kNothingFound) when the symbol table is damaged.
std::set<std::string> readElfImports(const ElfFile& elf);

}  // namespace quelldex::tool
