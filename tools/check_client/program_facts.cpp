#include "check_client/program_facts.hpp"

#include "check_client/program_texts.hpp"

#include <cctype>

namespace quelldex::tool {

ProgramFacts programFacts(const ElfFile& elf, ElfLinkage linkage, std::vector<LoadedLibrary> libraries) {
    ProgramFacts facts{elf.path(), elf.kind(), std::move(linkage.imports), {}, std::nullopt, std::move(libraries)};
    if (!importsInterface(facts.imports)) return facts;
    TextsFound texts = findTexts(elf, {objectNameTexts(), genericFamilyTexts(), kPortingMark});
    facts.texts = std::move(texts.texts);
    // The mark is followed by a version: a digit first.
    const std::optional<std::string>& mark = texts.afterPrefix;
    if (mark && !mark->empty() && std::isdigit(static_cast<unsigned char>(mark->front()))) facts.portingVersion = mark;
    return facts;
}

}  // namespace quelldex::tool
