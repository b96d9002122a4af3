/*
 * Puts the font reader's start in front of each read, and turns its failures into ToolErrors. The
 * per-file maps are built on that: the registrations are read one by one into faces keyed by file,
 * and the styles are then drawn from those faces.
 */
#include "font_reading.hpp"

#include "output/tool_error.hpp"
#include "profile_access.hpp"

namespace quelldex::tool {

namespace {

void startReader() {
    if (!maintenance::startFontReader()) throw ToolError(kNothingFound, "FreeType could not be started");
}

}  // namespace

maintenance::FontRead readFont(const std::string& path) {
    startReader();
    return maintenance::readFont(path);
}

std::optional<maintenance::Font> registeredFont(const maintenance::Registration& registration) {
    startReader();
    std::optional<maintenance::Font> font;
    // False means the profile could not be read and throws; an unreadable font file instead leaves
    // `font` empty.
    if (!maintenance::registeredFont(registration, font)) throw readError();
    return font;
}

std::map<std::string, RegisteredFace> registeredFacesByFile() {
    std::map<std::string, RegisteredFace> faces;
    maintenance::ProfileSession session;  // one connection for all the reads
    // emplace() keeps the entry already there: a file registered under "A" and then "B" stays with
    // "A". Registrations without a readable font are left out.
    for (const Registration& registration : registrations())
        if (const std::optional<maintenance::Font> font = registeredFont(registration))
            faces.emplace(maintenance::registeredFile(registration.path),
                          RegisteredFace{registration.key, font->family, font->style});
    return faces;
}

std::map<std::string, std::string> stylesByFile(const std::map<std::string, RegisteredFace>& faces) {
    std::map<std::string, std::string> styles;
    for (const auto& [file, face] : faces) styles.emplace(file, maintenance::upperCased(face.style));
    return styles;
}

std::map<std::string, std::string> registeredStylesByFile() { return stylesByFile(registeredFacesByFile()); }

}  // namespace quelldex::tool
