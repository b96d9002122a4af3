// list: FcFontList through the public interface, one line a font.
#include "commands.hpp"

#include "font_reading.hpp"
#include "json_output.hpp"
#include "library_session.hpp"
#include "printable.hpp"
#include "profile_access.hpp"
#include "table.hpp"

#include <iostream>
#include <map>

namespace quelldex::tool {

namespace {

struct FontSetDeleter {
    void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const noexcept { FcObjectSetDestroy(set); }
};

std::string stringProperty(const FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return "";
    return reinterpret_cast<const char*>(value);
}

}  // namespace

ExitStatus listCommand(const std::optional<std::string>& family, bool json) {
    requireUsableProfile();
    LibrarySession library;
    PatternPointer request = newPattern();
    if (family && !FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str())))
        throw ToolError(kNothingFound, "out of memory");
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr)));
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, request.get(), objects.get()));
    if (!fonts) throw ToolError(kNothingFound, "out of memory");

    const std::map<std::string, std::string> styles = fonts->nfont > 0 ? registeredStylesByFile() : std::map<std::string, std::string>();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::vector<Row> rows;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* font = fonts->fonts[i];
        const std::string file = stringProperty(font, FC_FILE);
        const auto style = styles.find(file);
        Row row{file, stringProperty(font, FC_FAMILY), style == styles.end() ? "" : style->second};
        list.push_back({{"file", row[0]}, {"family", row[1]}, {"style", row[2]}});
        rows.push_back(std::move(row));
    }
    // A start-up that could not read the profile serves nothing, as it does
    // for every client; the tool can say why, reading it itself (and that
    // error is then the one line said).
    const bool registered = fonts->nfont == 0 && !family && !registrations().empty();
    warnIfDamaged();
    if (json) printJson(std::cout, list);
    else printTable(std::cout, rows);
    if (fonts->nfont == 0) {
        if (family) std::cerr << "quelldex: no registered font's family contains '" << printable(*family) << "'\n";
        else if (registered) std::cerr << "quelldex: no registered font could be read\n";
        else std::cerr << "quelldex: no fonts registered in '" << printable(maintenance::profilePath()) << "'\n";
        return kNothingFound;
    }
    return kDone;
}

}  // namespace quelldex::tool
