// match: the font a program built with the porting library gets for the
// pattern's text (its FcNameParse, both substitutions and FcFontMatch,
// through the porting library that ported programs load, tools/ported/),
// and where each value of the answer comes from; --plain answers as a
// program linked with -lquelldex alone (plain_match.cpp).
#include "commands.hpp"

#include "client_library.hpp"
#include "font_reading.hpp"
#include "output/json_output.hpp"
#include "output/output_format.hpp"
#include "output/printable.hpp"
#include "output/table.hpp"
#include "output/words.hpp"
#include "pattern_request.hpp"
#include "plain_commands.hpp"
#include "ported/ported_queries.hpp"
#include "profile_access.hpp"

#include "family_choice/generic_families.hpp"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace quelldex::tool {

namespace {

using Json = nlohmann::ordered_json;

// The most language tags --verbose shows of a font's languages.
constexpr std::size_t kLanguagesShown = 8;

std::string number(const Json& value) {
    if (!value.is_number_float()) return value.dump();
    std::ostringstream out;
    out << value.get<double>();
    return out.str();
}

std::string shownValue(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return number(value);
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_array()) {
        std::string shown;
        for (const Json& each : value) shown += (shown.empty() ? "" : ", ") + shownValue(each);
        return shown;
    }
    return value.dump();
}

// A value as --verbose shows it: a character set by its size, a font's
// languages by their number and the first few tags, a matrix as its four
// numbers.
std::string shownProperty(const AnswerProperty& property) {
    const Json& value = property.value;
    if (property.object == "charset" && value.is_number())
        return number(value) + (value == 1 ? " code point" : " code points");
    if (property.object == "lang" && value.is_array()) {
        std::vector<std::string> tags;
        for (const Json& tag : value) tags.push_back(shownValue(tag));
        const std::string count = std::to_string(tags.size()) + (tags.size() == 1 ? " language: " : " languages: ");
        return count + joined(tags, kLanguagesShown);
    }
    if (property.object == "matrix" && value.is_array()) {
        std::string shown;
        for (const Json& each : value) shown += (shown.empty() ? "" : " ") + number(each);
        return shown;
    }
    return shownValue(value);
}

std::string sourceText(ValueSource source) {
    switch (source) {
        case ValueSource::Font: return "from the font";
        case ValueSource::Request: return "from the request";
        case ValueSource::Defaults: return "given by FcDefaultSubstitute";
        case ValueSource::Library: return "fixed by the library";
    }
    return "";
}

// When the answer is of none of the families the pattern names: that the
// match weighed other properties first, that a generic name stands for the
// fonts of its class, or what came in place of the families no font has.
std::optional<std::string> familyNote(const std::vector<std::string>& families, const PortedMatch& match) {
    if (families.empty()) return std::nullopt;
    for (const std::string& family : families)
        if (portedFontIsOf(match.file, family)) return std::nullopt;
    const std::string font = familyAndStyle(match.family, match.style);
    std::vector<std::string> served;
    for (const std::string& family : families)
        if (!family_choice::genericFamily(family) && portedFamilyServed(family)) served.push_back(doubleQuoted(family));
    if (!served.empty())
        return "a font of " + joined(served, served.size()) + " is registered, but the font nearest the request is of "
               "another family, " + font + ": a ported program's match weighs the characters, formats and names "
               "asked before the families";
    for (const std::string& family : families)
        if (family_choice::genericFamily(family))
            return doubleQuoted(family) + " is a generic name: a ported program gets a font of its class, chosen by "
                   "the fonts' own classification (the porting library reads no configuration): " + font;
    std::vector<std::string> quoted;
    for (const std::string& family : families) quoted.push_back(doubleQuoted(family));
    return std::string(families.size() == 1 ? "no registered font's family is " : "no registered font's family is any "
                                                                                  "of ") +
           joined(quoted, quoted.size()) + ": a ported program gets the font nearest the request by its facts in its "
           "place, " + font;
}

void printAnswer(const MatchOptions& options, const std::optional<OutputFormat>& format, const PortedMatch& match) {
    if (options.json) {
        Json properties = Json::object();
        for (const AnswerProperty& property : match.properties) properties[property.object] = property.value;
        printJson(std::cout, properties);
    } else if (options.verbose) {
        std::vector<Row> rows;
        for (const AnswerProperty& property : match.properties)
            rows.push_back({property.object + ":", shownProperty(property), sourceText(property.source)});
        printTable(std::cout, rows);
    } else if (format) {
        const std::map<std::string, RegisteredFace> faces = registeredFacesByFile();
        const auto face = faces.find(match.file);
        std::cout << format->apply({face == faces.end() ? "" : face->second.key, match.file, match.family, match.style});
    } else {
        std::cout << printable(match.file) << '\n';
    }
}

}  // namespace

ExitStatus matchCommand(const MatchOptions& options) {
    if (options.plain) return plainMatchCommand(options);
    // What the text form cannot read is refused here, as with --plain; a
    // ported program's FcNameParse would leave it out.
    const Request request = readPattern(options.pattern);
    const std::optional<OutputFormat> format =
        options.format ? std::optional<OutputFormat>(OutputFormat(*options.format)) : std::nullopt;
    requireUsableProfile();
    const PortedSession session;
    if (!session.started())
        throw ToolError(kNothingFound, "the library " + describeClientLibrary() +
                                           " could not start: FreeType could not start, or memory ran out");
    const PortedMatch match = portedMatch(options.pattern);
    warnIfDamaged();
    std::vector<std::string> notes = request.familyNotes;
    if (!match.found) {
        // The porting library answers with a font whenever one is served.
        printError(registrations().empty() ? noFontsRegistered() : "no registered font could be read");
        printNotes(notes);
        return kNothingFound;
    }
    printAnswer(options, format, match);
    if (const std::optional<std::string> note = familyNote(request.families, match)) notes.push_back(*note);
    printNotes(notes);
    return kDone;
}

}  // namespace quelldex::tool
