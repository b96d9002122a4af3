#include "check_client/elf_imports.hpp"

#include <elf.h>

#include <climits>
#include <cstring>
#include <optional>

namespace quelldex::tool {

namespace {

// Longer than any name of the interface (the longest is some 30 bytes).
constexpr std::size_t kLongestInterfaceName = 64;

const ElfSection* sectionOfType(const ElfFile& elf, std::uint32_t type) {
    const ElfSection* found = nullptr;
    for (const ElfSection& section : elf.sections())
        if (section.type == type) found = &section;
    return found;
}

// The text at `at` of a string table, of at most `most` bytes before its
// NUL; nothing when it is longer, so that a table without NULs costs no
// more than `most` bytes a name.
std::optional<std::string_view> textAt(const std::vector<unsigned char>& strings, std::uint64_t at, std::size_t most) {
    const auto* start = reinterpret_cast<const char*>(strings.data()) + at;
    const std::size_t length = strnlen(start, std::min<std::uint64_t>(strings.size() - at, most + 1));
    if (length > most) return std::nullopt;
    return std::string_view(start, length);
}

std::set<std::string> importsOf(const ElfFile& elf, const ElfSection& symbols,
                                const std::vector<unsigned char>& strings) {
    std::set<std::string> names;
    // Entries: the name's offset first; then, in a 64-bit file, the section
    // index at 6, in a 32-bit one at 14.
    const unsigned entrySize = elf.is64() ? 24 : 16, indexAt = elf.is64() ? 6 : 14;
    const std::vector<unsigned char> table = elf.contents(symbols);
    for (std::size_t at = entrySize; at + entrySize <= table.size(); at += entrySize) {  // entry 0 is null
        const std::uint64_t name = elf.value(table.data() + at, 4);
        if (elf.value(table.data() + at + indexAt, 2) != SHN_UNDEF || name == 0) continue;
        if (name >= strings.size()) elf.refuse("damaged dynamic symbol table: a name past its strings");
        const std::optional<std::string_view> text = textAt(strings, name, kLongestInterfaceName);
        if (text && text->substr(0, 2) == "Fc") names.emplace(*text);
    }
    return names;
}

ElfDependencies dependenciesOf(const ElfFile& elf, const ElfSection& dynamic,
                               const std::vector<unsigned char>& strings) {
    ElfDependencies dependencies;
    const auto name = [&](std::uint64_t at, std::size_t most) {
        if (at >= strings.size()) elf.refuse("damaged dynamic section: a name past its strings");
        const std::optional<std::string_view> text = textAt(strings, at, most);
        if (!text) elf.refuse("damaged dynamic section: a name longer than a path");
        return std::string(*text);
    };
    // Entries: a tag and a value, each a word. Of the search paths only the
    // last of each kind counts, and it is read once.
    const unsigned word = elf.is64() ? 8 : 4;
    const std::vector<unsigned char> table = elf.contents(dynamic);
    std::optional<std::uint64_t> runPath, rPath;
    std::set<std::string> named;
    for (std::size_t at = 0; at + 2 * word <= table.size(); at += 2 * word) {
        const std::uint64_t tag = elf.value(table.data() + at, word), value = elf.value(table.data() + at + word, word);
        if (tag == DT_NULL) break;
        if (tag == DT_NEEDED && named.size() < kMostLoadedLibraries) {
            std::string library = name(value, PATH_MAX);
            if (named.insert(library).second) dependencies.needed.push_back(std::move(library));
        } else if (tag == DT_RUNPATH) {
            runPath = value;
        } else if (tag == DT_RPATH) {
            rPath = value;
        }
    }
    // A search path is folders and colons: a few paths long at most.
    const std::string path = runPath ? name(*runPath, 16 * PATH_MAX) : rPath ? name(*rPath, 16 * PATH_MAX) : "";
    dependencies.searchPath = searchFolders(path);
    dependencies.hasRunPath = runPath.has_value();
    return dependencies;
}

}  // namespace

std::vector<std::string> searchFolders(std::string_view list) {
    std::vector<std::string> result;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (colon != 0) result.emplace_back(list.substr(0, colon));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return result;
}

ElfLinkage readElfLinkage(const ElfFile& elf) {
    ElfLinkage linkage;
    const ElfSection* symbols = sectionOfType(elf, SHT_DYNSYM);
    const ElfSection* dynamic = sectionOfType(elf, SHT_DYNAMIC);
    const std::size_t count = elf.sections().size();
    if (symbols && ((symbols->entrySize != (elf.is64() ? 24u : 16u)) || symbols->link >= count))
        elf.refuse("damaged dynamic symbol table");
    if (dynamic && dynamic->link >= count) elf.refuse("damaged dynamic section");
    std::vector<unsigned char> symbolNames, dynamicNames;
    if (symbols) symbolNames = elf.contents(elf.sections()[symbols->link]);
    if (dynamic && !(symbols && dynamic->link == symbols->link))
        dynamicNames = elf.contents(elf.sections()[dynamic->link]);
    if (symbols) linkage.imports = importsOf(elf, *symbols, symbolNames);
    if (dynamic)
        linkage.dependencies = dependenciesOf(elf, *dynamic, symbols && dynamic->link == symbols->link ? symbolNames
                                                                                                      : dynamicNames);
    return linkage;
}

}  // namespace quelldex::tool
