// What an ELF executable or shared library needs of the dynamic linker:
// the functions it imports (the undefined names of its dynamic symbol
// table, which must be found in the libraries it loads) and the libraries
// it names, with the folders it names to find them in.
#pragma once

#include "elf_file.hpp"

#include <set>
#include <string>
#include <vector>

namespace quelldex::tool {

// The undefined dynamic symbols, sorted; none for a static executable.
// Throws ToolError(kNothingFound) when the symbol table is damaged.
std::set<std::string> readElfImports(const ElfFile& elf);

struct ElfDependencies {
    std::vector<std::string> needed;      // DT_NEEDED, in the file's order
    std::vector<std::string> searchPath;  // DT_RUNPATH's folders, else DT_RPATH's
    // DT_RPATH: searched before LD_LIBRARY_PATH and on behalf of the
    // libraries loaded for this file. DT_RUNPATH: after it, for this file's
    // own needs alone.
    bool searchedFirst = false;
};

// The libraries named in the dynamic section; none for a static executable.
// Throws ToolError(kNothingFound) when the section is damaged.
ElfDependencies readElfDependencies(const ElfFile& elf);

}  // namespace quelldex::tool
