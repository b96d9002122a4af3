#include "platform/read_only_file.hpp"

#include "font_file/read_at.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::platform {

ReadOnlyFile::ReadOnlyFile(const char* path) noexcept {
    // O_NONBLOCK matters only at the open (and to a FIFO or device, which
    // are never read): reads of a regular file ignore it.
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) openError_ = errno;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

FileKind ReadOnlyFile::status(unsigned char block[kStatusBlockSize], std::uint64_t* size) const noexcept {
    struct stat status;
    // On this return neither `block` nor `size` has been written.
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) return FileKind::Unreadable;
    fillStatusBlock(status, block);
    if (size) *size = static_cast<std::uint64_t>(status.st_size);
    return S_ISREG(status.st_mode) ? FileKind::Regular : FileKind::Other;
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, void* buffer, std::size_t count) const noexcept {
    return font_file::readAt(fd_, offset, buffer, count);
}

}  // namespace quelldex::platform
