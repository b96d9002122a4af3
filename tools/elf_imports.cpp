#include "elf_imports.hpp"

#include <elf.h>

#include <cstring>

namespace quelldex::tool {

std::set<std::string> readElfImports(const ElfFile& elf) {
    std::set<std::string> names;
    const ElfSection* symbols = nullptr;
    for (const ElfSection& section : elf.sections())
        if (section.type == SHT_DYNSYM) symbols = &section;
    if (!symbols) return names;  // statically linked: imports nothing
    // Entries: the name's offset first; then, in a 64-bit file, the section
    // index at 6, in a 32-bit one at 14.
    const unsigned entrySize = elf.is64() ? 24 : 16, indexAt = elf.is64() ? 6 : 14;
    if (symbols->entrySize != entrySize || symbols->link >= elf.sections().size())
        elf.refuse("damaged dynamic symbol table");
    const std::vector<unsigned char> table = elf.contents(*symbols);
    const std::vector<unsigned char> strings = elf.contents(elf.sections()[symbols->link]);
    const auto* text = reinterpret_cast<const char*>(strings.data());
    for (std::size_t at = entrySize; at + entrySize <= table.size(); at += entrySize) {  // entry 0 is null
        const std::uint64_t name = elf.value(table.data() + at, 4);
        if (elf.value(table.data() + at + indexAt, 2) != SHN_UNDEF || name == 0) continue;
        if (name >= strings.size()) elf.refuse("damaged dynamic symbol table: a name past its strings");
        names.emplace(text + name, strnlen(text + name, strings.size() - name));
    }
    return names;
}

}  // namespace quelldex::tool
