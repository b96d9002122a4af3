// check-client's walk of the libraries a program loads, on small ELF files
// written here: the names and search paths the dynamic linker reads, with
// their tokens and empty entries; files that go by many names, or name
// many; and files whose tables state sizes far beyond what they hold.
#include "check_client/loaded_libraries.hpp"
#include "check_client/program_facts.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;
using tool::LibraryFiles;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
using tool::LibrarySearch;
using tool::LoadedLibrary;

// ---- A 64-bit shared object holding a dynamic section and its strings ----

struct Linkage {
    std::vector<std::string> needed;
    std::optional<std::string> runPath, rPath;
};

template <typename T> void append(Bytes& out, const T& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

// The header, then .dynstr, .dynsym (its null entry), .dynamic and
// .shstrtab, then the section table.
Bytes sharedObject(const Linkage& linkage) {
    std::string strings(1, '\0');
    const auto add = [&](const std::string& text) {
        const auto at = static_cast<Elf64_Xword>(strings.size());
        strings += text + '\0';
        return at;
    };
    std::vector<Elf64_Dyn> dynamic;
    for (const std::string& name : linkage.needed) dynamic.push_back({DT_NEEDED, {add(name)}});
    if (linkage.runPath) dynamic.push_back({DT_RUNPATH, {add(*linkage.runPath)}});
    if (linkage.rPath) dynamic.push_back({DT_RPATH, {add(*linkage.rPath)}});
    dynamic.push_back({DT_NULL, {0}});
    const std::string names = std::string("\0.dynstr\0.dynsym\0.dynamic\0.shstrtab\0", 36);

    Bytes file(sizeof(Elf64_Ehdr));
    const auto place = [&](const void* data, std::size_t size) {
        const std::size_t at = (file.size() + 7) / 8 * 8;
        file.resize(at);
        file.insert(file.end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
        return static_cast<Elf64_Off>(at);
    };
    const Elf64_Sym none{};
    const Elf64_Off stringsAt = place(strings.data(), strings.size());
    const Elf64_Off symbolsAt = place(&none, sizeof none);
    const Elf64_Off dynamicAt = place(dynamic.data(), dynamic.size() * sizeof(Elf64_Dyn));
    const Elf64_Off namesAt = place(names.data(), names.size());
    const Elf64_Shdr sections[] = {
        {},
        {1, SHT_STRTAB, SHF_ALLOC, 0, stringsAt, strings.size(), 0, 0, 1, 0},
        {9, SHT_DYNSYM, SHF_ALLOC, 0, symbolsAt, sizeof none, 1, 1, 8, sizeof none},
        {17, SHT_DYNAMIC, SHF_ALLOC | SHF_WRITE, 0, dynamicAt, dynamic.size() * sizeof(Elf64_Dyn), 1, 0, 8,
         sizeof(Elf64_Dyn)},
        {26, SHT_STRTAB, 0, 0, namesAt, names.size(), 0, 0, 1, 0},
    };
    const Elf64_Off sectionsAt = place(sections, sizeof sections);
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_shoff = sectionsAt;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = std::size(sections);
    header.e_shstrndx = 4;
    std::memcpy(file.data(), &header, sizeof header);
    return file;
}

void writeObject(const fs::path& path, const Linkage& linkage) {
    fs::create_directories(path.parent_path());
    writeFile(path.string(), sharedObject(linkage));
}

// The walk as check-client makes it, from `program`, with the system's
// folders standing for none.
std::vector<LoadedLibrary> walk(const fs::path& program, const std::string& environmentPath, LibraryFiles& files) {
    LibrarySearch search{environmentPath, {"/nonexistent"}, std::nullopt};
    return tool::readProgram(program.string(), search, files).libraries;
}

std::vector<std::string> foundPaths(const std::vector<LoadedLibrary>& libraries) {
    std::vector<std::string> paths;
    for (const LoadedLibrary& library : libraries) paths.push_back(library.name + " -> " + library.path);
    return paths;
}

// Changes the current folder for its lifetime: an empty entry of a search
// path is that folder.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path saved_;
};

TEST(LibraryWalk, TokensAreReadOnceLeftToRight) {
    struct Case {
        const char* text;
        std::optional<std::string> expanded;
    };
    const std::string origin = "/o/$ORIGIN";  // a folder of that name: never read again
    const Case cases[] = {
        {"$ORIGIN/lib", "/o/$ORIGIN/lib"},
        {"${ORIGIN}/lib", "/o/$ORIGIN/lib"},
        {"./$ORIGIN/libx.so", ".//o/$ORIGIN/libx.so"},
        {"$ORIGIN$ORIGIN", "/o/$ORIGIN/o/$ORIGIN"},
        {"$ORIGINAL/x", "$ORIGINAL/x"},  // another name, no token
        {"$ORIGIN_/x", "$ORIGIN_/x"},
        {"${ORIGIN", "${ORIGIN"},
        {"a$b$", "a$b$"},
        {"/usr/$LIB/x", std::nullopt},  // the machine's own
        {"${PLATFORM}/x", std::nullopt},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tool::expandTokens(c.text, origin), c.expanded) << c.text;
}

// As the dynamic linker finds them: $ORIGIN in DT_NEEDED and in the search
// paths (of a program in a folder named "$ORIGIN"), an empty entry as the
// current folder, ';' between LD_LIBRARY_PATH's folders, and a folder of
// $LIB left out.
TEST(LibraryWalk, NamesAndPathsAreReadAsTheLinkerReadsThem) {
    ToolProfile profile;
    const fs::path root = fs::path(profile.folder()) / "$ORIGIN";
    const fs::path here = fs::path(profile.folder()) / "here", environment = fs::path(profile.folder()) / "env";
    writeObject(root / "libdst.so", {});
    writeObject(root / "lib/librun.so", {});
    writeObject(here / "libhere.so", {});
    writeObject(here / "libhere2.so", {});
    writeObject(environment / "libenv.so", {});
    writeObject(root / "program",
                {{"$ORIGIN/libdst.so", "./$ORIGIN/libx.so", "librun.so", "libhere.so", "libenv.so", "$LIB/liby.so"},
                 "/nonexistent/$LIB:$ORIGIN/lib::/x",
                 std::nullopt});
    writeObject(root / "other", {{"libhere2.so"}, std::nullopt, std::nullopt});

    const InFolder in(here);
    LibraryFiles files;
    EXPECT_EQ(foundPaths(walk(root / "program", "/nowhere;" + environment.string(), files)),
              (std::vector<std::string>{
                  "$ORIGIN/libdst.so -> " + (root / "libdst.so").string(),
                  "./$ORIGIN/libx.so -> ",  // ".//…/libx.so", relative to the current folder: none
                  "librun.so -> " + (root / "lib/librun.so").string(),
                  "libhere.so -> ./libhere.so",  // RUNPATH's empty entry, before the last folder
                  "libenv.so -> " + (environment / "libenv.so").string(),
                  "$LIB/liby.so -> ",
              }));
    // LD_LIBRARY_PATH's empty entries too.
    EXPECT_EQ(foundPaths(walk(root / "other", ":", files)), (std::vector<std::string>{"libhere2.so -> ./libhere2.so"}));
    // Unset or empty, it names no folder at all.
    EXPECT_EQ(foundPaths(walk(root / "other", "", files)), (std::vector<std::string>{"libhere2.so -> "}));
}

// The dynamic linker looks first in each folder's glibc-hwcaps subfolders
// that the processor can run, the most preferred first, then in the folder
// itself, and only then in the next folder.
TEST(LibraryWalk, EachFoldersHwcapsSubfoldersComeFirst) {
    ToolProfile profile;
    const fs::path first = fs::path(profile.folder()) / "first", second = fs::path(profile.folder()) / "second";
    const fs::path v4 = first / "glibc-hwcaps/x86-64-v4", v3 = first / "glibc-hwcaps/x86-64-v3",
                   v2 = first / "glibc-hwcaps/x86-64-v2";
    for (const fs::path& folder : {v3, v2, first}) writeObject(folder / "libeach.so", {});
    writeObject(v2 / "libv2.so", {});
    writeObject(v4 / "libv4.so", {});  // a level the processor cannot run
    writeObject(first / "libplain.so", {});
    writeObject(first / "libfirst.so", {});
    writeObject(second / "glibc-hwcaps/x86-64-v3/libfirst.so", {});
    writeObject(second / "glibc-hwcaps/x86-64-v3/libsecond.so", {});
    const fs::path program = fs::path(profile.folder()) / "program";
    writeObject(program, {{"libeach.so", "libv2.so", "libv4.so", "libplain.so", "libfirst.so", "libsecond.so"},
                          first.string() + ":" + second.string(),
                          std::nullopt});
    LibraryFiles files;
    const LibrarySearch search{"", {"/nonexistent"}, std::vector<std::string>{"x86-64-v3", "x86-64-v2"}};
    EXPECT_EQ(foundPaths(tool::readProgram(program.string(), search, files).libraries),
              (std::vector<std::string>{
                  "libeach.so -> " + (v3 / "libeach.so").string(),
                  "libv2.so -> " + (v2 / "libv2.so").string(),
                  "libv4.so -> ",
                  "libplain.so -> " + (first / "libplain.so").string(),
                  "libfirst.so -> " + (first / "libfirst.so").string(),  // the first folder, before the second's
                  "libsecond.so -> " + (second / "glibc-hwcaps/x86-64-v3/libsecond.so").string(),
              }));

    // This machine's levels, as its processor has them.
    const std::vector<std::string> levels = tool::machineHwcaps(true, EM_X86_64);
    EXPECT_EQ(tool::machineHwcaps(false, EM_386), std::vector<std::string>{});
    if (std::find(levels.begin(), levels.end(), "x86-64-v2") == levels.end())
        GTEST_SKIP() << "this processor runs no x86-64-v2 code (or is no x86-64): its linker searches no level";
    EXPECT_EQ(levels.back(), "x86-64-v2");  // the least preferred last
    LibraryFiles machineFiles;
    EXPECT_EQ(foundPaths(walk(program, "", machineFiles)).at(1), "libv2.so -> " + (v2 / "libv2.so").string());
}

// One library under 512 names, each of which needs all 512, with a search
// path of 200 folders: each name is looked for once and the file read
// once. (Queued for every library that names it, with a copy of the search
// path each, the walk took 1.7 GB.)
TEST(LibraryWalk, AFileOfManyNamesIsWalkedOnce) {
    ToolProfile profile;
    const fs::path folder = fs::path(profile.folder()) / "links";
    constexpr int kNames = 512;
    Linkage linkage;
    for (int i = 0; i < kNames; ++i) linkage.needed.push_back("lib" + std::to_string(i) + ".so");
    std::string runPath;
    for (int i = 0; i < 200; ++i) runPath += "/nonexistent/" + std::to_string(i) + ":";
    linkage.runPath = runPath + "$ORIGIN";
    writeObject(folder / "lib0.so", linkage);
    for (int i = 1; i < kNames; ++i)
        fs::create_hard_link(folder / "lib0.so", folder / ("lib" + std::to_string(i) + ".so"));
    writeObject(folder / "program", {{"lib0.so"}, "$ORIGIN", std::nullopt});

    LibraryFiles files;
    const std::vector<LoadedLibrary> libraries = walk(folder / "program", "", files);
    ASSERT_EQ(libraries.size(), static_cast<std::size_t>(kNames));
    for (int i = 0; i < kNames; ++i) {
        EXPECT_EQ(libraries[i].name, "lib" + std::to_string(i) + ".so");
        EXPECT_EQ(libraries[i].path, (folder / libraries[i].name).string());
    }
    EXPECT_EQ(files.filesRead(), 2u);  // the program and the library

    // The tool, in no more memory than a small program needs.
    if (kSanitized) GTEST_SKIP() << "a sanitized tool maps more address space than the limit allows";
    const ToolRun run = profile.run({"check-client", "--json", (folder / "program").string()}, 512u << 20);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out).at(0).at("file"), (folder / "program").string()) << run.out;
}

