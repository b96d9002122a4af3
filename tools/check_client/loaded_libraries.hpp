// The shared libraries a program loads, found as the dynamic linker finds
// them: DT_RPATH, LD_LIBRARY_PATH, DT_RUNPATH, the folders of
// /etc/ld.so.conf, then the system's own. A library of another word size
// or machine is passed over, as the linker passes it over. A program's font
// lookups may sit in one of them (libXft, cairo, Pango), and that library
// keeps calling whatever implementation of the interface it finds.
#pragma once

#include "check_client/elf_file.hpp"
#include "check_client/elf_imports.hpp"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quelldex::tool {

struct LoadedLibrary {
    std::string name;                // as the file that needs it names it
    std::string neededBy;            // that file
    std::string path;                // where it was found; empty: in none of the folders
    std::set<std::string> imports;   // its imports of interface functions (ElfLinkage)
    bool ported = false;             // built with the porting library (isPorted)
    std::string error;               // why it could not be read; empty: it was
};

// The name the shared porting library goes by (its SONAME, without the
// version), which a program built with it needs.
inline constexpr std::string_view kPortingLibraryName = "libquelldex-porting.so";

// Whether a file with this linkage was built with the shared porting
// library: it needs that library, or imports a routed call's definition.
bool isPorted(const ElfLinkage& linkage);

// A file, whatever the names it goes by (hard and symbolic links).
using FileId = std::pair<dev_t, ino_t>;

// What one run of check-client has read of the files the programs and
// their libraries name: each path is looked at once, and each file read
// once, however many programs load it and by however many names. The
// files are taken to stay as they are for the run.
class LibraryFiles {
public:
    struct File {
        FileId id;
        bool is64 = false;
        std::uint16_t machine = 0;
        std::string kind;     // ElfFile::kind()
        ElfLinkage linkage;
        std::string error;    // why it could not be read (ToolError's line); the rest is then empty
    };

    // The file at `path`, read; null when there is none (or it cannot be
    // looked at). A file that could not be read is kept with its error,
    // which names the path it was first read by.
    const File* at(const std::string& path);

    // Files read so far, each once.
    std::size_t filesRead() const { return filesRead_; }

    // Whether `path` is a folder, looked at once a run.
    bool isFolder(const std::string& path);

private:
    std::unordered_map<std::string, bool> folders_;
    std::unordered_map<std::string, const File*> byPath_;
    std::map<FileId, std::unique_ptr<File>> byId_;
    std::vector<std::unique_ptr<File>> unread_;  // the ones that could not be read, by path alone
    std::size_t filesRead_ = 0;
};

// `text` with the dynamic string tokens the dynamic linker expands read
// once each, left to right, as it reads them: $ORIGIN and ${ORIGIN} are
// `origin` (never read again, whatever it holds). Nothing for $LIB and
// $PLATFORM, whose values depend on the machine the program runs on. Any
// other '$' is a character of the text.
std::optional<std::string> expandTokens(std::string_view text, std::string_view origin);

// Where a search for libraries looks besides the files' own paths.
struct LibrarySearch {
    std::string environmentPath;  // LD_LIBRARY_PATH, or empty
    // The system's folders; empty: those of this machine for the program's
    // word size and machine (/etc/ld.so.conf, the multiarch folders, /lib
    // and /usr/lib).
    std::vector<std::string> systemFolders;
    // The subfolders of glibc-hwcaps/ searched before each folder, first
    // the most preferred; none given: those of this machine's processor
    // for the program (machineHwcaps).
    std::optional<std::vector<std::string>> hwcaps;
};

// The glibc-hwcaps subfolders the dynamic linker of this machine searches,
// first the most preferred, before each folder of a search, for a program
// of this word size and machine: x86-64-v4, -v3 and -v2, as far as this
// processor has the instructions of each level, for an x86-64 program on
// an x86-64 processor; none otherwise.
std::vector<std::string> machineHwcaps(bool is64, std::uint16_t machine);

// Every library `program` loads, directly and through the others, each
// name once and each file's own needs walked once, in the order the
// dynamic linker loads them (breadth first), at most kMostLoadedLibraries.
// `file` is the program, as read by `files`. The names in DT_NEEDED are
// expanded as paths are ($ORIGIN: the folder of the file that names it).
std::vector<LoadedLibrary> loadedLibraries(const std::string& program, const LibraryFiles::File& file,
                                           const LibrarySearch& search, LibraryFiles& files);

}  // namespace quelldex::tool
