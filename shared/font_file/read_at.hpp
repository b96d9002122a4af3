// Reading a file we opened ourselves by position, the one read loop of the
// font readers and the files beside the profile: pread, so that no file
// position is shared and a file cut meanwhile gives a short read (where a
// mapping would give SIGBUS), with 64-bit offsets on every word size.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <sys/types.h>
#include <unistd.h>

namespace quelldex::font_file {

// Up to `count` bytes of `fd` at `offset`, without moving its position;
// fewer only at the end of the file or on an error (a file that shrank).
// Returns the bytes read.
inline std::size_t readAt(int fd, std::uint64_t offset, void* buffer, std::size_t count) noexcept {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    return done;
}

// A descriptor we opened, closed with the object; readAt() as above.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count) const noexcept {
        return font_file::readAt(fd_, offset, buffer, count);
    }

private:
    int fd_;
};

}  // namespace quelldex::font_file
