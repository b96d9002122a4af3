// match --plain: the road of a client linked with -lquelldex alone through
// the public interface (create, add, both substitutions, FcFontMatch), and
// what the answer tells that client; then, in notes, what the library made
// of the pattern's text. The family of a list and the spacing of a generic
// name are chosen as a program built with the porting library chooses them
// before it asks the library (family_choice/).
#include "plain_commands.hpp"

#include "font_reading.hpp"
#include "library_session.hpp"
#include "listed_fonts.hpp"
#include "output/json_output.hpp"
#include "output/output_format.hpp"
#include "output/printable.hpp"
#include "output/table.hpp"
#include "output/words.hpp"
#include "pattern_request.hpp"
#include "profile_access.hpp"

#include "family_choice/generic_families.hpp"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace quelldex::tool {

namespace {

using Json = nlohmann::ordered_json;  // keeps the properties in the order listed

constexpr std::size_t kMostFamiliesNamed = 5;

// Builds the request as a client would; every add must be accepted.
PatternPointer requestPattern(const std::optional<std::string>& family, const Request& request) {
    PatternPointer pattern = newPattern();
    bool stored = true;
    if (family)
        stored &= FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str())) ==
                  FcTrue;
    if (request.weight) stored &= FcPatternAddInteger(pattern.get(), FC_WEIGHT, *request.weight) == FcTrue;
    if (request.slant) stored &= FcPatternAddInteger(pattern.get(), FC_SLANT, *request.slant) == FcTrue;
    if (request.spacing) stored &= FcPatternAddInteger(pattern.get(), FC_SPACING, *request.spacing) == FcTrue;
    if (request.pixelSize) stored &= FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, *request.pixelSize) == FcTrue;
    if (!stored) throw ToolError(kNothingFound, "the library refused a property of the request");
    return pattern;
}

