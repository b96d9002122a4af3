#include "check_client/program_facts.hpp"

#include "check_client/call_arguments.hpp"
#include "check_client/own_use.hpp"
#include "check_client/program_texts.hpp"
#include "output/tool_error.hpp"

#include <algorithm>
#include <cctype>

namespace quelldex::tool {

namespace {

constexpr const char* kCallPrefixes[] = {"Fc", "quelldex_porting_Fc"};

// "libfontconfig.so", "libfontconfig.so.1", "libfontconfig.so.1.12.0".
bool isInterfaceLibrary(std::string_view name) {
    for (std::string_view library : kInterfaceLibraries) {
        if (name.substr(0, library.size()) != library) continue;
        std::string_view version = name.substr(library.size());
        while (!version.empty()) {
            if (version.front() != '.' || version.size() < 2 || !std::isdigit(static_cast<unsigned char>(version[1])))
                return false;
            version.remove_prefix(1);
            while (!version.empty() && std::isdigit(static_cast<unsigned char>(version.front()))) version.remove_prefix(1);
        }
        return true;
    }
    return false;
}

// Whether a name a program holds for dlsym is a call's: every name of the
// library's, the porting library's or their routed calls is; another that
// looks like one is, unless it is one of the interface's types, constants
// or enumerators, which a program may hold as texts of its own.
bool isCallName(std::string_view name) {
    if (libraryProvides(name) || portingCall(name) || routedCall(name)) return true;
    if (!isInterfaceName(name)) return false;
    constexpr std::string_view kNotCalls[] = {
        "FcTrue",    "FcFalse",  "FcDontCare", "FcBool",    "FcChar8",   "FcChar16",  "FcChar32",  "FcPattern",
        "FcConfig",  "FcFontSet", "FcObjectSet", "FcCharSet", "FcLangSet", "FcStrSet", "FcStrList", "FcMatrix",
        "FcValue",   "FcBlanks", "FcResult",   "FcType",    "FcMatchKind", "FcSetName", "FcEndian", "FcRange",
        "FcObjectType", "FcConstant", "FcAtomic", "FcCache", "FcLangResult", "FcValueBinding", "FcLang", "FcMatch",
        "FcSet"};
    constexpr std::string_view kEnumerators[] = {"FcType", "FcResult", "FcMatch", "FcSet", "FcEndian", "FcValueBinding"};
    if (std::find(std::begin(kNotCalls), std::end(kNotCalls), name) != std::end(kNotCalls)) return false;
    for (std::string_view enumerator : kEnumerators)
        if (name.substr(0, enumerator.size()) == enumerator && name.size() > enumerator.size() &&
            name[enumerator.size()] >= 'A' && name[enumerator.size()] <= 'Z' && !name.ends_with("Destroy"))
            return false;
    return !(name.substr(0, 6) == "FcLang" && (name == "FcLangEqual" || name.rfind("FcLangDifferent", 0) == 0));
}

// The porting library's entry points in a program built with its static
// archive: a routed call's definition, and the calls it defines (those of
// calls.tsv, and the library's own, where libquelldex is linked in too).
std::optional<std::string> entryPoint(std::string_view name) {
    if (name.substr(0, kRoutedPrefix.size()) == kRoutedPrefix) {
        const std::string_view call = name.substr(kRoutedPrefix.size());
        if (routedCall(call)) return std::string(call);
        return std::nullopt;
    }
    if (libraryProvides(name) || portingCall(name)) return std::string(name);
    return std::nullopt;
}

// What a program loads with dlopen and takes with dlsym, from the strings
// that begin as the interface's library names and calls do; none when it
// names no library of the interface.
std::optional<LoaderFacts> loaderOf(const std::map<std::string, std::vector<std::string>>& prefixed) {
    LoaderFacts loader;
    for (const char* library : kInterfaceLibraries)
        if (const auto strings = prefixed.find(library); strings != prefixed.end())
            for (const std::string& name : strings->second)
                if (isInterfaceLibrary(name) &&
                    std::find(loader.libraries.begin(), loader.libraries.end(), name) == loader.libraries.end())
                    loader.libraries.push_back(name);
    if (loader.libraries.empty()) return std::nullopt;
    for (const char* prefix : kCallPrefixes)
        if (const auto strings = prefixed.find(prefix); strings != prefixed.end())
            for (const std::string& name : strings->second) {
                const std::optional<std::string> call = callOfName(name);
                if (!call || !isCallName(*call)) continue;
                loader.calls.insert(*call);
                if (*call != name) loader.routedNames.insert(*call);
            }
    return loader;
}

// Of each text, what the calls that take it tell, from every place of it
// that `uses` (by address) has walked; a text with a place no code or data
// refers to, or with more places than were kept, has an untold use.
std::map<std::string, TextUse> usesOfTexts(const TextsFound& texts, const std::map<std::uint64_t, TextUse>& uses) {
    std::map<std::string, TextUse> result;
    for (const TextPlace& place : texts.places) {
        if (!place.prefix.empty() || !texts.texts.count(place.text)) continue;
        TextUse& use = result[place.text];
        const auto found = uses.find(place.address);
        if (found == uses.end()) {
            use.untold = true;
            continue;
        }
        use.calls.insert(found->second.calls.begin(), found->second.calls.end());
        use.untold = use.untold || found->second.untold;
    }
    for (const std::string& text : texts.crowded)
        if (texts.texts.count(text)) result[text].untold = true;
    return result;
}

}  // namespace

ProgramFacts readProgram(const std::string& path, const LibrarySearch& search, LibraryFiles& files) {
    const LibraryFiles::File* file = files.at(path);
    if (!file) {
        const ElfFile elf(path);  // says why it cannot be looked at
        file = files.at(path);
        if (!file) elf.refuse("its status cannot be read");
    }
    if (!file->error.empty()) throw ToolError(kNothingFound, file->error);
    ProgramFacts facts;
    facts.file = path;
    facts.kind = file->kind;
    facts.imports = file->linkage.imports;
    facts.libraries = loadedLibraries(path, *file, search, files);
    const bool shared = isPorted(file->linkage);
    if (shared) {
        facts.porting = PortingLink::Shared;
        for (const LoadedLibrary& library : facts.libraries)
            if (library.name.rfind(kPortingLibraryName, 0) == 0) {
                facts.portingLibrary = library.name;
                facts.portingPath = library.path;
                break;
            }
    }
    if (!importsInterface(facts.imports) && !file->linkage.loadsByName) return facts;

    const ElfFile elf(path);
    const std::vector<std::string> libraryNames(std::begin(kInterfaceLibraries), std::end(kInterfaceLibraries));
    // Many programs and libraries import dlopen; few name the interface's
    // library: those alone are read for more.
    if (!importsInterface(facts.imports) &&
        (!holdsAny(elf, libraryNames) ||
         !loaderOf(findTexts(elf, {{}, {}, libraryNames, {}}).prefixed)))
        return facts;
    // The mark is looked for in the strings only where its bytes are.
    TextQuery query{objectNameTexts(), genericFamilyTexts(), {}, {}};
    query.placed = true;
    if (!shared && holdsAny(elf, {kPortingMark})) query.marks.push_back(kPortingMark);
    if (file->linkage.loadsByName) {
        query.prefixes.insert(query.prefixes.end(), libraryNames.begin(), libraryNames.end());
        query.prefixes.insert(query.prefixes.end(), std::begin(kCallPrefixes), std::end(kCallPrefixes));
    }
    TextsFound texts = findTexts(elf, query);
    // The mark is followed by a version: a digit first.
    for (const std::string& mark : texts.prefixed[kPortingMark]) {
        const std::string version = mark.substr(std::string_view(kPortingMark).size());
        if (!version.empty() && std::isdigit(static_cast<unsigned char>(version.front()))) {
            facts.portingVersion = version;
            break;
        }
    }

    if (shared) {
        for (const std::string& name : facts.imports) {
            const std::optional<std::string> call = callOfName(name);
            if (!call) continue;
            facts.calls.insert(*call);
            if (*call == name && routedCall(name)) facts.plainRouted.insert(name);
        }
    } else if (facts.portingVersion) {
        // The archive's code calls the library's routed calls by their own
        // names; the program's own calls of them reach the archive's
        // definitions, which its walk finds. The archive calls none of
        // the others. Its texts are the program's where its own code
        // refers to them: those of their places it refers to.
        facts.porting = PortingLink::Static;
        for (const std::string& name : facts.imports)
            if (isInterfaceName(name) && !routedCall(name)) facts.calls.insert(name);
        std::vector<std::uint64_t> addresses;
        for (const TextPlace& place : texts.places) addresses.push_back(place.address);
        std::sort(addresses.begin(), addresses.end());
        addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
        const OwnUse own = readOwnUse(elf, addresses, entryPoint);
        texts.texts.clear();
        for (auto& [prefix, strings] : texts.prefixed)
            if (prefix != kPortingMark) strings.clear();
        if (own.read) {
            facts.calls.insert(own.calls.begin(), own.calls.end());
            std::erase_if(texts.places, [&](const TextPlace& place) { return !own.referenced.count(place.address); });
            for (const TextPlace& place : texts.places) {
                if (place.prefix.empty()) {
                    texts.texts.insert(place.text);
                } else {
                    std::vector<std::string>& strings = texts.prefixed[place.prefix];
                    if (std::find(strings.begin(), strings.end(), place.text) == strings.end())
                        strings.push_back(place.text);
                }
            }
            facts.uses = usesOfTexts(texts, argumentUses(elf, own.references, own.entryPoints));
        } else {
            facts.ownUseUnread = own.whyNot;
        }
    } else {
        for (const std::string& name : facts.imports)
            if (isInterfaceName(name)) facts.calls.insert(name);
    }
    if (facts.porting != PortingLink::Static) facts.uses = usesOfTexts(texts, argumentUses(elf, texts.references, {}));
    facts.texts = std::move(texts.texts);
    if (file->linkage.loadsByName) {
        facts.loader = loaderOf(texts.prefixed);
        if (facts.loader) facts.calls.insert(facts.loader->calls.begin(), facts.loader->calls.end());
    }
    return facts;
}

}  // namespace quelldex::tool
