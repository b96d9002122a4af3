#include "check_client/loaded_libraries.hpp"

#include "output/tool_error.hpp"

#include <elf.h>
#include <glob.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace quelldex::tool {

namespace {

// The folders /etc/ld.so.conf names, following its include lines; the
// linker's cache is made from them.
void readLinkerConfiguration(const std::string& file, std::vector<std::string>& out, int depth) {
    if (depth > 8) return;  // includes that include each other
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const std::size_t start = line.find_first_not_of(" \t"), end = line.find_last_not_of(" \t\r");
        if (start == std::string::npos) continue;
        line = line.substr(start, end - start + 1);
        if (line.rfind("include", 0) == 0 && line.size() > 7 && (line[7] == ' ' || line[7] == '\t')) {
            std::string pattern = line.substr(line.find_first_not_of(" \t", 7));
            if (pattern.front() != '/') pattern = std::filesystem::path(file).parent_path().string() + "/" + pattern;
            glob_t found{};
            if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
                for (std::size_t i = 0; i < found.gl_pathc; ++i)
                    readLinkerConfiguration(found.gl_pathv[i], out, depth + 1);
            globfree(&found);
        } else if (line.front() == '/') {
            out.push_back(line);
        }
    }
}

// The system's folders for a program of this word size and machine, after
// those of the configuration: Debian's multiarch folder first.
std::vector<std::string> systemFolders(bool is64, std::uint16_t machine) {
    // The same for every program of one run: read once.
    static const std::vector<std::string> configured = [] {
        std::vector<std::string> folders;
        readLinkerConfiguration("/etc/ld.so.conf", folders, 0);
        return folders;
    }();
    std::vector<std::string> result = configured;
    const char* triplet = machine == EM_X86_64 && is64 ? "x86_64-linux-gnu"
                          : machine == EM_386          ? "i386-linux-gnu"
                          : machine == EM_AARCH64      ? "aarch64-linux-gnu"
                                                       : nullptr;
    if (triplet)
        for (const char* root : {"/lib/", "/usr/lib/"}) result.push_back(root + std::string(triplet));
    const char* const wordFolders[2][2] = {{"/lib32", "/usr/lib32"}, {"/lib64", "/usr/lib64"}};
    for (const char* folder : wordFolders[is64 ? 1 : 0]) result.emplace_back(folder);
    result.emplace_back("/lib");
    result.emplace_back("/usr/lib");
    return result;
}

#if defined(__x86_64__)
// The levels of the x86-64 processor-specific ABI: each needs the one below
// and these instructions, and the state the system saves for them (XCR0).
unsigned x86Level() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 1;
    const unsigned leaf1 = c;
    unsigned leaf7 = 0, extended = 0;
    if (__get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        leaf7 = b;
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d)) extended = c;
    const auto all = [](unsigned word, std::initializer_list<int> bits) {
        return std::all_of(bits.begin(), bits.end(), [&](int bit) { return (word >> bit) & 1; });
    };
    // CMPXCHG16B, LAHF/SAHF, POPCNT, SSE3, SSE4.1, SSE4.2, SSSE3.
    if (!all(leaf1, {0, 9, 13, 19, 20, 23}) || !all(extended, {0})) return 1;
    std::uint64_t saved = 0;
    if (all(leaf1, {27})) {  // OSXSAVE: XGETBV reads what the system saves
        unsigned low, high;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        saved = static_cast<std::uint64_t>(high) << 32 | low;
    }
    // AVX, F16C, FMA, MOVBE; AVX2, BMI1, BMI2; LZCNT; the SSE and AVX state.
    if (!all(leaf1, {12, 22, 28, 29}) || !all(leaf7, {3, 5, 8}) || !all(extended, {5}) || (saved & 0x6) != 0x6)
        return 2;
    // AVX-512 F, DQ, CD, BW, VL; the opmask and ZMM state.
    if (!all(leaf7, {16, 17, 28, 30, 31}) || (saved & 0xE0) != 0xE0) return 3;
    return 4;
}
#endif

bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the token `name` at `text` (just after a '$'): NAME
// followed by no identifier character, or {NAME}; 0 when it is not there.
std::size_t tokenLength(std::string_view text, std::string_view name) {
    if (text.substr(0, 1) == "{")
        return text.substr(1, name.size()) == name && text.substr(1 + name.size(), 1) == "}" ? name.size() + 2 : 0;
    if (text.substr(0, name.size()) != name) return 0;
    return text.size() > name.size() && isIdentifierCharacter(text[name.size()]) ? 0 : name.size();
}

// The program's origin is the folder of the file itself, its links
// followed (the dynamic linker reads it from /proc/self/exe); a library's
// is the folder of the path it was found at, as that path stands.
std::string programOrigin(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return (error ? std::filesystem::absolute(path, error) : real).parent_path().string();
}

std::string libraryOrigin(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    return absolute.parent_path().string();
}

// The folders of a path list with the tokens expanded for the file whose
// list it is; a folder whose tokens depend on the machine is left out.
std::vector<std::string> foldersOf(const std::vector<std::string>& list, const std::string& origin) {
    std::vector<std::string> result;
    for (const std::string& folder : list)
        if (std::optional<std::string> path = expandTokens(folder, origin)) result.push_back(std::move(*path));
    return result;
}

using Folders = std::vector<std::string>;

// A file whose needs are being looked for, and where it has them searched.
struct Needing {
    std::string path, origin;
    // The DT_RPATHs of the file and of the files that loaded it, up to the
    // program, each of a file without DT_RUNPATH; searched only when the
    // file has no DT_RUNPATH itself, and passed on either way.
    std::shared_ptr<const Folders> rPaths;
    bool searchRPaths = true;
    Folders runPath;  // the file's DT_RUNPATH
};

// A library still to be found: one for each name, shared with the other
// names its file needs.
struct Pending {
    std::string name, expanded;  // as named; with its tokens read (empty: they depend on the machine)
    std::shared_ptr<const Needing> by;
};

}  // namespace

std::vector<std::string> machineHwcaps([[maybe_unused]] bool is64, [[maybe_unused]] std::uint16_t machine) {
    std::vector<std::string> folders;
#if defined(__x86_64__)
    if (is64 && machine == EM_X86_64) {
        static const unsigned level = x86Level();
        for (unsigned each = level; each >= 2; --each) folders.push_back("x86-64-v" + std::to_string(each));
    }
#endif
    return folders;
}

std::optional<std::string> expandTokens(std::string_view text, std::string_view origin) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t dollar = text.find('$', at);
        result.append(text.substr(at, dollar == std::string_view::npos ? std::string_view::npos : dollar - at));
        if (dollar == std::string_view::npos) break;
        const std::string_view rest = text.substr(dollar + 1);
        if (const std::size_t length = tokenLength(rest, "ORIGIN")) {
            result.append(origin);
            at = dollar + 1 + length;
        } else if (tokenLength(rest, "LIB") || tokenLength(rest, "PLATFORM")) {
            return std::nullopt;
        } else {
            result += '$';
            at = dollar + 1;
        }
    }
    return result;
}

bool isPorted(const ElfLinkage& linkage) {
    const auto& needed = linkage.dependencies.needed;
    return std::any_of(needed.begin(), needed.end(),
                       [](const std::string& name) { return name.rfind(kPortingLibraryName, 0) == 0; }) ||
           std::any_of(linkage.imports.begin(), linkage.imports.end(),
                       [](const std::string& name) { return name.rfind("quelldex_porting_", 0) == 0; });
}

