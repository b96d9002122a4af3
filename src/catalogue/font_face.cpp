/*
 * Opens a font file, checks its status through the descriptor, and gives FreeType a stream over a
 * read-only mapping or, failing that, over pread. FreeType keeps using the stream for as long as
 * the face lives, so the stream is a member and the destructor ends the face before the bytes
 * beneath it. When open returns early, whatever it has acquired is left for the destructor.
 */
#include "catalogue/font_face.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::catalogue {

namespace {

// FreeType's stream read: `count` bytes at `offset`, or with a count of 0
// a seek, which answers 0 when the offset lies within the stream.
unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;
    const int file = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    // One pread may give less than asked: with 100 bytes wanted and 60 got, the next asks for 40
    // at offset + 60. End of file or an error leaves a short count.
    while (done < count) {
        const ssize_t got = pread(file, buffer + done, count - done, static_cast<off_t>(offset) + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

}  // namespace

FontFace::FontFace() noexcept { std::memset(&stream_, 0, sizeof stream_); }

FontFace::~FontFace() {
    if (face_) FT_Done_Face(face_);
    if (mapping_) munmap(mapping_, mappingSize_);
    if (file_ >= 0) close(file_);
}

FT_Error FontFace::open(FT_Library library, const char* path) noexcept {
    file_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file_ < 0) return FT_Err_Cannot_Open_Resource;
    struct stat status;
    if (fstat(file_, &status) != 0 || !S_ISREG(status.st_mode)) return FT_Err_Cannot_Open_Resource;
    if (status.st_size <= 0) return FT_Err_Cannot_Open_Stream;

    const auto fileSize = static_cast<std::uintmax_t>(status.st_size);
    stream_.size = fileSize > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(fileSize);
    // Without this test a 32-bit size_t would cut the length: 5 GiB would be mapped as 1 GiB.
    if (fileSize <= SIZE_MAX) {
        void* mapping = mmap(nullptr, static_cast<std::size_t>(fileSize), PROT_READ, MAP_PRIVATE, file_, 0);
        if (mapping != MAP_FAILED) {
            mapping_ = mapping;
            mappingSize_ = static_cast<std::size_t>(fileSize);
            stream_.base = static_cast<unsigned char*>(mapping);
            // A mapping outlives its descriptor; the -1 keeps the destructor from closing a number
            // since reused.
            close(file_);
            file_ = -1;
        }
    }
    if (!mapping_) {
        stream_.descriptor.value = file_;
        stream_.read = readAt;
    }

    FT_Open_Args args;
    std::memset(&args, 0, sizeof args);
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream_;
    const FT_Error error = FT_Open_Face(library, &args, 0, &face_);
    if (error) face_ = nullptr;
    return error;
}

}  // namespace quelldex::catalogue
