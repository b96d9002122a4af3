#include "check_client/elf_file.hpp"

#include "output/tool_error.hpp"

#include <elf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quelldex::tool {

namespace {

// Where the fields this reader uses sit in each class's records, as
// <elf.h> lays them out: the file's records are those structures, with no
// padding on any host (checked below), read field by field in the file's
// byte order rather than copied whole.
struct Layout {
    unsigned headerSize, type, machine, programOffset, sectionOffset, programEntrySize, programCount,
        sectionEntrySize, sectionCount, namesIndex;
    unsigned sectionSize;  // the least a section table entry takes
    unsigned shName, shType, shFlags, shAddress, shOffset, shSize, shLink, shEntrySize, wordBytes;
};
template <typename Header, typename Section> constexpr Layout layoutOf() {
    return {sizeof(Header),
            offsetof(Header, e_type),
            offsetof(Header, e_machine),
            offsetof(Header, e_phoff),
            offsetof(Header, e_shoff),
            offsetof(Header, e_phentsize),
            offsetof(Header, e_phnum),
            offsetof(Header, e_shentsize),
            offsetof(Header, e_shnum),
            offsetof(Header, e_shstrndx),
            sizeof(Section),
            offsetof(Section, sh_name),
            offsetof(Section, sh_type),
            offsetof(Section, sh_flags),
            offsetof(Section, sh_addr),
            offsetof(Section, sh_offset),
            offsetof(Section, sh_size),
            offsetof(Section, sh_link),
            offsetof(Section, sh_entsize),
            sizeof(Header::e_shoff)};
}
constexpr Layout kElf32 = layoutOf<Elf32_Ehdr, Elf32_Shdr>();
constexpr Layout kElf64 = layoutOf<Elf64_Ehdr, Elf64_Shdr>();
static_assert(kElf32.headerSize == 52 && kElf32.sectionSize == 40 && kElf64.headerSize == 64 &&
                  kElf64.sectionSize == 64,
              "the ELF records as the file holds them");

// No real program has more; a table that claims more is damaged, and is
// not read into memory on its word.
constexpr std::uint64_t kMostSections = 1u << 20;

// A section's name is short; one longer than this is no name this reader
// looks for, and is taken as none.
constexpr std::size_t kLongestSectionName = 1024;

// Tables are read a piece at a time, of at most this many bytes.
constexpr std::size_t kPieceBytes = 1u << 20;

}  // namespace

ElfFile::ElfFile(const std::string& path) : path_(path), file_(path.c_str()) {
    if (!file_.isOpen()) refuse(std::strerror(file_.openError()));
    unsigned char status[maintenance::kStatusBlockSize];
    switch (file_.status(status, &size_)) {
        case maintenance::FileKind::Regular: break;
        case maintenance::FileKind::Other: refuse("not a regular file");
        case maintenance::FileKind::Unreadable: refuse("its status cannot be read");
    }
    readHeaders();
}

void ElfFile::refuse(const std::string& reason) const {
    throw ToolError(kNothingFound, "cannot check '" + path_ + "': " + reason);
}

void ElfFile::readInto(std::uint64_t offset, std::size_t size, unsigned char* out) const {
    if (offset > size_ || size > size_ - offset) refuse("damaged: a table lies past the end of the file");
    if (file_.readAt(offset, out, size) != size) refuse("the file ended early: it changed while it was read");
}

std::vector<unsigned char> ElfFile::read(std::uint64_t offset, std::uint64_t size) const {
    if (offset > size_ || size > size_ - offset) refuse("damaged: a table lies past the end of the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    readInto(offset, bytes.size(), bytes.data());
    return bytes;
}

std::vector<unsigned char> ElfFile::contents(const ElfSection& section) const {
    if (section.type == SHT_NOBITS) return {};
    return read(section.offset, section.size);
}

void ElfFile::readPieces(std::uint64_t offset, std::uint64_t size, std::size_t unit, const RecordUser& use) const {
    if (unit == 0 || unit > kPieceBytes) return;
    const std::size_t piece = kPieceBytes / unit * unit;
    const std::uint64_t whole = size / unit * unit;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(whole, piece)));
    for (std::uint64_t done = 0; done < whole;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(whole - done, piece));
        readInto(offset + done, count, buffer.data());
        if (!use(buffer.data(), count)) return;
        done += count;
    }
}

