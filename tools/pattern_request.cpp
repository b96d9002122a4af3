/*
 * Reads a font pattern into a Request and gathers notes on whatever the library cannot match as
 * written. readPattern() parses the text, derives a request from it, and throws a ToolError for
 * unknown names, invalid values and lengths not above 0 before it fills in anything. Only then do
 * the note helpers run; they rely on those checks, and noteSize() also sets the pixel size.
 * printNotes() later writes a list of notes to standard error, with repeats folded together.
 */
#include "pattern_request.hpp"

#include "output/printable.hpp"
#include "output/tool_error.hpp"
#include "output/words.hpp"

#include "name_text/grammar.hpp"
#include "name_text/request.hpp"

#include <fontconfig/fontconfig.h>

#include <maintenance.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quelldex::tool {

namespace {

using name_text::NameNote;
using name_text::NoteKind;

std::vector<std::string> asStrings(const std::vector<std::string_view>& names) {
    return {names.begin(), names.end()};
}

// The names of the constants of `object` ("bold", "light", ... for weight);
// with `distinct`, only the first name of each value ("semibold" is
// "demibold").
std::vector<std::string> constantsOf(const std::string& object, bool distinct) {
    std::vector<std::string> names;
    std::vector<int> values;
    for (std::string_view name : name_text::constantNames()) {
        // Null when the name is no constant of this object, so names that belong to other
        // properties are passed over.
        const name_text::NamedConstant* constant = name_text::findConstant(name, object);
        if (!constant || (distinct && std::find(values.begin(), values.end(), constant->value) != values.end()))
            continue;
        names.emplace_back(name);
        values.push_back(constant->value);
    }
    return names;
}

// `form` is put before the suggestion so that it can be typed as shown: ":" gives "(did you mean
// :bold?)". The result is empty when nothing is close, which refuse() uses to choose its ending.
std::string orClosest(std::string_view typed, const std::vector<std::string>& candidates, const std::string& form) {
    const std::optional<std::string> closest = closestName(typed, candidates);
    return closest ? " (did you mean " + form + *closest + "?)" : "";
}

// The first value of `object` in the text that is none of its type.
std::string invalidValue(const name_text::ParsedName& name, const std::string& object) {
    for (const name_text::NameProperty& property : name.properties)
        if (property.object == object && property.bare.empty())
            for (const name_text::NameValue& value : property.values)
                if (!value.valid) return value.text;
    return "";
}

bool writtenBare(const name_text::ParsedName& name, const std::string& object) {
    return std::any_of(name.properties.begin(), name.properties.end(),
                       [&](const name_text::NameProperty& p) { return p.object == object && !p.bare.empty(); });
}

// Turns the first refused note into an error and never returns. The order of the cases matters: an
// unknown bare word is looked up among the constants, any other unknown name among the properties,
// and a known property written bare is told to take a value. What is left is a property with a
// value of the wrong type.
[[noreturn]] void refuse(const name_text::ParsedName& name, const NameNote& note) {
    const bool bare = writtenBare(name, note.object);
    if (note.kind == NoteKind::Unknown && bare)
        throw ToolError(kUsageError, "':" + note.object + "' in the pattern is no style word or named constant" +
                                         orClosest(note.object, asStrings(name_text::constantNames()), ":"));
    if (note.kind == NoteKind::Unknown)
        throw ToolError(kUsageError, "'" + note.object + "' in the pattern is no property" +
                                         orClosest(note.object, asStrings(name_text::objectNames()), ""));
    if (bare)
        throw ToolError(kUsageError, "':" + note.object + "' in the pattern is a property without a value (write " +
                                         note.object + "=VALUE)");
    const std::string value = invalidValue(name, note.object);
    const name_text::ValueType type = name_text::objectType(note.object).value_or(name_text::ValueType::Text);
    std::string expected = type == name_text::ValueType::Bool ? "true or false"
                           : type == name_text::ValueType::Matrix ? "four numbers"
                                                                : "a number";
    // The list of expected words names each value once, but the suggestion below searches every
    // synonym. For "weight=semibld" that finds "semibold", one edit away, where the distinct list
    // has only "demibold", two edits away.
    const std::vector<std::string> names = constantsOf(note.object, true);
    // With the full count as the limit, joined() never cuts the list short.
    if (!names.empty()) expected += ", or one of " + joined(names, names.size());
    const std::string suggestion = orClosest(value, constantsOf(note.object, false), note.object + "=");
    throw ToolError(kUsageError, "'" + note.object + "=" + value + "' in the pattern is no " + note.object +
                                     " value" + (suggestion.empty() ? " (" + expected + ")" : suggestion));
}

std::string number(double value) { return name_text::formatNumber(value); }

// A size, a pixel size and a dpi are lengths: a number above 0 (the text
// form reads "Foo--12" as the size -12, and "nan" as a number too).
bool isLength(double value) { return std::isfinite(value) && value > 0; }

// Checks the parsed text rather than the derived request, so each size written is tested,
// including one that the request may pass over.
void refuseLengthsBelowZero(const name_text::ParsedName& name) {
    constexpr const char* kExpected = " (a number above 0)";
    // The '-' in the message is the one that starts a size in the pattern, so a size of -12 is
    // shown with both dashes, as it was typed.
    for (const double size : name.sizes)
        if (!isLength(size)) throw ToolError(kUsageError, "'-" + number(size) + "' in the pattern is no size" + kExpected);
    for (const name_text::NameProperty& property : name.properties) {
        if (property.object != "size" && property.object != "pixelsize" && property.object != "dpi") continue;
        // Values that are not valid are left to refuse(), which has its own wording for them.
        for (const name_text::NameValue& value : property.values)
            if (value.valid && !isLength(value.number))
                throw ToolError(kUsageError, "'" + property.object + "=" + value.text + "' in the pattern is no " +
                                                 property.object + " value" + kExpected);
    }
}

// The library matches boldness alone (maintenance::weightAsksForBold): of
// the weights, regular and bold ask for what they name.
bool askedAsNamed(int weight) { return weight == FC_WEIGHT_REGULAR || weight == FC_WEIGHT_BOLD; }

void noteWeight(Request& request, const name_text::NameRequest& read) {
    // A weight that came from the style is left to noteStyle(), so it is not explained twice.
    if (!read.weight || read.fromStyle.weight || askedAsNamed(*read.weight)) return;
    request.notes.push_back("weight " + std::to_string(*read.weight) + ": the library tells only bold (a weight above " +
                            std::to_string(maintenance::kBoldWeightsAbove) + ") from not bold, so it asks for " +
                            (maintenance::weightAsksForBold(*read.weight) ? "a bold face" : "a face that is not bold"));
}

// Needs read.style to be set; readPattern() calls it for a Style note only. Weight and slant are
// optional separately: 200 and 100 give "weight 200 and slant 100", the slant alone gives "slant
// 100".
void noteStyle(Request& request, const name_text::NameRequest& read) {
    const std::string style = doubleQuoted(*read.style);
    std::string asked;
    if (read.fromStyle.weight) asked = "weight " + std::to_string(*read.fromStyle.weight);
    if (read.fromStyle.slant) asked += (asked.empty() ? "slant " : " and slant ") + std::to_string(*read.fromStyle.slant);
    if (asked.empty())
        request.notes.push_back("style " + style + ": the library matches weight and slant, not style names, and " +
                                "this style names neither; left out");
    else
        request.notes.push_back("style " + style + ": the library matches weight and slant, not style names; asked "
                                "for " + asked + ", as its words say");
}

// Needs read.pointSize to be set. A pixel size in the pattern wins over the point size; otherwise
// the converted size is stored in the request, and the note tells the dpi used, the default when
// the pattern has none.
void noteSize(Request& request, const name_text::NameRequest& read, bool pixelSizeGiven) {
    const std::string points = number(*read.pointSize);
    if (pixelSizeGiven) {
        request.notes.push_back("size " + points + ": the library has no point size, and the pixel size is given; "
                                "left out");
        return;
    }
    request.pixelSize = name_text::pixelsForPoints(*read.pointSize, read.dpi);
    request.notes.push_back("size " + points + ": the library has no point size; asked for the pixel size " +
                            number(*request.pixelSize) + " (" + points + " points at " +
                            number(read.dpi.value_or(name_text::kDefaultDpi)) + " dpi)");
}

}  // namespace

