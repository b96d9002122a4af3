// FreeType on a font file of our own: the one way the library's catalogue
// and the porting library's facts read fonts. Header-only, and calling
// FreeType only through the calls it is given (the library loads FreeType
// when it first needs it; the facts link it: linked_freetype.hpp), so that
// each program part that reads fonts gets its own copy with nothing to link.
// Two parts:
// - a FreeType instance on an allocator that counts its failures. FreeType
//   takes some parts of a font as optional (the name table, a driver at its
//   start) and carries on without them when memory runs out there; what it
//   then answers is wrong, not missing. A reader compares the count before
//   and after, and keeps nothing read while it grew;
// - a stream over a file we opened ourselves and read by position
//   (read_at.hpp): never mapped, so a file cut meanwhile gives a short read, not SIGBUS,
//   and large files read on every word size. FreeType asks for a few bytes
//   at a time (each number of a table directory is a read of its own), so
//   the reads are served from a window of the file, one pread each: opening
//   a face costs a handful of system calls, not hundreds.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quelldex::font_file {

namespace detail {

inline std::atomic<unsigned long> failures{0};

inline void* allocate(FT_Memory, long size) {
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (!block && size > 0) failures.fetch_add(1, std::memory_order_relaxed);
    return block;
}

inline void release(FT_Memory, void* block) { std::free(block); }

inline void* reallocate(FT_Memory, long, long newSize, void* block) {
    void* grown = std::realloc(block, static_cast<std::size_t>(newSize));
    if (!grown && newSize > 0) failures.fetch_add(1, std::memory_order_relaxed);
    return grown;
}

inline FT_MemoryRec_ countingMemory = {nullptr, allocate, release, reallocate};

}  // namespace detail

// FreeType allocations that failed so far, in every instance this program
// part started: a read that leaves it unchanged met no shortage of memory.
inline unsigned long allocationFailures() noexcept { return detail::failures.load(std::memory_order_relaxed); }

// A FreeType instance with all its default drivers, on the counting
// allocator, made with `calls` (anything with the members newLibrary,
// addDefaultModules, setDefaultProperties and doneLibrary, FreeType's
// functions of those names); null when memory ran out, at the start or for
// a driver (FT_Add_Default_Modules reports no error of its own). Stopped
// with FT_Done_Library.
template <typename Calls> FT_Library startFreeType(const Calls& calls) noexcept {
    const unsigned long before = allocationFailures();
    FT_Library library = nullptr;
    if (calls.newLibrary(&detail::countingMemory, &library) != 0) return nullptr;
    calls.addDefaultModules(library);
    if (allocationFailures() != before) {
        calls.doneLibrary(library);
        return nullptr;
    }
    calls.setDefaultProperties(library);
    return library;
}

// A FreeType stream over the file `file` (anything with
// `std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count) const`),
// `size` bytes long. The window is on the heap: a program may read fonts on
// a thread with a small stack. Check ready() (the window's memory) before
// use; the file must outlive the stream and the face opened on it.
template <typename File> class WindowedStream {
public:
    WindowedStream(const File& file, unsigned long size, const char* path = nullptr) noexcept
        : file_(file), windowSize_(windowFor(size)), window_(static_cast<unsigned char*>(std::malloc(windowSize_))) {
        stream_.size = size;
        stream_.descriptor.pointer = this;
        stream_.pathname.pointer = const_cast<char*>(path);
        stream_.read = read;
    }
    ~WindowedStream() { std::free(window_); }
    WindowedStream(const WindowedStream&) = delete;
    WindowedStream& operator=(const WindowedStream&) = delete;

    bool ready() const noexcept { return window_ != nullptr; }

    // What FT_Open_Face opens a face of this stream with.
    FT_Open_Args openArgs() noexcept {
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream_;
        return args;
    }

private:
    static constexpr std::size_t kWindowSize = 32 << 10;
    // A small file needs no more room than its own size.
    static std::size_t windowFor(unsigned long size) noexcept {
        return std::max<std::size_t>(1, std::min<std::size_t>(kWindowSize, size));
    }

    // A call with no bytes is a seek: 0 when the position is inside the
    // file. A file that shrank since its status was read gives fewer bytes
    // than asked, which FreeType takes as a read error.
    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
        if (count == 0) return offset <= stream->size ? 0 : 1;
        return static_cast<WindowedStream*>(stream->descriptor.pointer)->copy(offset, buffer, count);
    }

    unsigned long copy(unsigned long offset, unsigned char* buffer, unsigned long count) noexcept {
        if (count > windowSize_) return file_.readAt(offset, buffer, count);
        if (offset < windowStart_ || offset + count > windowStart_ + windowLength_) {
            windowStart_ = offset;
            windowLength_ = file_.readAt(offset, window_, windowSize_);
        }
        const unsigned long available = offset - windowStart_ <= windowLength_
                                            ? std::min<unsigned long>(count, windowLength_ - (offset - windowStart_))
                                            : 0;
        std::memcpy(buffer, window_ + (offset - windowStart_), available);
        return available;
    }

    const File& file_;
    FT_StreamRec stream_{};
    std::size_t windowSize_;
    unsigned long windowStart_ = 0, windowLength_ = 0;
    unsigned char* window_;
};

}  // namespace quelldex::font_file
