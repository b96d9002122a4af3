// Whether a program refers to given addresses of its read-only data: the
// way to tell that it uses a text that the linker stored as the end of a
// longer one. The linker shares the bytes of "size" with those of
// "pixelsize" (and "style" with "hintstyle"), so "size" is no string of its
// own in the file: what shows that the program uses it is a reference to
// the address of the "s" in "pixelsize".
#pragma once

#include "check_client/elf_file.hpp"

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace quelldex::tool {

// The operands of x86-64 and i386 instructions that load an address: a
// compiler loads a text's, a table's or a function's address so (lea
// relative to the instruction or to the GOT; an immediate address in code
// that is not position-independent). Recognised by their encoding, without
// decoding the code, so a coincidence of bytes can give an address that is
// not used; other processors' code gives none.
struct AddressOperands {
    std::uint16_t machine = 0;
    bool positionIndependent = false;
    std::uint64_t globalOffsetTable = 0;  // i386: the base of GOT-relative operands

    static AddressOperands of(const ElfFile& elf);

    // Calls found(address) for the address the operand at `at` loads, if
    // it is one. `at` has at least 4 readable bytes before it and 4 from
    // it; `address` is that of `at` in the program's memory.
    template <typename Found> void check(const unsigned char* at, std::uint64_t address, Found&& found) const {
        const std::int32_t operand = signed32(at);
        const unsigned char opcode = at[-2], modrm = at[-1];
        if (machine == EM_X86_64) {
            // lea disp32(%rip), reg: relative to the next instruction's address.
            if (opcode == 0x8D && (modrm & 0xC7) == 0x05) found(address + 4 + operand);
            if (positionIndependent) return;
            // mov $imm32, reg32 and mov $simm32, reg64.
            if ((modrm >= 0xB8 && modrm <= 0xBF) || (opcode == 0xC7 && (modrm & 0xF8) == 0xC0))
                found(static_cast<std::uint64_t>(static_cast<std::int64_t>(operand)));
        } else if (machine == EM_386) {
            const auto absolute = static_cast<std::uint32_t>(operand);
            if (positionIndependent) {
                // lea disp32(%base), reg, the base holding the GOT's address.
                if (opcode == 0x8D && (modrm & 0xC0) == 0x80 && (modrm & 7) != 4)
                    found((globalOffsetTable + absolute) & 0xFFFFFFFFu);
                return;
            }
            // push $imm32, mov $imm32, reg; movl $imm32, (%esp) and N(%esp).
            if (modrm == 0x68 || (modrm >= 0xB8 && modrm <= 0xBF) ||
                (at[-3] == 0xC7 && opcode == 0x04 && modrm == 0x24) ||
                (at[-4] == 0xC7 && at[-3] == 0x44 && opcode == 0x24))
                found(absolute);
        }
    }

    static std::int32_t signed32(const unsigned char* at) {  // x86 operands are little-endian
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                         static_cast<std::uint32_t>(at[2]) << 16 |
                                         static_cast<std::uint32_t>(at[3]) << 24);
    }
};

// Where the program refers to given addresses of its read-only data.
struct AddressReferences {
    // By address, where an instruction's operand loads it: the operand's
    // own address, at most kMostSitesEach of them.
    std::map<std::uint64_t, std::vector<std::uint64_t>> code;
    std::set<std::uint64_t> data;     // the addresses a word or a relocation's addend of the data holds
    std::set<std::uint64_t> crowded;  // the addresses loaded in more places than `code` keeps
    bool holds(std::uint64_t address) const { return code.count(address) || data.count(address); }
};
inline constexpr std::size_t kMostSitesEach = 64;

// Of `addresses` (sorted), where the program refers to them: as a pointer
// in its data (an address-sized word, or the addend of a relocation), or,
// for x86-64 and i386 code, as the operand of an instruction that loads an
// address (lea relative to the instruction or to the GOT; an immediate
// address in code that is not position-independent). Instruction operands
// are recognised by their encoding, without decoding the whole code, so a
// coincidence of bytes can add an address that is not used; for other
// processors only the data is searched. Reads each section once, in
// pieces, at most the file's size in all.
AddressReferences addressReferences(const ElfFile& elf, const std::vector<std::uint64_t>& addresses);

// The same, but only whether each is referred to: those that are.
std::set<std::uint64_t> referencedAddresses(const ElfFile& elf, const std::vector<std::uint64_t>& addresses);

}  // namespace quelldex::tool