Request readPattern(const std::string& text) {
    const name_text::ParsedName name = name_text::parseName(text);
    // A size that is no number counts as content, so a pattern with nothing else gets a note below
    // instead of this error.
    if (name.families.empty() && name.sizes.empty() && name.badSizes.empty() && name.properties.empty())
        throw ToolError(kUsageError, "the pattern is empty: give a family, a style such as :bold, or both");
    const name_text::NameRequest read = name_text::requestOf(name);
    // The first note of either kind ends the reading, so the switch further down does not meet
    // them.
    for (const NameNote& note : read.notes)
        if (note.kind == NoteKind::Unknown || note.kind == NoteKind::Invalid) refuse(name, note);
    refuseLengthsBelowZero(name);

    Request request;
    request.families = read.families;
    request.weight = read.weight;
    request.slant = read.slant;
    request.spacing = read.spacing;
    request.pixelSize = read.pixelSize;
    // A copy without the families, printed back as pattern text, gives everything the pattern asks
    // beyond them; `name` itself is still needed below.
    name_text::ParsedName rest = name;
    rest.families.clear();
    request.beyondFamilies = name_text::printName(rest);

    for (const std::string& size : name.badSizes) {
        // The sizes follow the whole family list, so the last family is the one the '-' cut short.
        // "Foo-Bar" is read as family "Foo" with the bad size "Bar", and the note offers
        // "Foo\-Bar".
        const std::string family = name.families.empty() ? "" : name.families.back();
        request.familyNotes.push_back("size " + doubleQuoted(size) + " is no number, and left out: a '-' starts the " +
                                      "point sizes" + (family.empty() ? "" : ", so the family is " + doubleQuoted(family) +
                                      " (write " + doubleQuoted(family + "\\-" + size) + " for a family with a '-')"));
    }
    for (const NameNote& note : read.notes) {
        switch (note.kind) {
            case NoteKind::PassedOver: request.notes.push_back(note.text); break;
            case NoteKind::NotHeld:
                request.notes.push_back(note.object + ": the library does not match on it; left out");
                break;
            // Asks `read`, not `request`, whether a pixel size was given: noteSize() writes
            // request.pixelSize itself, so that field cannot tell a given size from a converted
            // one.
            case NoteKind::PointSize: noteSize(request, read, read.pixelSize.has_value()); break;
            case NoteKind::Dpi:
                // Stays silent when there is a point size, since the dpi then has something to
                // convert.
                if (!read.pointSize) request.notes.push_back("dpi: makes a pixel size from a point size alone; left out");
                break;
            case NoteKind::Style: noteStyle(request, read); break;
            case NoteKind::Families:  // the command walks the list
            case NoteKind::BadSize:   // said above
            case NoteKind::Unknown:
            case NoteKind::Invalid: break;
        }
    }
    // No kind of note stands for the weight, so it is checked once, after the loop.
    noteWeight(request, read);
    return request;
}

void printNotes(const std::vector<std::string>& notes) {
    // A note that a long pattern gives again and again (each value passed
    // over, for one) is said once, with how often.
    std::vector<std::pair<std::string_view, std::size_t>> said;
    // Maps a note to its index in `said`, which keeps the order of first appearance that the map
    // would lose. Both hold views into `notes`, so the strings must not change while they are in
    // use.
    std::unordered_map<std::string_view, std::size_t> at;
    for (const std::string& note : notes) {
        // said.size() is the index the note will have if it is new; for a repeat, try_emplace()
        // keeps the old index.
        const auto [found, added] = at.try_emplace(note, said.size());
        if (added) said.emplace_back(note, 0);
        // Counts new notes and repeats alike, which is why an entry starts at 0. The notes A, B, A
        // end as A with 2 and B with 1, and only A is printed with "(2 times)".
        ++said[found->second].second;
    }
    for (const auto& [note, times] : said)
        printError("note: " + std::string(note) + (times > 1 ? " (" + std::to_string(times) + " times)" : ""));
}

}  // namespace quelldex::tool
