#include "check_client/address_references.hpp"

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace quelldex::tool {

namespace {

class Targets {
public:
    explicit Targets(const std::vector<std::uint64_t>& sorted) : sorted_(sorted) {}
    bool wanted(std::uint64_t address) const {
        if (address < sorted_.front() || address > sorted_.back()) return false;  // most values: at once
        return std::binary_search(sorted_.begin(), sorted_.end(), address);
    }
    void inData(std::uint64_t address) {
        if (wanted(address)) found.data.insert(address);
    }
    void inCode(std::uint64_t address, std::uint64_t operand) {
        if (!wanted(address)) return;
        std::vector<std::uint64_t>& sites = found.code[address];
        if (sites.size() < kMostSitesEach) sites.push_back(operand);
        else found.crowded.insert(address);
    }
    AddressReferences found;

private:
    const std::vector<std::uint64_t>& sorted_;
};

}  // namespace

AddressOperands AddressOperands::of(const ElfFile& elf) {
    const ElfSection* got = elf.section(".got.plt");
    if (!got) got = elf.section(".got");
    return {elf.machine(), elf.positionIndependent(), got ? got->address : 0};
}

std::set<std::uint64_t> referencedAddresses(const ElfFile& elf, const std::vector<std::uint64_t>& addresses) {
    const AddressReferences references = addressReferences(elf, addresses);
    std::set<std::uint64_t> referenced = references.data;
    for (const auto& [address, sites] : references.code) referenced.insert(address);
    return referenced;
}

AddressReferences addressReferences(const ElfFile& elf, const std::vector<std::uint64_t>& addresses) {
    if (addresses.empty()) return {};
    Targets targets(addresses);
    const AddressOperands code = AddressOperands::of(elf);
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
                    targets.inData(elf.word(bytes + at + addendAt));
            });
        } else if (section.type == SHT_PROGBITS && (section.flags & SHF_EXECINSTR)) {
            if (!x86) continue;
            // Pieces overlap by 8 bytes: an operand and the 4 bytes before it
            // are always whole in one piece.
            const auto search = [&](const unsigned char* bytes, std::size_t count, std::uint64_t address) {
                if (count < 8) return;
                if (!code.positionIndependent) {
                    for (std::size_t at = 4; at + 4 <= count; ++at)
                        code.check(bytes + at, address + at, [&](std::uint64_t target) {
                            targets.inCode(target, address + at);
                        });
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
                    code.check(bytes + operand, address + operand, [&](std::uint64_t target) {
                        targets.inCode(target, address + operand);
                    });
                }
            };
            elf.readPieces(section, 8, budget, search);
        } else if (section.type == SHT_PROGBITS && (section.flags & SHF_WRITE || !elf.positionIndependent())) {
            // Position-independent code keeps its tables of addresses in
            // writable data (.data.rel.ro), their values in relocations;
            // other code keeps them in read-only data too.
            // Pieces are a multiple of the word in size; sections start aligned.
            elf.readPieces(section, 0, budget, [&](const unsigned char* bytes, std::size_t count, std::uint64_t) {
                for (std::size_t at = 0; at + wordBytes <= count; at += wordBytes) targets.inData(elf.word(bytes + at));
            });
        }
        if (budget == 0) break;
    }
    return targets.found;
}

}  // namespace quelldex::tool
