// A file opened once for reading: its status and its bytes come through the
// one descriptor, so what was checked is what is read, whatever happens to
// the path meanwhile.
#pragma once

#include "file_status.hpp"

#include <cstddef>
#include <cstdint>

namespace quelldex::platform {

class ReadOnlyFile {
public:
    // Opens `path` without blocking: a FIFO opens at once (and is then
    // refused by its status), where a plain open would wait for a writer.
    explicit ReadOnlyFile(const char* path) noexcept;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const noexcept { return fd_ >= 0; }
    // errno of the failed open; 0 when open.
    int openError() const noexcept { return openError_; }

    // The status of the open file, filled as queryFileStatus fills it for a
    // path; `size` gets the whole size. Unreadable when not open.
    FileKind status(unsigned char block[kStatusBlockSize], std::uint64_t* size = nullptr) const noexcept;

    // Reads up to `count` bytes at `offset`, without moving any file
    // position; fewer only at the end of the file or on an error (a file
    // that shrank). Returns the bytes read.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count) const noexcept;

private:
    int fd_ = -1;
    int openError_ = 0;
};

}  // namespace quelldex::platform
