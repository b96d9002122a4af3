// An ELF executable or shared library, read through one descriptor with
// pread and never mapped: a file that another process truncates or rewrites
// while it is read gives short reads or tables that do not hold together,
// which are refused in one line, never a signal. Every size and offset the
// file states is checked against the file's size before it is used, so
// what is read, and the memory it takes, is bounded by that size.
#pragma once

#include <maintenance.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

struct ElfSection {
    std::string name;
    std::uint32_t type = 0;  // SHT_*
    std::uint64_t flags = 0, address = 0, offset = 0, size = 0, entrySize = 0;
    std::uint32_t link = 0;
};

class ElfFile;

// The texts of a string table, looked up by offset and read a window at a
// time: a table that states the file's size as its own (a damaged or
// sparse file may) is never read whole. A table of up to 1 MiB, which every
// real one is, is read in one go at the first lookup; a larger one a window
// of 64 KiB from the text looked up, so lookups in order of offset read
// each byte about once.
class ElfStrings {
public:
    ElfStrings(const ElfFile& elf, const ElfSection& table);
    std::uint64_t size() const { return size_; }
    // The text at `at` (less than size()) up to its NUL or the table's end;
    // nothing when it is longer than `most` bytes. Throws ToolError when the
    // file ends early.
    std::optional<std::string_view> text(std::uint64_t at, std::size_t most);

private:
    const ElfFile& elf_;
    std::uint64_t offset_, size_;
    std::vector<unsigned char> window_;
    std::uint64_t windowStart_ = 0;
};

class ElfFile {
public:
    // Opens `path` without blocking and reads its file header, program
    // header types and section table. Throws ToolError(kNothingFound),
    // "cannot check 'PATH': REASON", when it cannot be opened, is not a
    // regular file (a FIFO is refused, not waited on), is not in ELF form,
    // is an object file not yet linked, or its tables are damaged.
    explicit ElfFile(const std::string& path);

    const std::string& path() const { return path_; }
    // "executable" (a position-independent one included: it names the
    // program interpreter) or "shared library".
    const std::string& kind() const { return kind_; }
    bool is64() const { return is64_; }
    std::uint16_t machine() const { return machine_; }  // EM_*
    bool positionIndependent() const { return positionIndependent_; }
    std::uint64_t size() const { return size_; }
    const std::vector<ElfSection>& sections() const { return sections_; }
    // The section named so, or null.
    const ElfSection* section(const std::string& name) const;

    // The `size` bytes at `offset`. Throws ToolError when they lie past the
    // end of the file, or the file ends early: it was cut while read.
    std::vector<unsigned char> read(std::uint64_t offset, std::uint64_t size) const;
    // A section's bytes; none for a section that holds none in the file.
    std::vector<unsigned char> contents(const ElfSection& section) const;
    // As read(), into `out`, which must hold `size` bytes.
    void readInto(std::uint64_t offset, std::size_t size, unsigned char* out) const;

    // Calls use(bytes, count, address) over a section's bytes in pieces of
    // at most a few MiB, each piece after the first beginning with the last
    // `overlap` bytes of the one before; `address` is that of bytes[0] in
    // the program's memory. Each byte read is taken from `budget`; when it
    // runs out the rest of the section is left unread and the result is
    // false. A section's sizes may make sections overlap, so the budget,
    // not the section table, bounds the reading.
    using PieceUser = std::function<void(const unsigned char* bytes, std::size_t count, std::uint64_t address)>;
    bool readPieces(const ElfSection& section, std::size_t overlap, std::uint64_t& budget,
                    const PieceUser& use) const;

    // Calls use(bytes, count) over a section's bytes in pieces of at most
    // 1 MiB, each a whole number of `unit`-byte records (a last partial one
    // is left out), until use() returns false. The memory it takes is the
    // piece's, whatever the section's size.
    using RecordUser = std::function<bool(const unsigned char* bytes, std::size_t count)>;
    void forEachPiece(const ElfSection& section, std::size_t unit, const RecordUser& use) const;

    // An unsigned value of `bytes` bytes (1, 2, 4 or 8) at `at`, in the
    // file's byte order. Inline: the searches call it for every word.
    std::uint64_t value(const unsigned char* at, unsigned bytes) const {
        if (littleEndian_ == (std::endian::native == std::endian::little) && (bytes == 8 || bytes == 4)) {
            if (bytes == 8) {
                std::uint64_t word;
                std::memcpy(&word, at, 8);
                return word;
            }
            std::uint32_t word;
            std::memcpy(&word, at, 4);
            return word;
        }
        std::uint64_t result = 0;
        for (unsigned i = 0; i < bytes; ++i)
            result |= static_cast<std::uint64_t>(at[i]) << (8 * (littleEndian_ ? i : bytes - 1 - i));
        return result;
    }
    // An address-sized value: 8 bytes in a 64-bit file, 4 in a 32-bit one.
    std::uint64_t word(const unsigned char* at) const { return value(at, is64_ ? 8 : 4); }

    [[noreturn]] void refuse(const std::string& reason) const;

private:
    void readHeaders();
    void readSections(std::uint64_t offset, std::uint64_t count, unsigned entrySize, std::uint64_t namesIndex);
    void readPieces(std::uint64_t offset, std::uint64_t size, std::size_t unit, const RecordUser& use) const;

    std::string path_;
    maintenance::ReadOnlyFile file_;
    std::uint64_t size_ = 0;
    bool is64_ = false, littleEndian_ = true, positionIndependent_ = false;
    std::uint16_t machine_ = 0;
    std::string kind_;
    std::vector<ElfSection> sections_;
};

}  // namespace quelldex::tool
