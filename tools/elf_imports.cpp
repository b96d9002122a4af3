// Reads the dynamic symbol table through libelf's class-independent (gelf)
// calls, so that 32-bit builds of a client, such as the i386 ones porters
// start from, read the same as 64-bit ones.
#include "elf_imports.hpp"

#include "tool_error.hpp"

#include <gelf.h>
#include <libelf.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace quelldex::tool {

namespace {

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

struct ElfEnder {
    void operator()(Elf* elf) const { elf_end(elf); }
};

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw ToolError(kNothingFound, "cannot check '" + path + "': " + reason);
}

std::string libelfMessage() {
    const char* message = elf_errmsg(-1);
    return message ? message : "unknown libelf error";
}

// A position-independent executable is a shared object too; what sets it
// apart is that it names the program interpreter (the dynamic linker).
bool namesInterpreter(Elf* elf) {
    std::size_t count = 0;
    if (elf_getphdrnum(elf, &count) != 0) return false;
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr header;
        if (gelf_getphdr(elf, static_cast<int>(i), &header) && header.p_type == PT_INTERP) return true;
    }
    return false;
}

// The symbol table the dynamic linker reads; a static executable has none.
Elf_Scn* dynamicSymbolSection(Elf* elf, GElf_Shdr& header) {
    for (Elf_Scn* section = elf_nextscn(elf, nullptr); section; section = elf_nextscn(elf, section))
        if (gelf_getshdr(section, &header) && header.sh_type == SHT_DYNSYM) return section;
    return nullptr;
}

}  // namespace

ElfImports readElfImports(const std::string& path) {
    if (elf_version(EV_CURRENT) == EV_NONE) refuse(path, "libelf is older than this program");
    const OpenFile file(path);
    if (file.descriptor() < 0) refuse(path, std::strerror(errno));

    // Mapped, so that a large program is read only where its tables are;
    // a file that cannot be mapped (a pipe) is read whole.
    std::unique_ptr<Elf, ElfEnder> elf(elf_begin(file.descriptor(), ELF_C_READ_MMAP, nullptr));
    if (!elf) elf.reset(elf_begin(file.descriptor(), ELF_C_READ, nullptr));
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
        refuse(path, "not an ELF file (an executable or shared library)");
    GElf_Ehdr fileHeader;
    if (!gelf_getehdr(elf.get(), &fileHeader)) refuse(path, "damaged ELF header: " + libelfMessage());

    ElfImports imports;
    switch (fileHeader.e_type) {
        case ET_EXEC: imports.kind = "executable"; break;
        case ET_DYN: imports.kind = namesInterpreter(elf.get()) ? "executable" : "shared library"; break;
        case ET_REL: refuse(path, "an object file, not yet linked: check the linked program");
        default: refuse(path, "an ELF file that is neither an executable nor a shared library");
    }

    GElf_Shdr header;
    Elf_Scn* section = dynamicSymbolSection(elf.get(), header);
    if (!section) return imports;  // statically linked: imports nothing
    Elf_Data* data = elf_getdata(section, nullptr);
    if (!data || header.sh_entsize == 0) refuse(path, "damaged dynamic symbol table: " + libelfMessage());
    const std::size_t count = header.sh_size / header.sh_entsize;
    for (std::size_t i = 1; i < count; ++i) {  // entry 0 is the null symbol
        GElf_Sym symbol;
        if (!gelf_getsym(data, static_cast<int>(i), &symbol))
            refuse(path, "damaged dynamic symbol table: " + libelfMessage());
        if (symbol.st_shndx != SHN_UNDEF || symbol.st_name == 0) continue;
        if (const char* name = elf_strptr(elf.get(), header.sh_link, symbol.st_name)) imports.names.insert(name);
    }
    return imports;
}

}  // namespace quelldex::tool
