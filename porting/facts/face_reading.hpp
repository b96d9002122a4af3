// Reading one font file's facts with FreeType, for the facts keeper: face 0
// of the file, read by position through a descriptor of our own.
#pragma once

#include "facts/font_facts.hpp"

#include <cstdint>
#include <memory>
#include <optional>

struct FT_LibraryRec_;

namespace quelldex::facts {

// What tells one version of a file from another: its size and its
// modification time in nanoseconds since the epoch.
struct FileVersion {
    std::uint64_t size;
    std::int64_t modified;
};

// The version of the regular file at `path` (links followed); nullopt when
// it has no status or is no regular file.
std::optional<FileVersion> fileVersion(const char* path) noexcept;

// The facts of face 0 of the file at `path`, read with `library`
// (font_file::startFreeType()). Facts whose isFont is false for a regular
// file FreeType does not open as a font (an empty one among them). Null
// when the path cannot be opened or is no regular file, or when the file
// changed while it was read: nothing should be kept then. Opened without
// blocking, so a FIFO gives null at once. Throws std::bad_alloc when memory
// runs out, FreeType's included (a face read short of memory may lack what
// the file holds).
//
// `index` chooses another face (FcFreeTypeQuery's), and `faces`, when
// given, receives the number of faces the file holds, 0 when FreeType does
// not open it.
std::unique_ptr<FontFacts> readFontFile(FT_LibraryRec_* library, const char* path, int index = 0,
                                        int* faces = nullptr);

}  // namespace quelldex::facts
