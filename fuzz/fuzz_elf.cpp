// A program file, as check-client reads it: the ELF headers, the section
// table, the imports, the libraries it loads and the read-only texts (for a
// program that carries the porting library's mark, the walk of its own code
// through its symbol table; for one that imports dlopen, the libraries and
// calls it names), then the findings and the verdict. Whatever the bytes, each read either gives
// tables that hold together or is refused with ToolError; never a read
// past what the file holds, a signal, or memory beyond a bound of its size.
//
// Input: the file's bytes. They are the program, in a folder named
// "$ORIGIN" (whose name the expansion of $ORIGIN must not read again), and
// also every library the seeds name, by hard and symbolic links, so that the
// walk of the libraries it loads reads the same bytes again under other
// names: in the folder its DT_RPATH of $ORIGIN/lib names, and in the one
// folder that stands for the system's. The search path holds $ORIGIN, an
// empty entry (the current folder) and ';' as LD_LIBRARY_PATH may.
#include "check_client/client_findings.hpp"
#include "check_client/program_facts.hpp"
#include "output/tool_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace quelldex::tool;

namespace {

namespace fs = std::filesystem;

// The folders, made once for the process and removed at its end.
class Folders {
public:
    Folders() {
        std::string folder = (fs::temp_directory_path() / "quelldex-fuzz-elf-XXXXXX").string();
        if (!mkdtemp(folder.data())) std::abort();
        root_ = folder;
        fs::create_directories(origin() / "lib");
        fs::create_directories(system());
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    fs::path origin() const { return root_ / "$ORIGIN"; }
    fs::path system() const { return root_ / "lib"; }
    fs::path program() const { return origin() / "program"; }

    // The program anew, and its other names.
    void write(const std::uint8_t* data, std::size_t size) const {
        const fs::path hardLinks[] = {origin() / "lib/libseed.so", origin() / "lib/s.so", system() / "libseed.so"};
        const fs::path symbolicLink = system() / "libquelldex.so.1";
        std::error_code ignored;
        for (const fs::path& name : hardLinks) fs::remove(name, ignored);
        fs::remove(symbolicLink, ignored);
        fs::remove(program(), ignored);
        const int fd = open(program().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t wrote = ::write(fd, data + done, size - done);
            if (wrote <= 0) std::abort();
            done += static_cast<std::size_t>(wrote);
        }
        close(fd);
        for (const fs::path& name : hardLinks) fs::create_hard_link(program(), name);
        fs::create_symlink("../$ORIGIN/program", symbolicLink);
    }

private:
    fs::path root_;
};

const Folders& folders() {
    static const Folders made;
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& where = folders();
    where.write(data, size);
    LibrarySearch search;
    search.environmentPath = "$ORIGIN/nowhere::${ORIGIN}/lib;$ORIGIN/../lib";
    search.systemFolders = {where.system().string()};
    LibraryFiles files;  // the bytes are new: nothing read before counts
    try {
        const ProgramFacts facts = readProgram(where.program().string(), search, files);
        ClientReport report = diagnose(facts);
        addProfileFindings(report, facts, nullptr);
        concludeReport(report);
        if (report.verdictText.empty()) std::abort();
    } catch (const ToolError&) {
        // Refused in one line, as the tool refuses it.
    }
    return 0;
}
