// list --plain: FcFontList through the public interface, as a client
// linked with -lquelldex alone lists, one line a font.
#include "plain_commands.hpp"

#include "font_reading.hpp"
#include "list_output.hpp"
#include "library_session.hpp"
#include "listed_fonts.hpp"
#include "output/output_format.hpp"
#include "output/printable.hpp"
#include "pattern_request.hpp"
#include "profile_access.hpp"

#include <map>
#include <set>

namespace quelldex::tool {

ExitStatus plainListCommand(const ListOptions& options) {
    // An empty pattern lists every font, as no pattern does.
    const bool everything = !options.pattern || options.pattern->empty();
    const Request request = everything ? Request{} : readPattern(*options.pattern);
    const std::optional<OutputFormat> format =
        options.format ? std::optional<OutputFormat>(OutputFormat(*options.format)) : std::nullopt;
    requireUsableProfile();
    LibrarySession library;
    // A client's list chooses by family alone; each family of a list is
    // listed in turn, each font once.
    std::vector<FontSetPointer> sets;
    if (request.families.empty()) sets.push_back(listFonts(std::nullopt));
    for (const std::string& family : request.families) sets.push_back(listFonts(family));
    std::vector<const FcPattern*> fonts;
    std::set<std::string> seen;
    for (const FontSetPointer& set : sets)
        for (int i = 0; i < set->nfont; ++i)
            if (seen.insert(textOf(set->fonts[i], FC_FILE)).second) fonts.push_back(set->fonts[i]);

    const std::map<std::string, RegisteredFace> faces =
        fonts.empty() ? std::map<std::string, RegisteredFace>() : registeredFacesByFile();
    // Each font as `fonts` shows it, by the file the list names: key, and
    // family and style as the font spells them (the list itself holds the
    // family upper-cased, and no style).
    std::vector<FontFields> listed;
    for (const FcPattern* font : fonts) {
        FontFields fields{"", textOf(font, FC_FILE), textOf(font, FC_FAMILY), ""};
        if (const auto face = faces.find(fields.file); face != faces.end()) {
            fields.key = face->second.key;
            fields.family = face->second.family;
            fields.style = face->second.style;
        }
        listed.push_back(std::move(fields));
    }
    // Nothing listed: whether anything is registered at all. (A start-up
    // that could not read the profile serves nothing, as it does for every
    // client; the tool can say why, reading it itself, and that error is
    // then the one line said.)
    const bool registered = !fonts.empty() || !registrations().empty();
    warnIfDamaged();
    printListedFonts(listed, format, options.json);

    std::vector<std::string> notes = request.familyNotes;
    if (!request.beyondFamilies.empty())
        notes.push_back("a client's list chooses by family alone: " + request.beyondFamilies + " plays no part");
    if (fonts.empty()) {
        if (!registered) {
            printError(noFontsRegistered());
        } else if (!request.families.empty()) {
            std::string families;
            for (const std::string& family : request.families)
                families += (families.empty() ? "'" : " or '") + family + "'";
            printError("no registered font's family contains " + families);
        }
        else printError("no registered font could be read");
        printNotes(notes);
        return kNothingFound;
    }
    printNotes(notes);
    return kDone;
}

}  // namespace quelldex::tool