// Sparse files of 512 MiB, a few KiB on disk, whose string tables, symbol
// table and section names each cover the whole file, loaded by a program
// under four names: each table is read a piece at a time, and the file
// once. (Read whole, a file of 1 GiB took 3.1 GB, and each name read it
// again.)
TEST(LibraryWalk, TablesAsLargeAsTheFileAreReadInPieces) {
    ToolProfile profile;
    const fs::path folder = fs::path(profile.folder()) / "sparse";
    fs::create_directories(folder);
    constexpr std::uint64_t kSize = 512ull << 20;
    Bytes file = sharedObject({});
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    for (int i = 1; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, file.data() + header.e_shoff + i * sizeof section, sizeof section);
        // The symbols past what the file holds (all zero); the strings from
        // its first byte.
        if (section.sh_type == SHT_DYNSYM) section.sh_offset = 4096, section.sh_size = kSize - 4096;
        if (section.sh_type == SHT_STRTAB) section.sh_offset = 0, section.sh_size = kSize;
        std::memcpy(file.data() + header.e_shoff + i * sizeof section, &section, sizeof section);
    }
    const fs::path library = folder / "liba.so";
    writeFile(library.string(), file);
    ASSERT_EQ(truncate(library.c_str(), static_cast<off_t>(kSize)), 0);
    for (const char* name : {"libb.so", "libc.so", "libd.so"}) fs::create_hard_link(library, folder / name);
    writeObject(folder / "program", {{"liba.so", "libb.so", "libc.so", "libd.so"}, "$ORIGIN", std::nullopt});

    LibraryFiles files;
    const std::vector<LoadedLibrary> libraries = walk(folder / "program", "", files);
    ASSERT_EQ(libraries.size(), 4u);
    for (const LoadedLibrary& each : libraries) EXPECT_EQ(each.error, "") << each.name;
    EXPECT_EQ(files.filesRead(), 2u);

    if (kSanitized) GTEST_SKIP() << "a sanitized tool maps more address space than the limit allows";
    const ToolRun run = profile.run({"check-client", (folder / "program").string()}, 256u << 20);
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace quelldex::testing
