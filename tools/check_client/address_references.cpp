#include "check_client/address_references.hpp"

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace quelldex::tool {

namespace {

class Targets {
public:
    explicit Targets(const std::vector<std::uint64_t>& sorted) : sorted_(sorted) {}
    void check(std::uint64_t address) {
        if (address < sorted_.front() || address > sorted_.back()) return;  // most values: at once
        if (std::binary_search(sorted_.begin(), sorted_.end(), address)) found.insert(address);
    }
    std::set<std::uint64_t> found;

private:
    const std::vector<std::uint64_t>& sorted_;
};

std::int32_t signed32(const unsigned char* at) {  // x86 operands are little-endian
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                     static_cast<std::uint32_t>(at[2]) << 16 |
                                     static_cast<std::uint32_t>(at[3]) << 24);
}

// The instructions a compiler loads a text's address with. `at` is the
// operand's first byte, with at least 4 bytes before it and 4 from it.
struct CodeForm {
    std::uint16_t machine;
    bool positionIndependent;
    std::uint64_t globalOffsetTable;  // i386: the base of GOT-relative operands

    void check(const unsigned char* at, std::uint64_t address, Targets& targets) const {
        const std::int32_t operand = signed32(at);
        const unsigned char opcode = at[-2], modrm = at[-1];
        if (machine == EM_X86_64) {
            // lea disp32(%rip), reg: relative to the next instruction's address.
            if (opcode == 0x8D && (modrm & 0xC7) == 0x05) targets.check(address + 4 + operand);
            if (positionIndependent) return;
            // mov $imm32, reg32 and mov $simm32, reg64.
            if ((modrm >= 0xB8 && modrm <= 0xBF) || (opcode == 0xC7 && (modrm & 0xF8) == 0xC0))
                targets.check(static_cast<std::uint64_t>(static_cast<std::int64_t>(operand)));
        } else if (machine == EM_386) {
            const auto absolute = static_cast<std::uint32_t>(operand);
            if (positionIndependent) {
                // lea disp32(%base), reg, the base holding the GOT's address.
                if (opcode == 0x8D && (modrm & 0xC0) == 0x80 && (modrm & 7) != 4)
                    targets.check((globalOffsetTable + absolute) & 0xFFFFFFFFu);
                return;
            }
            // push $imm32, mov $imm32, reg; movl $imm32, (%esp) and N(%esp).
            if (modrm == 0x68 || (modrm >= 0xB8 && modrm <= 0xBF) ||
                (at[-3] == 0xC7 && opcode == 0x04 && modrm == 0x24) ||
                (at[-4] == 0xC7 && at[-3] == 0x44 && opcode == 0x24))
                targets.check(absolute);
        }
    }
};

}  // namespace

std::set<std::uint64_t> referencedAddresses(const ElfFile& elf, const std::vector<std::uint64_t>& addresses) {
    if (addresses.empty()) return {};
    Targets targets(addresses);
    const ElfSection* got = elf.section(".got.plt");
    if (!got) got = elf.section(".got");
    const CodeForm code{elf.machine(), elf.positionIndependent(), got ? got->address : 0};
    const bool x86 = elf.machine() == EM_X86_64 || elf.machine() == EM_386;
    const unsigned wordBytes = elf.is64() ? 8 : 4;
    std::uint64_t budget = elf.size();

    for (const ElfSection& section : elf.sections()) {
        if (!(section.flags & SHF_ALLOC) && section.type != SHT_RELA) continue;
        if (section.type == SHT_RELA) {
            // The addend follows the offset and the type: at 16 of 24 bytes,
            // or at 8 of 12.
            const unsigned entry = elf.is64() ? 24 : 12, addendAt = 2 * wordBytes;
            if (section.entrySize != entry) continue;
            elf.readPieces(section, 0, budget, [&](const unsigned char* bytes, std::size_t count, std::uint64_t) {
                for (std::size_t at = 0; at + entry <= count; at += entry)
                    targets.check(elf.word(bytes + at + addendAt));
            });
        } else if (section.type == SHT_PROGBITS && (section.flags & SHF_EXECINSTR)) {
            if (!x86) continue;
            // Pieces overlap by 8 bytes: an operand and the 4 bytes before it
            // are always whole in one piece.
            const auto search = [&](const unsigned char* bytes, std::size_t count, std::uint64_t address) {
                if (count < 8) return;
                if (!code.positionIndependent) {
                    for (std::size_t at = 4; at + 4 <= count; ++at) code.check(bytes + at, address + at, targets);
                    return;
                }
                // Position-independent code loads addresses with lea alone:
                // only the operands after its opcode are looked at.
                const unsigned char* const last = bytes + count - 6;  // an opcode with its operand whole
                for (const unsigned char* at = bytes + 2; at <= last; ++at) {
                    const std::size_t left = static_cast<std::size_t>(last - at) + 1;
                    at = static_cast<const unsigned char*>(std::memchr(at, 0x8D, left));
                    if (!at) break;
                    const std::size_t operand = static_cast<std::size_t>(at - bytes) + 2;
                    code.check(bytes + operand, address + operand, targets);
                }
            };
            elf.readPieces(section, 8, budget, search);
        } else if (section.type == SHT_PROGBITS && (section.flags & SHF_WRITE || !elf.positionIndependent())) {
            // Position-independent code keeps its tables of addresses in
            // writable data (.data.rel.ro), their values in relocations;
            // other code keeps them in read-only data too.
            // Pieces are a multiple of the word in size; sections start aligned.
            elf.readPieces(section, 0, budget, [&](const unsigned char* bytes, std::size_t count, std::uint64_t) {
                for (std::size_t at = 0; at + wordBytes <= count; at += wordBytes) targets.check(elf.word(bytes + at));
            });
        }
        if (budget == 0) break;
    }
    return targets.found;
}

}  // namespace quelldex::tool
