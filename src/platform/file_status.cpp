/*
 * Packs a file's size and modification time into the fixed block kept with a cached font record,
 * and reads them back. queryFileStatus asks stat and lets fillStatusBlock do the packing;
 * statusSize and statusTime undo it at the same offsets. Bytes are moved one at a time by
 * shifting, so the block's layout does not depend on the host's byte order or on alignment.
 */
#include "platform/file_status.hpp"

#include <cstring>
#include <sys/stat.h>

namespace quelldex::platform {

namespace {

template <typename Int> void storeLittleEndian(unsigned char* at, Int value) {
    for (std::size_t i = 0; i < sizeof(Int); ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <typename Int> Int loadLittleEndian(const unsigned char* at) {
    Int value = 0;
    // Each byte is widened to Int before the shift; shifted as a plain int, the upper bytes of a
    // 64-bit value would be lost.
    for (std::size_t i = 0; i < sizeof(Int); ++i) value |= static_cast<Int>(at[i]) << (8 * i);
    return value;
}

}  // namespace

void fillStatusBlock(const struct stat& status, unsigned char block[kStatusBlockSize]) noexcept {
    std::memset(block, 0, kStatusBlockSize);
    // Sizes wrap at 4 GiB: a file of 4294967301 bytes is stored as 5.
    storeLittleEndian(block + kStatusSizeOffset, static_cast<std::uint32_t>(status.st_size));
    const std::uint64_t nanoseconds = static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                                      static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
    storeLittleEndian(block + kStatusTimeOffset, nanoseconds);
}

FileKind queryFileStatus(const char* path, unsigned char block[kStatusBlockSize]) noexcept {
    struct stat status;
    if (::stat(path, &status) != 0) return FileKind::Unreadable;
    fillStatusBlock(status, block);
    return S_ISREG(status.st_mode) ? FileKind::Regular : FileKind::Other;
}

std::uint32_t statusSize(const unsigned char block[kStatusBlockSize]) noexcept {
    return loadLittleEndian<std::uint32_t>(block + kStatusSizeOffset);
}

std::uint64_t statusTime(const unsigned char block[kStatusBlockSize]) noexcept {
    return loadLittleEndian<std::uint64_t>(block + kStatusTimeOffset);
}

}  // namespace quelldex::platform
