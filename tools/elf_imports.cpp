/*
 * Reads what a dynamically linked ELF file asks for, from two sections found by type: the dynamic
 * symbol table for undefined names, and the dynamic section for libraries and folders. Names in
 * both are offsets into a string section, which the section's link field gives by index. Links and
 * offsets come from the file, so each is checked against its bound before use, and a bad one ends
 * in elf.refuse().
 */
#include "elf_imports.hpp"

#include <elf.h>

#include <cstring>
#include <string_view>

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
    // The loop below steps by entrySize and reads at fixed offsets, so a table with another entry
    // size would be misread.
    if (symbols->entrySize != entrySize || symbols->link >= elf.sections().size())
        elf.refuse("damaged dynamic symbol table");
    const std::vector<unsigned char> table = elf.contents(*symbols);
    const std::vector<unsigned char> strings = elf.contents(elf.sections()[symbols->link]);
    const auto* text = reinterpret_cast<const char*>(strings.data());
    // The bound drops a cut-off last entry: 80 bytes of 24-byte entries give those at 24 and 48.
    for (std::size_t at = entrySize; at + entrySize <= table.size(); at += entrySize) {  // entry 0 is null
        const std::uint64_t name = elf.value(table.data() + at, 4);
        // A symbol with a real section index is defined in this file, hence no import.
        if (elf.value(table.data() + at + indexAt, 2) != SHN_UNDEF || name == 0) continue;
        if (name >= strings.size()) elf.refuse("damaged dynamic symbol table: a name past its strings");
        // The length stops at the section's end, so a last name without its NUL is not read past
        // it.
        names.emplace(text + name, strnlen(text + name, strings.size() - name));
    }
    return names;
}

namespace {

// "A:B" into its folders; an empty entry is left out.
std::vector<std::string> folders(std::string_view list) {
    std::vector<std::string> result;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // "/a::/b" gives "/a" and "/b"; a last entry without a colon is taken whole, as substr()
        // accepts npos.
        if (colon != 0) result.emplace_back(list.substr(0, colon));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return result;
}

}  // namespace

ElfDependencies readElfDependencies(const ElfFile& elf) {
    ElfDependencies dependencies;
    const ElfSection* dynamic = nullptr;
    for (const ElfSection& section : elf.sections())
        if (section.type == SHT_DYNAMIC) dynamic = &section;
    if (!dynamic) return dependencies;
    if (dynamic->link >= elf.sections().size()) elf.refuse("damaged dynamic section");
    // Entries: a tag and a value, each a word.
    const unsigned word = elf.is64() ? 8 : 4;
    const std::vector<unsigned char> table = elf.contents(*dynamic);
    const std::vector<unsigned char> strings = elf.contents(elf.sections()[dynamic->link]);
    const auto text = [&](std::uint64_t at) {
        if (at >= strings.size()) elf.refuse("damaged dynamic section: a name past its strings");
        const auto* start = reinterpret_cast<const char*>(strings.data()) + at;
        return std::string(start, strnlen(start, strings.size() - at));
    };
    std::string runPath, rPath;
    for (std::size_t at = 0; at + 2 * word <= table.size(); at += 2 * word) {
        const std::uint64_t tag = elf.value(table.data() + at, word), value = elf.value(table.data() + at + word, word);
        // DT_NULL ends the list; entries after it are padding.
        if (tag == DT_NULL) break;
        if (tag == DT_NEEDED) dependencies.needed.push_back(text(value));
        else if (tag == DT_RUNPATH) runPath = text(value);
        else if (tag == DT_RPATH) rPath = text(value);
    }
    // Settled after the loop because the two tags may come in either order; a DT_RUNPATH with text
    // sets DT_RPATH aside.
    dependencies.searchedFirst = runPath.empty() && !rPath.empty();
    dependencies.searchPath = folders(runPath.empty() ? rPath : runPath);
    return dependencies;
}

}  // namespace quelldex::tool