void ElfFile::forEachPiece(const ElfSection& section, std::size_t unit, const RecordUser& use) const {
    if (section.type == SHT_NOBITS) return;
    readPieces(section.offset, section.size, unit, use);
}

ElfStrings::ElfStrings(const ElfFile& elf, const ElfSection& table)
    : elf_(elf), offset_(table.offset), size_(table.type == SHT_NOBITS ? 0 : table.size) {}

std::optional<std::string_view> ElfStrings::text(std::uint64_t at, std::size_t most) {
    constexpr std::uint64_t kWholeTable = 1u << 20, kWindow = 64u << 10;
    if (at >= size_) return std::nullopt;
    // Room for the longest text and its NUL, within the table.
    const std::uint64_t wanted = std::min<std::uint64_t>(size_ - at, most + 1);
    if (at < windowStart_ || at + wanted > windowStart_ + window_.size()) {
        windowStart_ = size_ <= kWholeTable ? 0 : at;
        const std::uint64_t length = size_ <= kWholeTable ? size_ : std::min(size_ - at, std::max(kWindow, wanted));
        window_.resize(static_cast<std::size_t>(length));
        elf_.readInto(offset_ + windowStart_, window_.size(), window_.data());
    }
    const auto* start = reinterpret_cast<const char*>(window_.data()) + (at - windowStart_);
    const std::size_t length = strnlen(start, static_cast<std::size_t>(wanted));
    if (length > most) return std::nullopt;
    return std::string_view(start, length);
}

bool ElfFile::readPieces(const ElfSection& section, std::size_t overlap, std::uint64_t& budget,
                         const PieceUser& use) const {
    constexpr std::size_t kPiece = 4u << 20;
    if (section.type == SHT_NOBITS || section.size == 0) return true;
    const auto largest = static_cast<std::size_t>(std::min<std::uint64_t>(section.size, kPiece));
    std::vector<unsigned char> buffer(overlap + largest);
    std::size_t kept = 0;  // bytes of the piece before, at the start of buffer
    for (std::uint64_t done = 0; done < section.size;) {
        if (budget == 0) return false;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>({section.size - done, kPiece, budget}));
        readInto(section.offset + done, count, buffer.data() + kept);
        budget -= count;
        use(buffer.data(), kept + count, section.address + done - kept);
        done += count;
        const std::size_t keep = std::min(overlap, kept + count);
        std::memmove(buffer.data(), buffer.data() + kept + count - keep, keep);
        kept = keep;
    }
    return true;
}

const ElfSection* ElfFile::section(const std::string& name) const {
    for (const ElfSection& each : sections_)
        if (each.name == name) return &each;
    return nullptr;
}

