// The shared libraries a program loads, found as the dynamic linker finds
// them: DT_RPATH, LD_LIBRARY_PATH, DT_RUNPATH, the folders of
// /etc/ld.so.conf, then the system's own. A library of another word size
// or machine is passed over, as the linker passes it over. A program's font
// lookups may sit in one of them (libXft, cairo, Pango), and that library
// keeps calling whatever implementation of the interface it finds.
#pragma once

#include "check_client/elf_file.hpp"
#include "check_client/elf_imports.hpp"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace quelldex::tool {

struct LoadedLibrary {
    std::string name;                // as the file that needs it names it
    std::string neededBy;            // that file
    std::string path;                // where it was found; empty: in none of the folders
    std::set<std::string> imports;   // its imports of interface functions (ElfLinkage)
    std::string error;               // why it could not be read; empty: it was
};

// Every library `program` loads, directly and through the others, each
// once, in the order the dynamic linker loads them (breadth first), at most
// kMostLoadedLibraries. `dependencies` are the program's own (its
// readElfLinkage()); `environmentPath` stands for LD_LIBRARY_PATH.
std::vector<LoadedLibrary> loadedLibraries(const ElfFile& program, const ElfDependencies& dependencies,
                                           const std::string& environmentPath);

}  // namespace quelldex::tool
