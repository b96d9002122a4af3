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

}  // namespace quelldex::tool
