/*
 * Turns one pattern string into a Request in two passes: the text is first cut at its unescaped
 * colons, then the first piece becomes the family and the others are applied from left to right. A
 * piece with '=' goes to applyProperty and one without to applyStyleWord; both write into the same
 * Request, so a later piece replaces what an earlier one set. Named values are looked up in the
 * constant tables below. The first piece that cannot be read ends the parse with a ToolError, so
 * the caller gets no half-filled Request.
 */
#include "pattern_syntax.hpp"

#include "tool_error.hpp"

#include <fontconfig/fontconfig.h>

#include <charconv>
#include <span>
#include <string_view>
#include <vector>

namespace quelldex::tool {

namespace {

struct Constant {
    std::string_view name;
    int value;
};

// The names must be in lower case, since integerValue lowers only the typed text before it
// compares. Two names may share a value, as extralight and ultralight do.
constexpr Constant kWeights[] = {
    {"thin", FC_WEIGHT_THIN},         {"extralight", FC_WEIGHT_EXTRALIGHT}, {"ultralight", FC_WEIGHT_ULTRALIGHT},
    {"light", FC_WEIGHT_LIGHT},       {"demilight", FC_WEIGHT_DEMILIGHT},   {"semilight", FC_WEIGHT_SEMILIGHT},
    {"book", FC_WEIGHT_BOOK},         {"regular", FC_WEIGHT_REGULAR},       {"normal", FC_WEIGHT_NORMAL},
    {"medium", FC_WEIGHT_MEDIUM},     {"demibold", FC_WEIGHT_DEMIBOLD},     {"semibold", FC_WEIGHT_SEMIBOLD},
    {"bold", FC_WEIGHT_BOLD},         {"extrabold", FC_WEIGHT_EXTRABOLD},   {"ultrabold", FC_WEIGHT_ULTRABOLD},
    {"black", FC_WEIGHT_BLACK},       {"heavy", FC_WEIGHT_HEAVY},           {"extrablack", FC_WEIGHT_EXTRABLACK},
    {"ultrablack", FC_WEIGHT_ULTRABLACK},
};
constexpr Constant kSlants[] = {
    {"roman", FC_SLANT_ROMAN}, {"italic", FC_SLANT_ITALIC}, {"oblique", FC_SLANT_OBLIQUE}};
constexpr Constant kSpacings[] = {
    {"proportional", FC_PROPORTIONAL}, {"dual", FC_DUAL}, {"mono", FC_MONO}, {"charcell", FC_CHARCELL}};

// Lowers ASCII letters only, whatever the locale, so the bytes of other UTF-8 characters pass
// through unchanged.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Splits at every colon that no backslash escapes, and removes the escapes.
std::vector<std::string> splitElements(const std::string& text) {
    // One empty element to begin with keeps front() valid for an empty text. "Foo\:Bar:bold" gives
    // "Foo:Bar" and "bold"; "Foo:" gives "Foo" and an empty element, which parsePattern refuses.
    std::vector<std::string> elements(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // A backslash that ends the text has nothing to escape and is kept as an ordinary
        // character.
        if (c == '\\' && at + 1 < text.size()) elements.back() += text[++at];
        else if (c == ':') elements.emplace_back();
        else elements.back() += c;
    }
    return elements;
}

// A whole decimal integer, or one of `names`.
int integerValue(std::string_view property, std::string_view value, std::span<const Constant> names) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character it cannot use, so `end` must be the end of the
    // value: "80x" is no number. A number too large for an int sets `error`, matches no name
    // either, and ends in the throw.
    if (error == std::errc() && end == value.data() + value.size() && !value.empty()) return number;
    const std::string lower = lowerCase(value);
    for (const Constant& constant : names)
        if (constant.name == lower) return constant.value;
    throw ToolError(kUsageError, "unknown " + std::string(property) + " value '" + std::string(value) + "'");
}

double numberValue(std::string_view property, std::string_view value) {
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error == std::errc() && end == value.data() + value.size() && !value.empty()) return number;
    throw ToolError(kUsageError, "the " + std::string(property) + " value '" + std::string(value) +
                                     "' is not a number");
}

void applyProperty(Request& request, const std::string& element) {
    // The caller has checked that there is a '='. Without one, npos + 1 would wrap to 0 and the
    // whole element would pass for the value.
    const std::size_t equals = element.find('=');
    const std::string property = lowerCase(std::string_view(element).substr(0, equals));
    const std::string_view value = std::string_view(element).substr(equals + 1);
    if (property == FC_WEIGHT) request.weight = integerValue(property, value, kWeights);
    else if (property == FC_SLANT) request.slant = integerValue(property, value, kSlants);
    else if (property == FC_SPACING) request.spacing = integerValue(property, value, kSpacings);
    else if (property == FC_PIXEL_SIZE) request.pixelSize = numberValue(property, value);
    else throw ToolError(kUsageError, "unknown property '" + element.substr(0, equals) +
                                          "' (known: weight, slant, pixelsize, spacing)");
}

void applyStyleWord(Request& request, const std::string& word) {
    const std::string lower = lowerCase(word);
    if (lower == "bold") request.weight = FC_WEIGHT_BOLD;
    else if (lower == "italic") request.slant = FC_SLANT_ITALIC;
    else if (lower == "oblique") request.slant = FC_SLANT_OBLIQUE;
    else if (lower == "mono") request.spacing = FC_MONO;
    else throw ToolError(kUsageError, "unknown style word '" + word + "' (known: bold, italic, oblique, mono)");
}

}  // namespace

Request parsePattern(const std::string& text) {
    const std::vector<std::string> elements = splitElements(text);
    Request request;
    if (!elements.front().empty()) request.family = elements.front();
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const std::string& element = elements[i];
        if (element.empty()) throw ToolError(kUsageError, "empty element in pattern '" + text + "'");
        // The escapes are already removed here, so an escaped '=' makes a property too.
        if (element.find('=') != std::string::npos) applyProperty(request, element);
        else applyStyleWord(request, element);
    }
    return request;
}

}  // namespace quelldex::tool