// Every property a client can read from an answer, read the way a client
// reads it. A property the answer does not hold is null.
Json answerProperties(const FcPattern* answer) {
    auto text = [&](const char* object) -> Json {
        FcChar8* value = nullptr;
        if (FcPatternGetString(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return std::string(reinterpret_cast<const char*>(value));
    };
    auto integer = [&](const char* object) -> Json {
        int value = 0;
        if (FcPatternGetInteger(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return value;
    };
    auto number = [&](const char* object) -> Json {
        double value = 0;
        if (FcPatternGetDouble(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return value;
    };
    auto boolean = [&](const char* object) -> Json {
        FcBool value = FcFalse;
        if (FcPatternGetBool(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return value == FcTrue;
    };
    return {
        {FC_FAMILY, text(FC_FAMILY)},          {FC_FILE, text(FC_FILE)},
        {FC_INDEX, integer(FC_INDEX)},         {FC_SLANT, integer(FC_SLANT)},
        {FC_WEIGHT, integer(FC_WEIGHT)},       {FC_PIXEL_SIZE, number(FC_PIXEL_SIZE)},
        {FC_SPACING, integer(FC_SPACING)},     {FC_HINT_STYLE, integer(FC_HINT_STYLE)},
        {FC_HINTING, boolean(FC_HINTING)},     {FC_ANTIALIAS, boolean(FC_ANTIALIAS)},
    };
}

// Where a value of the answer comes from, for --verbose: the chosen font
// (its file), the request, read back as the client asked it after the
// substitutions (family, slant, weight, pixel size, spacing), or the
// library's fixed rendering advice (index, hinting).
std::string sourceOf(const std::string& object, const FontFields& font) {
    if (object == FC_FILE) return "from the font";
    if (object == FC_INDEX || object == FC_HINT_STYLE || object == FC_HINTING || object == FC_ANTIALIAS)
        return "fixed by the library";
    if (object == FC_FAMILY)
        return "from the request, upper-cased" +
               (font.family.empty() ? std::string()
                                    : " (the font's own: " + familyAndStyle(font.family, font.style) + ")");
    return "from the request";
}

std::string shown(const Json& value) {
    if (value.is_null()) return "(none)";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    return value.dump();
}

// The family the library falls back to for `family` (none: no family), by
// its own rule; spacing FC_MONO asks for a monospaced one.
std::string fallbackFamily(const std::optional<std::string>& family, std::optional<int> spacing) {
    return maintenance::standInFamily(family, spacing == FC_MONO);
}

// Why a request found no font, in one clause: neither its family nor the
// library's fallback for it is registered.
std::string whyNothing(const std::optional<std::string>& family, const Request& request) {
    const std::string fallback = fallbackFamily(family, request.spacing);
    if (!family)
        return "the pattern names no family, and no registered font's family contains " + fallback +
               ", the library's fallback";
    return "no registered font's family is " + doubleQuoted(*family) + ", and none contains " + fallback +
           ", the library's fallback for it";
}

// The registered families that a generic name means by its word ("SANS"),
// shortest first: those a user most likely wants in its place.
std::vector<std::string> closestFamilies(const family_choice::GenericFamily& generic) {
    if (!*generic.word) return {};
    const FontSetPointer fonts = listFonts(std::nullopt);
    std::vector<std::string> families;
    for (int i = 0; i < fonts->nfont; ++i) {
        const std::string family = textOf(fonts->fonts[i], FC_FAMILY);
        if (family.find(generic.word) == std::string::npos) continue;
        if (*generic.unless && family.find(generic.unless) != std::string::npos) continue;
        if (std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
    }
    std::stable_sort(families.begin(), families.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    return families;
}

// For a generic name that found nothing: the library has no generic names,
// and which of its fallbacks are registered.
std::string genericNote(const std::string& family, const family_choice::GenericFamily& generic) {
    std::vector<std::string> registered;
    for (const std::string& fallback : maintenance::standInFamilies())
        if (listFonts(fallback)->nfont > 0) registered.push_back(fallback);
    std::string note = doubleQuoted(family) + " is a generic name, and the library is configured with none: it falls back "
                       "by name, to COURIER for spacing mono (:mono), to HELVETICA for a family with SANS or SWISS in "
                       "it, else to TIMES NEW ROMAN, and ";
    note += registered.empty() ? "none of these is registered" : "of these only " + joined(registered, 3) + " is registered";
    const std::vector<std::string> closest = closestFamilies(generic);
    if (!closest.empty())
        note += "; registered families that come closest: " + joined(closest, kMostFamiliesNamed);
    return note;
}

// What is known of the answered font beside what a client reads: its key,
// its own family (the answer reads back the request's) and its style, as
// `fonts` shows them.
FontFields fieldsOf(const std::string& file, const std::map<std::string, RegisteredFace>& faces) {
    FontFields fields;
    fields.file = file;
    if (const auto face = faces.find(file); face != faces.end()) {
        fields.key = face->second.key;
        fields.family = face->second.family;
        fields.style = face->second.style;
    }
    return fields;
}

// A slant was asked and an upright face came: when its family names its
// slanted faces Oblique, which the library never picks for a slant, say so.
std::optional<std::string> obliqueNote(const FontFields& answered,
                                       const std::map<std::string, RegisteredFace>& faces) {
    // The catalogue holds families upper-cased.
    const std::string family = maintenance::upperCased(answered.family);
    if (maintenance::styleIsItalic(answered.style) || family.empty()) return std::nullopt;
    const FontSetPointer fonts = listFonts(family);  // and the families that contain its name
    const std::vector<std::string> oblique = obliqueFamilies(*fonts, stylesByFile(faces));
    if (std::find(oblique.begin(), oblique.end(), family) == oblique.end()) return std::nullopt;
    return answered.family + " names its slanted faces Oblique, and the library picks only faces named Italic "
           "for a slant: the face answered is upright";
}

}  // namespace

ExitStatus plainMatchCommand(const MatchOptions& options) {
    Request request = readPattern(options.pattern);
    const std::optional<OutputFormat> format =
        options.format ? std::optional<OutputFormat>(OutputFormat(*options.format)) : std::nullopt;
    requireUsableProfile();
    LibrarySession library;
    const ChosenFamily choice = chooseFamily(request.families);
    std::vector<std::string> notes = request.familyNotes;
    if (choice.note) notes.push_back(*choice.note);
    if (const int spacing = family_choice::spacingAsked(choice.family, request.spacing.value_or(0));
        spacing != request.spacing.value_or(0)) {
        request.spacing = spacing;
        notes.push_back(doubleQuoted(*choice.family) + " names monospaced fonts: asked with spacing "
                        "mono (:mono), as a program built with the porting library asks for it");
    }
    notes.insert(notes.end(), request.notes.begin(), request.notes.end());

    PatternPointer pattern = requestPattern(choice.family, request);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPointer answer(FcFontMatch(nullptr, pattern.get(), &result));
    const family_choice::GenericFamily* generic =
        choice.family ? family_choice::genericFamily(*choice.family) : nullptr;
    warnIfDamaged();
    if (!answer || result != FcResultMatch) {
        if (registrations().empty()) {
            printError(noFontsRegistered());
            printNotes(notes);
            return kNothingFound;
        }
        printError("no registered font matches '" + options.pattern + "': " + whyNothing(choice.family, request));
        if (generic) notes.push_back(genericNote(*choice.family, *generic));
        printNotes(notes);
        return kNothingFound;
    }
    const Json properties = answerProperties(answer.get());
    const std::string file = properties.at(FC_FILE).is_string() ? properties.at(FC_FILE).get<std::string>() : "";
    // The registered faces, read from the profile once, when a format or
    // the slant's note first needs them.
    std::optional<std::map<std::string, RegisteredFace>> faces;
    std::optional<FontFields> fields;
    const auto answered = [&]() -> const FontFields& {
        if (!fields) {
            faces = registeredFacesByFile();
            fields = fieldsOf(file, *faces);
        }
        return *fields;
    };
    if (options.json) {
        printJson(std::cout, properties);
    } else if (options.verbose) {
        std::vector<Row> rows;
        for (const auto& [object, value] : properties.items())
            rows.push_back({object + ":", shown(value), sourceOf(object, answered())});
        printTable(std::cout, rows);
    } else if (format) {
        std::cout << format->apply(answered());
    } else {
        std::cout << printable(file) << '\n';
    }

    if (choice.family && !familyRegistered(*choice.family))
        notes.push_back("no registered font's family is " + doubleQuoted(*choice.family) + ": this is a font of " +
                        fallbackFamily(choice.family, request.spacing) + ", the library's fallback for it" +
                        (generic ? " (the library is configured with no generic names)" : ""));
    else if (!choice.family)
        notes.push_back(std::string("the pattern names no family: this is a font of ") +
                        fallbackFamily(choice.family, request.spacing) + ", the library's fallback");
    if (request.slant && maintenance::slantAsksForItalic(*request.slant))
        if (const std::optional<std::string> note = obliqueNote(answered(), *faces)) notes.push_back(*note);
    printNotes(notes);
    return kDone;
}

}  // namespace quelldex::tool
