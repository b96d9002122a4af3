#include "check_client/elf_imports.hpp"

#include <elf.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_set>

namespace quelldex::tool {

namespace {

// Longer than any name of the interface (the longest is some 30 bytes),
// with the porting library's prefix of a routed call.
constexpr std::size_t kLongestInterfaceName = 64;
constexpr std::string_view kRoutedPrefix = "quelldex_porting_Fc";

// No real program imports more symbols; a table that has more undefined
// ones is damaged, and their names are not gathered on its word.
constexpr std::size_t kMostImports = 1u << 20;

const ElfSection* sectionOfType(const ElfFile& elf, std::uint32_t type) {
    const ElfSection* found = nullptr;
    for (const ElfSection& section : elf.sections())
        if (section.type == type) found = &section;
    return found;
}

// The table is read a piece at a time and the names in order of their
// offsets, so that neither is held whole (a damaged or sparse file may give
// either the file's size).
void readImports(const ElfFile& elf, const ElfSection& symbols, ElfStrings& strings, ElfLinkage& linkage) {
    // Entries: the name's offset first; then, in a 64-bit file, the section
    // index at 6, in a 32-bit one at 14.
    const unsigned entrySize = elf.is64() ? 24 : 16, indexAt = elf.is64() ? 6 : 14;
    std::vector<std::uint32_t> names;
    bool first = true;  // entry 0 is null
    elf.forEachPiece(symbols, entrySize, [&](const unsigned char* table, std::size_t size) {
        for (std::size_t at = first ? entrySize : 0; at + entrySize <= size; at += entrySize) {
            const std::uint64_t name = elf.value(table + at, 4);
            if (elf.value(table + at + indexAt, 2) != SHN_UNDEF || name == 0) continue;
            if (name >= strings.size()) elf.refuse("damaged dynamic symbol table: a name past its strings");
            if (names.size() == kMostImports) elf.refuse("damaged dynamic symbol table: more imports than any program has");
            names.push_back(static_cast<std::uint32_t>(name));
        }
        first = false;
        return true;
    });
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::uint32_t name : names) {
        const std::optional<std::string_view> text = strings.text(name, kRoutedPrefix.size() + kLongestInterfaceName);
        if (!text) continue;
        if ((text->substr(0, 2) == "Fc" && text->size() <= kLongestInterfaceName) ||
            text->substr(0, kRoutedPrefix.size()) == kRoutedPrefix)
            linkage.imports.emplace(*text);
        else if (*text == "dlopen" || *text == "dlmopen")
            linkage.loadsByName = true;
    }
}

ElfDependencies dependenciesOf(const ElfFile& elf, const ElfSection& dynamic, ElfStrings& strings) {
    ElfDependencies dependencies;
    const auto name = [&](std::uint64_t at, std::size_t most) {
        if (at >= strings.size()) elf.refuse("damaged dynamic section: a name past its strings");
        const std::optional<std::string_view> text = strings.text(at, most);
        if (!text) elf.refuse("damaged dynamic section: a name longer than a path");
        return std::string(*text);
    };
    // Entries: a tag and a value, each a word, up to the first DT_NULL. Of
    // the search paths only the last of each kind counts, and it is read
    // once; of the libraries, as many as a program may load.
    const unsigned word = elf.is64() ? 8 : 4;
    std::vector<std::uint64_t> needed;
    std::unordered_set<std::uint64_t> neededAt;
    std::optional<std::uint64_t> runPath, rPath;
    elf.forEachPiece(dynamic, 2 * word, [&](const unsigned char* table, std::size_t size) {
        for (std::size_t at = 0; at + 2 * word <= size; at += 2 * word) {
            const std::uint64_t tag = elf.value(table + at, word), value = elf.value(table + at + word, word);
            if (tag == DT_NULL) return false;
            if (tag == DT_NEEDED && needed.size() < kMostLoadedLibraries && neededAt.insert(value).second)
                needed.push_back(value);
            else if (tag == DT_RUNPATH) runPath = value;
            else if (tag == DT_RPATH) rPath = value;
        }
        return true;
    });
    std::set<std::string> named;
    for (const std::uint64_t at : needed) {
        std::string library = name(at, PATH_MAX);
        if (named.insert(library).second) dependencies.needed.push_back(std::move(library));
    }
    // A search path is folders and colons: a few paths long at most.
    if (runPath || rPath) dependencies.searchPath = searchFolders(name(runPath ? *runPath : *rPath, 16 * PATH_MAX), ":");
    dependencies.hasRunPath = runPath.has_value();
    return dependencies;
}

}  // namespace

std::vector<std::string> searchFolders(std::string_view list, std::string_view separators) {
    std::vector<std::string> result;
    if (list.empty()) return result;
    for (;;) {
        const std::size_t end = std::min(list.find_first_of(separators), list.size());
        // An empty entry is the current folder, as the dynamic linker reads it.
        result.emplace_back(end == 0 ? std::string_view(".") : list.substr(0, end));
        if (end == list.size()) break;
        list.remove_prefix(end + 1);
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
    // One reader when the two share their strings, so that a window read
    // for one serves the other.
    std::optional<ElfStrings> symbolNames, dynamicNames;
    if (symbols) symbolNames.emplace(elf, elf.sections()[symbols->link]);
    if (dynamic && !(symbols && dynamic->link == symbols->link)) dynamicNames.emplace(elf, elf.sections()[dynamic->link]);
    if (symbols) readImports(elf, *symbols, *symbolNames, linkage);
    if (dynamic) linkage.dependencies = dependenciesOf(elf, *dynamic, dynamicNames ? *dynamicNames : *symbolNames);
    return linkage;
}

}  // namespace quelldex::tool
