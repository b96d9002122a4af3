// What a program linked with a library's static archive uses of it itself.
// The archive's code, texts and imports are in the program's file beside
// the program's own (the porting library's every object name, and its
// calls of libquelldex's functions), so neither its read-only data nor its
// imports tell what the program asks for. Its symbol table does: the walk
// starts at the program's own entry points and follows its code and data
// up to the archive's entry points, which it notes and does not enter.
#pragma once

#include "check_client/address_references.hpp"
#include "check_client/elf_file.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

struct OwnUse {
    // Whether the walk was made: not for a file without a symbol table
    // (stripped), nor for code of a processor other than x86-64 and i386.
    bool read = false;
    std::string whyNot;                  // when not read: "it has no symbol table", ...
    std::set<std::string> calls;         // the entry points its own code calls or takes the address of
    std::set<std::uint64_t> referenced;  // of the addresses asked, those its own code and data refer to
    AddressReferences references;        // where its own code and data refer to them
    // The entry points of the archive, by address, with the calls they
    // stand for.
    std::map<std::uint64_t, std::string> entryPoints;
};

// The call a function of the archive stands for, by the function's name
// ("quelldex_porting_FcFontMatch": "FcFontMatch"), or none when the
// function is not one of the archive's entry points.
using EntryPoint = std::function<std::optional<std::string>(std::string_view name)>;

// Walks the program's own code: from main (in a shared library, from each
// function it exports), every function that code calls, jumps to or takes
// the address of, and every object of data it refers to, with the
// functions and objects that object points to (as a word of its own or a
// relocation's addend), as far as the functions `entry` names, which are
// noted and not entered. Instruction operands are recognised by their
// encoding (AddressOperands, and call, jmp and the conditional jumps with a
// 32-bit displacement), so a coincidence of bytes can add a call or a
// reference; they must land on the start of a function, in an object, or
// on an address asked.
// `addresses` (sorted) are those of texts: the result says which of them the
// walk met. Reads each function and object once, at most twice the file's
// size in all; the symbols are read a piece at a time. Throws ToolError
// when the symbol table is damaged or the file ends early.
OwnUse readOwnUse(const ElfFile& elf, const std::vector<std::uint64_t>& addresses, const EntryPoint& entry);

}  // namespace quelldex::tool
