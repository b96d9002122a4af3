// list: the fonts a program built with the porting library lists for the
// pattern's text (FcFontList through the porting library, tools/ported/):
// those that answer every property it names, one line a font; --plain
// lists as a program linked with -lquelldex alone (plain_list.cpp).
#include "commands.hpp"

#include "client_library.hpp"
#include "font_reading.hpp"
#include "list_output.hpp"
#include "output/output_format.hpp"
#include "output/printable.hpp"
#include "output/words.hpp"
#include "pattern_request.hpp"
#include "plain_commands.hpp"
#include "ported/ported_queries.hpp"
#include "profile_access.hpp"

#include "name_text/grammar.hpp"

#include <maintenance.hpp>

#include <map>

namespace quelldex::tool {

namespace {

constexpr std::size_t kMostFamiliesNamed = 5;

// For a list that found nothing because no font has a family the pattern
// names: the served families that contain one of them, in any letter case,
// which a plain client's list would give.
std::optional<std::string> containingNote(const std::vector<std::string>& families) {
    name_text::ParsedName alone;
    alone.families = families;
    if (!portedList(name_text::printName(alone)).empty()) return std::nullopt;  // another property left them out
    std::vector<std::string> containing;
    for (const std::string& served : portedFamilies()) {
        const std::string upper = maintenance::upperCased(served);
        for (const std::string& family : families)
            if (upper.find(maintenance::upperCased(family)) != std::string::npos) {
                containing.push_back(served);
                break;
            }
    }
    if (containing.empty()) return std::nullopt;
    std::vector<std::string> quoted;
    for (const std::string& family : families) quoted.push_back(doubleQuoted(family));
    return "a ported program's list compares whole families, letter case and blanks aside; the families that "
           "contain " + joined(quoted, quoted.size()) + " are " + joined(containing, kMostFamiliesNamed) +
           " (quelldex list --plain lists by what a family contains, as a plain client's list does)";
}

}  // namespace

ExitStatus listCommand(const ListOptions& options) {
    if (options.plain) return plainListCommand(options);
    // An empty pattern lists every font, as no pattern does.
    const bool everything = !options.pattern || options.pattern->empty();
    const Request request = everything ? Request{} : readPattern(*options.pattern);
    const std::optional<OutputFormat> format =
        options.format ? std::optional<OutputFormat>(OutputFormat(*options.format)) : std::nullopt;
    requireUsableProfile();
    const PortedSession session;
    if (!session.started())
        throw ToolError(kNothingFound, "the library " + describeClientLibrary() +
                                           " could not start: FreeType could not start, or memory ran out");
    const std::vector<PortedFont> fonts = portedList(everything ? "" : *options.pattern);

    const std::map<std::string, RegisteredFace> faces =
        fonts.empty() ? std::map<std::string, RegisteredFace>() : registeredFacesByFile();
    // Each font as `fonts` shows it: the key of the file the list names,
    // and the family and style as the font names them.
    std::vector<FontFields> listed;
    for (const PortedFont& font : fonts) {
        FontFields fields{"", font.file, font.family, font.style};
        if (const auto face = faces.find(font.file); face != faces.end()) fields.key = face->second.key;
        listed.push_back(std::move(fields));
    }
    const bool registered = !fonts.empty() || !registrations().empty();
    warnIfDamaged();
    printListedFonts(listed, format, options.json);

    std::vector<std::string> notes = request.familyNotes;
    if (fonts.empty()) {
        if (!registered) {
            printError(noFontsRegistered());
        } else if (everything) {
            printError("no registered font could be read");
        } else {
            printError("no registered font answers '" + *options.pattern + "'");
            if (!request.families.empty())
                if (const std::optional<std::string> note = containingNote(request.families)) notes.push_back(*note);
        }
        printNotes(notes);
        return kNothingFound;
    }
    printNotes(notes);
    return kDone;
}

}  // namespace quelldex::tool
