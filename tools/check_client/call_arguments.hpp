// Which calls take a text of the program's read-only data as an argument:
// what tells that a program reads "style" with FcPatternGetString, rather
// than holding the word for some other use (a comparison with strstr, an
// add in FcPatternBuild's list). From each instruction that loads the
// text's address, the value is followed through the instructions after it,
// as the processor runs them: copies from register to register and to the
// stack, pushes and pops, both ways of each conditional branch, the
// program's own functions it is passed to, up to the first call of an
// imported function that takes it in an argument's place (the System V
// calling conventions of x86-64 and i386). Where it goes somewhere the walk
// cannot follow (stored in memory, returned, passed to a call through a
// pointer), or the text is referred to from data, the use is untold.
#pragma once

#include "check_client/address_references.hpp"
#include "check_client/elf_file.hpp"

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace quelldex::tool {

struct CallArgument {
    std::string call;       // the interface call, by its own name ("FcPatternGetString")
    unsigned position = 0;  // the argument's, from 1 (a variadic list's past the registers: roughly)
    auto operator<=>(const CallArgument&) const = default;
};

// What the walk tells of the places a text stands.
struct TextUse {
    std::set<CallArgument> calls;  // the interface calls that take it
    // Some reference to it went where the walk cannot follow, or was not
    // walked: its other uses are unknown.
    bool untold = false;
};

// The uses of each address `references` holds (for addresses it loads in
// code, and those of data, which are untold). `entryPoints`: functions
// the program calls directly that stand for an interface call (the static
// porting archive's, by address), which are noted and not entered; calls
// through the program's PLT and GOT are named by their relocations. Only
// x86-64 and i386 code is walked: for another processor every use is
// untold. Reads at most the file's size of code, and a bounded number of
// instructions a file; past that, uses are untold. Throws ToolError when
// the file ends early.
std::map<std::uint64_t, TextUse> argumentUses(const ElfFile& elf, const AddressReferences& references,
                                              const std::map<std::uint64_t, std::string>& entryPoints);

}  // namespace quelldex::tool