void ElfFile::readHeaders() {
    unsigned char identity[EI_NIDENT] = {};
    if (size_ < EI_NIDENT || file_.readAt(0, identity, EI_NIDENT) != EI_NIDENT ||
        std::memcmp(identity, ELFMAG, SELFMAG) != 0)
        refuse("not an ELF file (an executable or shared library)");
    if ((identity[EI_CLASS] != ELFCLASS32 && identity[EI_CLASS] != ELFCLASS64) ||
        (identity[EI_DATA] != ELFDATA2LSB && identity[EI_DATA] != ELFDATA2MSB))
        refuse("damaged ELF header: unknown class or byte order");
    is64_ = identity[EI_CLASS] == ELFCLASS64;
    littleEndian_ = identity[EI_DATA] == ELFDATA2LSB;
    const Layout& layout = is64_ ? kElf64 : kElf32;
    if (size_ < layout.headerSize) refuse("damaged ELF header: the file is shorter than it");
    const std::vector<unsigned char> header = read(0, layout.headerSize);
    const auto field = [&](unsigned at, unsigned bytes) { return value(header.data() + at, bytes); };
    const unsigned word = layout.wordBytes;

    machine_ = static_cast<std::uint16_t>(field(layout.machine, 2));
    const std::uint64_t programOffset = field(layout.programOffset, word);
    const unsigned programEntrySize = static_cast<unsigned>(field(layout.programEntrySize, 2));
    const std::uint64_t programCount = field(layout.programCount, 2);
    bool interpreter = false;
    if (programOffset != 0 && programCount != 0) {
        // Of the size the dynamic linker and the kernel require: with the
        // 16-bit count, the table is a few MiB at most.
        if (programEntrySize != (is64_ ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr)))
            refuse("damaged ELF header: its program header table");
        const std::vector<unsigned char> table = read(programOffset, programCount * programEntrySize);
        for (std::uint64_t i = 0; i < programCount; ++i)
            if (value(table.data() + i * programEntrySize, 4) == PT_INTERP) interpreter = true;
    }

    switch (field(layout.type, 2)) {
        case ET_EXEC: kind_ = "executable"; break;
        case ET_DYN:
            // A position-independent executable is a shared object too; what
            // sets it apart is that it names the program interpreter.
            kind_ = interpreter ? "executable" : "shared library";
            positionIndependent_ = true;
            break;
        case ET_REL: refuse("an object file, not yet linked: check the linked program");
        default: refuse("an ELF file that is neither an executable nor a shared library");
    }

    const std::uint64_t sectionOffset = field(layout.sectionOffset, word);
    const unsigned sectionEntrySize = static_cast<unsigned>(field(layout.sectionEntrySize, 2));
    std::uint64_t sectionCount = field(layout.sectionCount, 2);
    std::uint64_t namesIndex = field(layout.namesIndex, 2);
    if (sectionOffset == 0) refuse("it has no section table (stripped of it), so its imports cannot be read");
    if (sectionEntrySize < layout.sectionSize) refuse("damaged ELF header: its section table");
    // Past 0xff00 sections the counts move into the first entry.
    if (sectionCount == 0 || namesIndex == SHN_XINDEX) {
        const std::vector<unsigned char> first = read(sectionOffset, sectionEntrySize);
        if (sectionCount == 0) sectionCount = value(first.data() + layout.shSize, word);
        if (namesIndex == SHN_XINDEX) namesIndex = value(first.data() + layout.shLink, 4);
    }
    readSections(sectionOffset, sectionCount, sectionEntrySize, namesIndex);
}

void ElfFile::readSections(std::uint64_t offset, std::uint64_t count, unsigned entrySize, std::uint64_t namesIndex) {
    const Layout& layout = is64_ ? kElf64 : kElf32;
    const unsigned word = layout.wordBytes;
    if (count > kMostSections || count > size_ / entrySize) refuse("damaged section table: too many sections");
    if (offset > size_ || count * entrySize > size_ - offset) refuse("damaged: a table lies past the end of the file");
    std::vector<std::uint32_t> nameOffsets;
    // In pieces: an entry may state a size of its own far past the fields read.
    readPieces(offset, count * entrySize, entrySize, [&](const unsigned char* bytes, std::size_t length) {
        for (const unsigned char* entry = bytes; entry < bytes + length; entry += entrySize) {
            ElfSection section;
            section.type = static_cast<std::uint32_t>(value(entry + layout.shType, 4));
            section.flags = value(entry + layout.shFlags, word);
            section.address = value(entry + layout.shAddress, word);
            section.offset = value(entry + layout.shOffset, word);
            section.size = value(entry + layout.shSize, word);
            section.link = static_cast<std::uint32_t>(value(entry + layout.shLink, 4));
            section.entrySize = value(entry + layout.shEntrySize, word);
            if (section.type != SHT_NOBITS && (section.offset > size_ || section.size > size_ - section.offset))
                refuse("damaged section table: a section lies past the end of the file");
            nameOffsets.push_back(static_cast<std::uint32_t>(value(entry + layout.shName, 4)));
            sections_.push_back(section);
        }
        return true;
    });
    if (namesIndex == SHN_UNDEF || namesIndex >= sections_.size()) return;  // sections without names
    // Looked up in order of offset, so that a large table is read once.
    ElfStrings names(*this, sections_[namesIndex]);
    std::vector<std::size_t> order(sections_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return nameOffsets[a] < nameOffsets[b]; });
    for (const std::size_t i : order)
        if (const std::optional<std::string_view> name = names.text(nameOffsets[i], kLongestSectionName))
            sections_[i].name = *name;
}

}  // namespace quelldex::tool
