#include "check_client/loaded_libraries.hpp"

#include "output/tool_error.hpp"

#include <elf.h>
#include <glob.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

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
std::vector<std::string> systemFolders(const ElfFile& program) {
    // The same for every program of one run: read once.
    static const std::vector<std::string> configured = [] {
        std::vector<std::string> folders;
        readLinkerConfiguration("/etc/ld.so.conf", folders, 0);
        return folders;
    }();
    std::vector<std::string> result = configured;
    const char* triplet = program.machine() == EM_X86_64 && program.is64() ? "x86_64-linux-gnu"
                          : program.machine() == EM_386                 ? "i386-linux-gnu"
                          : program.machine() == EM_AARCH64             ? "aarch64-linux-gnu"
                                                                        : nullptr;
    if (triplet)
        for (const char* root : {"/lib/", "/usr/lib/"}) result.push_back(root + std::string(triplet));
    const char* const wordFolders[2][2] = {{"/lib32", "/usr/lib32"}, {"/lib64", "/usr/lib64"}};
    for (const char* folder : wordFolders[program.is64() ? 1 : 0]) result.emplace_back(folder);
    result.emplace_back("/lib");
    result.emplace_back("/usr/lib");
    return result;
}

// $ORIGIN is the folder of the file that names the path; a folder with any
// other token is left out, as its value depends on the machine it runs on.
std::optional<std::string> expanded(std::string folder, const std::string& origin) {
    for (const char* token : {"${ORIGIN}", "$ORIGIN"})
        for (std::size_t at; (at = folder.find(token)) != std::string::npos;)
            folder.replace(at, std::string_view(token).size(), origin);
    if (folder.find('$') != std::string::npos) return std::nullopt;
    return folder;
}

std::string originOf(const std::string& file) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    return (error ? std::filesystem::path(file) : real).parent_path().string();
}

struct Found {
    std::string path;
    ElfLinkage linkage;
};

// A file that is a library the program can load: of its word size and
// machine. Another is passed over.
std::optional<Found> loadable(const std::string& path, const ElfFile& program, std::string& error) {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) return std::nullopt;
    try {
        const ElfFile library(path);
        if (library.is64() != program.is64() || library.machine() != program.machine()) return std::nullopt;
        return Found{path, readElfLinkage(library)};
    } catch (const ToolError& refused) {
        error = refused.what();
        return std::nullopt;
    }
}

// The folders of a path list with $ORIGIN read as the folder of `file`,
// whose list it is.
std::vector<std::string> foldersOf(const std::vector<std::string>& list, const std::string& file) {
    const std::string origin = originOf(file);
    std::vector<std::string> result;
    for (const std::string& folder : list)
        if (std::optional<std::string> path = expanded(folder, origin)) result.push_back(std::move(*path));
    return result;
}

// A library still to be found, and where its needing file has it searched
// for.
struct Pending {
    std::string name, neededBy;
    // The DT_RPATHs of the needing file and of the files that loaded it, up
    // to the program, each of a file without DT_RUNPATH; searched only when
    // the needing file has no DT_RUNPATH itself, and passed on either way.
    std::shared_ptr<const std::vector<std::string>> rPaths;
    bool searchRPaths = true;
    std::vector<std::string> runPath;  // the needing file's DT_RUNPATH
};

}  // namespace

std::vector<LoadedLibrary> loadedLibraries(const ElfFile& program, const ElfDependencies& dependencies,
                                           const std::string& environmentPath) {
    std::vector<LoadedLibrary> result;
    if (dependencies.needed.empty()) return result;
    const std::vector<std::string> system = systemFolders(program);
    const std::vector<std::string> environment = foldersOf(searchFolders(environmentPath), program.path());

    std::deque<Pending> pending;
    const auto enqueue = [&](const ElfDependencies& needs, const std::string& file,
                             const std::vector<std::string>& inherited) {
        auto rPaths = std::make_shared<std::vector<std::string>>();
        if (!needs.hasRunPath) *rPaths = foldersOf(needs.searchPath, file);
        rPaths->insert(rPaths->end(), inherited.begin(), inherited.end());
        const std::vector<std::string> runPath = needs.hasRunPath ? foldersOf(needs.searchPath, file)
                                                                  : std::vector<std::string>{};
        for (const std::string& name : needs.needed) pending.push_back({name, file, rPaths, !needs.hasRunPath, runPath});
    };
    enqueue(dependencies, program.path(), {});

    std::set<std::string> seen;
    while (!pending.empty() && result.size() < kMostLoadedLibraries) {
        const Pending next = std::move(pending.front());
        pending.pop_front();
        if (!seen.insert(next.name).second) continue;
        LoadedLibrary library{next.name, next.neededBy, "", {}, ""};
        std::optional<Found> found;
        const auto tryIn = [&](const std::vector<std::string>& folders) {
            for (const std::string& folder : folders) {
                if (found) return;
                found = loadable(folder + "/" + next.name, program, library.error);
            }
        };
        if (next.name.find('/') != std::string::npos) {
            found = loadable(next.name, program, library.error);
        } else {
            if (next.searchRPaths) tryIn(*next.rPaths);
            tryIn(environment);
            tryIn(next.runPath);
            tryIn(system);
        }
        if (found) {
            library.path = found->path;
            library.imports = std::move(found->linkage.imports);
            library.error.clear();
            enqueue(found->linkage.dependencies, found->path, *next.rPaths);
        }
        result.push_back(std::move(library));
    }
    return result;
}

}  // namespace quelldex::tool