bool LibraryFiles::isFolder(const std::string& path) {
    if (const auto known = folders_.find(path); known != folders_.end()) return known->second;
    struct stat status;
    return folders_[path] = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

const LibraryFiles::File* LibraryFiles::at(const std::string& path) {
    if (const auto known = byPath_.find(path); known != byPath_.end()) return known->second;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return byPath_[path] = nullptr;
    const FileId id{status.st_dev, status.st_ino};
    if (const auto read = byId_.find(id); read != byId_.end()) return byPath_[path] = read->second.get();
    auto file = std::make_unique<File>();
    file->id = id;
    ++filesRead_;
    try {
        const ElfFile elf(path);
        file->is64 = elf.is64();
        file->machine = elf.machine();
        file->kind = elf.kind();
        file->linkage = readElfLinkage(elf);
    } catch (const ToolError& refused) {
        *file = File{id, false, 0, "", {}, refused.what()};
        unread_.push_back(std::move(file));
        return byPath_[path] = unread_.back().get();
    }
    return byPath_[path] = (byId_[id] = std::move(file)).get();
}

std::vector<LoadedLibrary> loadedLibraries(const std::string& program, const LibraryFiles::File& file,
                                           const LibrarySearch& search, LibraryFiles& files) {
    std::vector<LoadedLibrary> result;
    const ElfDependencies& dependencies = file.linkage.dependencies;
    if (dependencies.needed.empty()) return result;
    const std::string origin = programOrigin(program);
    const Folders system = search.systemFolders.empty() ? systemFolders(file.is64, file.machine) : search.systemFolders;
    const Folders environment = foldersOf(searchFolders(search.environmentPath, ":;"), origin);
    const Folders hwcaps = search.hwcaps ? *search.hwcaps : machineHwcaps(file.is64, file.machine);

    // Each name is queued once, by the first file that needs it: the
    // dynamic linker loads it once, from where that file has it searched.
    std::deque<Pending> pending;
    std::unordered_set<std::string> queued;
    const auto enqueue = [&](const ElfDependencies& needs, const std::string& path, const std::string& from,
                             const std::shared_ptr<const Folders>& inherited) {
        auto by = std::make_shared<Needing>();
        by->path = path;
        by->origin = from;
        auto rPaths = std::make_shared<Folders>();
        if (!needs.hasRunPath) *rPaths = foldersOf(needs.searchPath, from);
        if (inherited) rPaths->insert(rPaths->end(), inherited->begin(), inherited->end());
        by->rPaths = std::move(rPaths);
        by->searchRPaths = !needs.hasRunPath;
        if (needs.hasRunPath) by->runPath = foldersOf(needs.searchPath, from);
        for (const std::string& name : needs.needed) {
            const std::optional<std::string> expanded = expandTokens(name, from);
            // A name whose tokens depend on the machine is one of its own.
            if (queued.size() < kMostLoadedLibraries && queued.insert(expanded ? *expanded : "\n" + name).second)
                pending.push_back({name, expanded.value_or(""), by});
        }
    };
    enqueue(dependencies, program, origin, nullptr);

    std::set<FileId> walked{file.id};  // files whose needs are queued
    while (!pending.empty() && result.size() < kMostLoadedLibraries) {
        const Pending next = std::move(pending.front());
        pending.pop_front();
        LoadedLibrary library{next.name, next.by->path, "", {}, false, ""};
        const LibraryFiles::File* found = nullptr;
        const auto tryPath = [&](const std::string& path) {
            const LibraryFiles::File* candidate = files.at(path);
            if (!candidate) return;
            if (!candidate->error.empty()) {
                library.error = candidate->error;
                return;
            }
            if (candidate->is64 != file.is64 || candidate->machine != file.machine) return;
            found = candidate;
            library.path = path;
        };
        // In each folder, first its glibc-hwcaps subfolders, as the dynamic
        // linker searches them.
        const auto tryIn = [&](const Folders& folders) {
            for (auto folder = folders.begin(); !found && folder != folders.end(); ++folder) {
                // Most folders have none, and their subfolders need no look.
                const std::string capabilities = *folder + "/glibc-hwcaps/";
                if (!hwcaps.empty() && files.isFolder(capabilities))
                    for (auto level = hwcaps.begin(); !found && level != hwcaps.end(); ++level)
                        tryPath(capabilities + *level + "/" + next.expanded);
                if (!found) tryPath(*folder + "/" + next.expanded);
            }
        };
        if (next.expanded.empty()) {
            // Not to be found on this machine's word.
        } else if (next.expanded.find('/') != std::string::npos) {
            tryPath(next.expanded);
        } else {
            if (next.by->searchRPaths) tryIn(*next.by->rPaths);
            tryIn(environment);
            tryIn(next.by->runPath);
            tryIn(system);
        }
        if (found) {
            library.imports = found->linkage.imports;
            library.ported = isPorted(found->linkage);
            library.error.clear();
            // A file loaded already by another name is not loaded again.
            if (walked.insert(found->id).second)
                enqueue(found->linkage.dependencies, library.path, libraryOrigin(library.path), next.by->rPaths);
        }
        result.push_back(std::move(library));
    }
    return result;
}

}  // namespace quelldex::tool
