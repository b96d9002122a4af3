#include "font_reading.hpp"

#include "profile_access.hpp"
#include "tool_error.hpp"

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
    if (!maintenance::registeredFont(registration, font)) throw readError();
    return font;
}

std::map<std::string, std::string> registeredStylesByFile() {
    std::map<std::string, std::string> styles;
    maintenance::ProfileSession session;  // one connection for all the reads
    for (const Registration& registration : registrations())
        if (const std::optional<maintenance::Font> font = registeredFont(registration))
            styles.emplace(maintenance::registeredFile(registration.path), maintenance::upperCased(font->style));
    return styles;
}

}  // namespace quelldex::tool
