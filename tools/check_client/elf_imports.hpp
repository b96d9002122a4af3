// What an ELF executable or shared library needs of the dynamic linker:
// the interface functions it imports (undefined names of its dynamic
// symbol table, which must be found in the libraries it loads) and the
// libraries it names, with the folders it names to find them in.
#pragma once

#include "check_client/elf_file.hpp"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

// No real program loads more libraries; a file that names more is read as
// far as this many.
inline constexpr std::size_t kMostLoadedLibraries = 512;

struct ElfDependencies {
    std::vector<std::string> needed;      // DT_NEEDED, in the file's order, each once
    std::vector<std::string> searchPath;  // DT_RUNPATH's folders, else DT_RPATH's
    // With a DT_RUNPATH, DT_RPATH counts for nothing, and the folders are
    // searched after LD_LIBRARY_PATH for this file's own needs alone.
    // DT_RPATH's are searched before it, and on behalf of the libraries
    // loaded for this file too.
    bool hasRunPath = false;
};

struct ElfLinkage {
    // The undefined dynamic symbols that can name an interface function:
    // "Fc", or the porting library's "quelldex_porting_Fc" of a routed
    // call, and no longer than any of the interface's names. Sorted; none
    // for a static executable. Every other import is left unread, so what
    // is kept is bounded by the symbol table's size.
    std::set<std::string> imports;
    // Whether it imports dlopen (or dlmopen): it may load a library by a
    // name of its own choosing, and take its calls with dlsym.
    bool loadsByName = false;
    ElfDependencies dependencies;  // none for a static executable
};

// Reads the dynamic symbol table and the dynamic section, each a piece at a
// time and their names a window at a time (ElfStrings), so that the memory
// taken is bounded whatever sizes the file states. Throws
// ToolError(kNothingFound) when either is damaged, or a library's name is
// longer than a path can be.
ElfLinkage readElfLinkage(const ElfFile& elf);

// A search path into its folders, split at any of `separators` (":" for a
// file's DT_RUNPATH and DT_RPATH, ":;" for LD_LIBRARY_PATH); an empty entry
// is the current folder, ".", as the dynamic linker reads it, and an empty
// list holds none.
std::vector<std::string> searchFolders(std::string_view list, std::string_view separators);

}  // namespace quelldex::tool
