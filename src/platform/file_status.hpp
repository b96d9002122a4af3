// The status block stored with every cached font record: 108 bytes, of
// which two values decide whether the record still describes the file.
#pragma once

#include <cstddef>
#include <cstdint>

struct stat;

namespace quelldex::platform {

inline constexpr std::size_t kStatusBlockSize = 108;
// The 32-bit value at this offset: the file size, its low 32 bits.
inline constexpr std::size_t kStatusSizeOffset = 48;
// The 64-bit value at this offset: the modification time in nanoseconds
// since the epoch. Both little-endian; every other byte of the block is 0.
inline constexpr std::size_t kStatusTimeOffset = 64;

enum class FileKind {
    Unreadable,  // no status: missing, dangling link, no permission
    Regular,     // a regular file (links are followed)
    Other,       // a folder, FIFO, device or socket: never to be opened as a font
};

// The block for a status that stat() or fstat() filled.
void fillStatusBlock(const struct stat& status, unsigned char block[kStatusBlockSize]) noexcept;

// Fills `block` for `path` when the status can be read; leaves it untouched
// otherwise.
FileKind queryFileStatus(const char* path, unsigned char block[kStatusBlockSize]) noexcept;

std::uint32_t statusSize(const unsigned char block[kStatusBlockSize]) noexcept;
std::uint64_t statusTime(const unsigned char block[kStatusBlockSize]) noexcept;

}  // namespace quelldex::platform
