#include "check_client/program_facts.hpp"

#include "check_client/program_texts.hpp"
#include "output/tool_error.hpp"

#include <cctype>

namespace quelldex::tool {

ProgramFacts readProgram(const std::string& path, const LibrarySearch& search, LibraryFiles& files) {
    const LibraryFiles::File* file = files.at(path);
    if (!file) {
        const ElfFile elf(path);  // says why it cannot be looked at
        file = files.at(path);
        if (!file) elf.refuse("its status cannot be read");
    }
    if (!file->error.empty()) throw ToolError(kNothingFound, file->error);
    ProgramFacts facts{path, file->kind, file->linkage.imports, {}, std::nullopt,
                       loadedLibraries(path, *file, search, files)};
    if (!importsInterface(facts.imports)) return facts;
    const ElfFile elf(path);
    TextsFound texts = findTexts(elf, {objectNameTexts(), genericFamilyTexts(), kPortingMark});
    facts.texts = std::move(texts.texts);
    // The mark is followed by a version: a digit first.
    const std::optional<std::string>& mark = texts.afterPrefix;
    if (mark && !mark->empty() && std::isdigit(static_cast<unsigned char>(mark->front()))) facts.portingVersion = mark;
    return facts;
}

}  // namespace quelldex::tool
