// Face 0 of a font file, read through the library's own file access rather
// than FreeType's.
//
// FreeType opens a path with open, fstat and mmap at the C library's default
// widths. Built so on a 32-bit system (as Debian builds it for i386), it
// cannot open a font larger than 2 GiB or dated after January 2038: fstat
// fails with EOVERFLOW. The library is built with 64-bit file sizes and
// times, so it opens and maps the file itself and hands FreeType the bytes:
// mapped, as FreeType would have done, or, when the file does not fit the
// address space, read on demand. A font's tables lie within its first 4 GiB
// (their offsets are 32 bits), so FreeType is never shown more than that.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>

namespace quelldex::catalogue {

class FontFace {
public:
    FontFace() noexcept;
    ~FontFace();  // FT_Done_Face, then the mapping and the file are let go
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // FT_New_Face(library, path, 0, ...) in effect. Only a regular file is
    // opened; anything else (a FIFO put in the file's place since its status
    // was read) is refused without waiting on it.
    FT_Error open(FT_Library library, const char* path) noexcept;
    FT_Face face() const noexcept { return face_; }

private:
    FT_Face face_ = nullptr;
    int file_ = -1;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    FT_StreamRec stream_;
};

}  // namespace quelldex::catalogue
