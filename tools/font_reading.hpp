// Reading a font file as the library does, through its one font reader, so
// the record the tool caches at registration is the one a start-up would
// have written, byte for byte.
#pragma once

#include <maintenance.hpp>

#include <optional>
#include <string>

namespace quelldex::tool {

// Reads face 0 of the file the library opens for `path` (already mapped
// from a metrics file to its outline file). Throws ToolError when FreeType
// cannot be started at all.
maintenance::FontRead readFont(const std::string& path);

// The font the next start-up holds for a registration: from its cache
// record while that is fresh, else from its file; nothing when the file
// cannot be read. Throws ToolError when the profile cannot be read, or
// FreeType cannot be started.
std::optional<maintenance::Font> registeredFont(const maintenance::Registration& registration);

}  // namespace quelldex::tool
