// A program file, as check-client reads it: the ELF headers, the section
// table, the imports, the libraries named and the read-only texts, then the
// findings and the verdict. Whatever the bytes, each read either gives
// tables that hold together or is refused with ToolError; never a read
// past what the file holds, a signal, or memory beyond a bound of its size.
//
// Input: the file's bytes. The libraries it names are not looked for: that
// walk opens other files, each read by this same reader.
#include "check_client/client_findings.hpp"
#include "check_client/program_facts.hpp"
#include "output/tool_error.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace quelldex::tool;

namespace {

// The bytes as a file of their own, which the reader opens by name, as it
// opens a program.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("program", MFD_CLOEXEC)) {
        if (fd_ < 0) std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t wrote = write(fd_, data + done, size - done);
            if (wrote <= 0) std::abort();
            done += static_cast<std::size_t>(wrote);
        }
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryFile file(data, size);
    try {
        const ElfFile elf(file.path());
        ElfLinkage linkage = readElfLinkage(elf);
        std::vector<LoadedLibrary> libraries;  // none found: each is a finding of its own
        for (const std::string& name : linkage.dependencies.needed) libraries.push_back({name, elf.path(), "", {}, ""});
        const ProgramFacts facts = programFacts(elf, std::move(linkage), std::move(libraries));
        ClientReport report = diagnose(facts);
        addProfileFindings(report, facts, nullptr);
        concludeReport(report);
        if (report.verdictText.empty()) std::abort();
    } catch (const ToolError&) {
        // Refused in one line, as the tool refuses it.
    }
    return 0;
}
