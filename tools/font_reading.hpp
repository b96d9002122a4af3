// Reading a font file as the library does, through its one font reader, so
// the record the tool caches at registration is the one a start-up would
// have written, byte for byte.
#pragma once

#include <maintenance.hpp>

#include <map>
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

// Clients cannot ask a pattern for its style; the tool shows it anyway, as
// the catalogue holds it (upper-cased), by the file a listed pattern names:
// each registered file's style as the start-up that made the list read it,
// from the name cache it has just brought up to date (or, where it could not
// write, from the file). Throws as registeredFont() does.
std::map<std::string, std::string> registeredStylesByFile();

// Each registered file's key (its first registration, in the order the
// library reads them), with the font's family and style as the font spells
// them (as `fonts` shows them; the catalogue holds them upper-cased).
struct RegisteredFace {
    std::string key, family, style;
};
std::map<std::string, RegisteredFace> registeredFacesByFile();

// The styles of `faces`, by file, upper-cased as registeredStylesByFile()
// gives them.
std::map<std::string, std::string> stylesByFile(const std::map<std::string, RegisteredFace>& faces);

}  // namespace quelldex::tool
