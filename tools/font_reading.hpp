// Reading a font file as the library does: its own FreeType set-up and its
// own record builder, so the record the tool caches at registration is the
// one a start-up would have written, byte for byte.
#pragma once

#include "catalogue/font_record.hpp"

#include <optional>
#include <string>

namespace quelldex::tool {

struct FontRead {
    bool usable = false;
    std::string reason;            // why not, when not usable
    catalogue::FontRecord record;  // when usable: path, status and FreeType's names
};

// Reads face 0 of the file the library opens for `path` (already mapped
// from a metrics file to its outline file). Throws ToolError when FreeType
// cannot be started at all.
FontRead readFont(const std::string& path);

struct Registration;

// The record the next start-up holds for a registration: its cache record
// while that is fresh, else the one read from the file the registration
// opens; nothing when that file cannot be read. Throws ToolError when the
// profile cannot be read.
std::optional<catalogue::FontRecord> registeredRecord(const Registration& registration);

// The face's family and style as the library compares them: each cut to
// its record field and upper-cased, joined by a NUL.
std::string faceOf(const catalogue::FontRecord& record);

}  // namespace quelldex::tool
