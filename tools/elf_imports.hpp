// The functions an ELF executable or shared library imports: the undefined
// names of its dynamic symbol table, which the dynamic linker must find in
// the libraries it loads. Read with elfutils' libelf.
#pragma once

#include <set>
#include <string>

namespace quelldex::tool {

struct ElfImports {
    std::string kind;             // "executable" or "shared library"
    std::set<std::string> names;  // undefined dynamic symbols, sorted
};

// Throws ToolError(kNothingFound) when the file cannot be read or is not an
// executable or shared library in ELF form.
ElfImports readElfImports(const std::string& path);

}  // namespace quelldex::tool
