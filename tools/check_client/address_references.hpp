// Whether a program refers to given addresses of its read-only data: the
// way to tell that it uses a text that the linker stored as the end of a
// longer one. The linker shares the bytes of "size" with those of
// "pixelsize" (and "style" with "hintstyle"), so "size" is no string of its
// own in the file: what shows that the program uses it is a reference to
// the address of the "s" in "pixelsize".
#pragma once

#include "check_client/elf_file.hpp"

#include <cstdint>
#include <set>
#include <vector>

namespace quelldex::tool {

// Of `addresses` (sorted), those that the program refers to: as a pointer
// in its data (an address-sized word, or the addend of a relocation), or,
// for x86-64 and i386 code, as the operand of an instruction that loads an
// address (lea relative to the instruction or to the GOT; an immediate
// address in code that is not position-independent). Instruction operands
// are recognised by their encoding, without decoding the whole code, so a
// coincidence of bytes can add an address that is not used; for other
// processors only the data is searched. Reads each section once, in
// pieces, at most the file's size in all.
std::set<std::uint64_t> referencedAddresses(const ElfFile& elf, const std::vector<std::uint64_t>& addresses);

}  // namespace quelldex::tool
