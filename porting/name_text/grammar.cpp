/*
 * Reads the text form of a pattern into families, sizes and typed properties, and writes such
 * parts back as text. parseName walks the text once from left to right with a single position,
 * which the read helpers move on to the next delimiter. What follows a ':' goes to bareProperty or
 * valuedProperty, and makeValue reads each value by its object's type. Text that does not fit is
 * marked in the result and the walk goes on. printName goes the other way, so the characters it
 * escapes have to cover the delimiters the readers stop at.
 */
#include "name_text/grammar.hpp"

#include "ascii.hpp"

#include <charconv>
#include <climits>
#include <cstddef>
#include <optional>
#include <sstream>

namespace quelldex::name_text {

namespace {

using enum ValueType;

// The result is a view into `text` and lives no longer than that does. Once a first non-blank is
// found the search from the end finds one too, so only the first search needs a check.
std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text from `pos` up to the first unescaped character of `stops` (or
// the end), escapes removed; `pos` is left on that character. A backslash
// at the very end stands for itself.
std::string readUntil(std::string_view text, std::size_t& pos, std::string_view stops) {
    std::string piece;
    while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos) {
        // Stepping over the backslash here takes the next character past the stop test: with ','
        // as a stop, "a\,b" gives "a,b".
        if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
        piece += text[pos++];
    }
    return piece;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// A family of the family part, read as readUntil reads it up to one of
// `stops`, without the spaces and tabs around it, but for escaped ones: "\ Lead"
// is " Lead".
std::string readFamily(std::string_view text, std::size_t& pos, std::string_view stops) {
    // The trimming has to happen while reading: once the backslash is gone, an escaped blank looks
    // like any other.
    std::string family;
    std::size_t kept = 0;  // the length up to the last character that is not an unescaped blank
    while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos) {
        const bool escaped = text[pos] == '\\' && pos + 1 < text.size();
        if (escaped) ++pos;
        const char c = text[pos++];
        const bool outer = !escaped && blank(c);
        if (outer && family.empty()) continue;
        family += c;
        if (!outer) kept = family.size();
    }
    // Blanks inside a family survive because a later character moves `kept` past them: " A B "
    // collects "A B " with `kept` at 3, and is cut to "A B".
    family.resize(kept);
    return family;
}

// A whole text (spaces around it aside) read as a number; a '+' sign is
// allowed, as strtod allows it.
std::optional<double> readNumber(std::string_view text) {
    text = trimSpaces(text);
    // from_chars takes a leading '-' but no '+', so the plus goes first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to use up the whole text: "12pt" stops at the 'p' and gives nothing, as do an
    // empty text and one out of a double's range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The interface's Bool words: true, yes, on and 1; false, no, off and 0,
// read by their first letters in any case.
std::optional<bool> readBool(std::string_view text) {
    text = trimSpaces(text);
    if (text.empty()) return std::nullopt;
    const char first = lowerAscii(text.front());
    if (first == 't' || first == 'y' || first == '1') return true;
    if (first == 'f' || first == 'n' || first == '0') return false;
    // "on" and "off" differ only from the second letter, so an "o" alone is no Bool word.
    if (first == 'o' && text.size() > 1) {
        if (lowerAscii(text[1]) == 'n') return true;
        if (lowerAscii(text[1]) == 'f') return false;
    }
    return std::nullopt;
}

// A text that does not fit clears `valid`, but the value is still returned with its text, which
// notes and printing use. `object` serves only to choose between constants of the same name.
NameValue makeValue(ValueType type, std::string_view object, std::string text) {
    NameValue value;
    value.type = type;
    switch (type) {
        case Integer:
            // Constants go before numbers, so "bold" for a weight gives 200. The range check keeps
            // the number within what requestOf can cast to int, and a NaN fails both comparisons
            // and is invalid. A fraction stays in `number` as read.
            if (const NamedConstant* constant = findConstant(trimSpaces(text), object))
                value.number = constant->value;
            else if (auto number = readNumber(text); number && *number >= INT_MIN && *number <= INT_MAX)
                value.number = *number;
            else
                value.valid = false;
            break;
        case Double:
            if (auto number = readNumber(text))
                value.number = *number;
            else
                value.valid = false;
            break;
        case Bool:
            if (auto truth = readBool(text))
                value.number = *truth ? 1 : 0;
            else
                value.valid = false;
            break;
        case Matrix: {
            std::istringstream in{std::string(text)};
            for (double& element : value.matrix) {
                // A fresh word for each element: when the text runs out it stays empty, so "1 0 0"
                // sets the fourth element to 0 and makes the value invalid, as a fifth word does
                // below.
                std::string word;
                in >> word;
                const auto number = readNumber(word);
                if (!number) value.valid = false;
                element = number.value_or(0);
            }
            std::string extra;
            if (in >> extra) value.valid = false;
            break;
        }
        case CharSet: {
            std::istringstream in{std::string(text)};
            // "20-7e a0" gives the ranges 0x20 to 0x7e and 0xa0 to 0xa0. A bad word, such as the
            // reversed "7e-20", makes the value invalid, but the ranges of the other words are
            // still collected. A text without words is valid and has no ranges.
            for (std::string word; in >> word;) {
                const std::size_t dash = word.find('-');
                std::uint32_t first = 0, last = 0;
                const auto hex = [](std::string_view digits, std::uint32_t& out) {
                    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out, 16);
                    // An open range such as "20-" fails on its empty half, and "0x20" fails
                    // because from_chars stops at the 'x'. 0x10FFFF is the last Unicode code
                    // point.
                    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
                           out <= 0x10FFFF;
                };
                const std::string_view whole = word;
                const bool read = dash == std::string::npos
                                      ? hex(whole, first) && hex(whole, last)
                                      : hex(whole.substr(0, dash), first) && hex(whole.substr(dash + 1), last);
                if (!read || last < first)
                    value.valid = false;
                else
                    value.ranges.emplace_back(first, last);
            }
            break;
        }
        case LangSet: {
            std::size_t start = 0;
            // The end test sits inside the loop so that the piece after the last '|' is taken too;
            // substr cuts the oversized count there to the end of the text. Empty pieces are
            // dropped: "en||de" gives two tags.
            for (std::size_t bar = text.find('|');; bar = text.find('|', start)) {
                const std::string_view tag = trimSpaces(std::string_view(text).substr(start, bar - start));
                if (!tag.empty()) value.tags.emplace_back(tag);
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            if (value.tags.empty()) value.valid = false;
            break;
        }
        case Text:
        case FTFace: break;
    }
    // The move comes last, since the cases above still read `text`.
    value.text = std::move(text);
    return value;
}

// ":bold", ":antialias", or a word that names nothing.
NameProperty bareProperty(std::string word) {
    NameProperty property;
    property.bare = word;
    if (const NamedConstant* constant = findConstant(word)) {
        property.object = constant->object;
        // Passing the constant's own object makes the second lookup settle on that object: ":bold"
        // becomes a weight of 200, while `bare` keeps the word for printName.
        property.values.push_back(makeValue(Integer, constant->object, word));
    } else if (objectType(word) == Bool) {
        property.object = word;
        property.values.push_back(makeValue(Bool, word, "true"));
    } else {
        property.object = word;
        // An object that is not a Bool gets no value here, so `known` alone tells it from a word
        // that names nothing; requestOf notes the two differently.
        property.known = objectType(word).has_value();
    }
    return property;
}

NameProperty valuedProperty(std::string object, const std::vector<std::string>& texts) {
    NameProperty property;
    const std::optional<ValueType> type = objectType(object);
    property.known = type.has_value();
    // Values of an unknown object are kept as plain text, so they can still be printed. `object`
    // is moved from only after this loop, which passes it to makeValue.
    for (const std::string& text : texts) property.values.push_back(makeValue(type.value_or(Text), object, text));
    property.object = std::move(object);
    return property;
}

// `special` has to hold the backslash itself, or the reader would take one in the text for an
// escape and drop it.
std::string escaped(std::string_view text, std::string_view special) {
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// A family, escaped as above, and a space or tab at either end too, which
// the reader would otherwise leave out.
std::string escapedFamily(std::string_view family, std::string_view special) {
    std::string out;
    for (std::size_t i = 0; i < family.size(); ++i) {
        const char c = family[i];
        // One escaped blank at each end is enough: the reader drops only what lies outside it, so
        // further blanks next to it count as inner ones.
        if (special.find(c) != std::string_view::npos || (blank(c) && (i == 0 || i + 1 == family.size())))
            out += '\\';
        out += c;
    }
    return out;
}

template <typename Items, typename Show> std::string joined(const Items& items, Show show) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += show(item);
    }
    return out;
}

}  // namespace

std::string formatNumber(double value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built up to `end`.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

ParsedName parseName(std::string_view text) {
    ParsedName name;
    std::size_t pos = 0;
    // An unescaped '-' ends the families, so "sans-serif" is the family "sans" and the bad size
    // "serif".
    while (pos < text.size() && text[pos] != '-' && text[pos] != ':') {
        std::string family = readFamily(text, pos, ",-:");
        if (!family.empty()) name.families.push_back(std::move(family));
        if (pos < text.size() && text[pos] == ',') ++pos;
    }
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
        while (pos < text.size() && text[pos] != ':') {
            const std::string size = readUntil(text, pos, ",:");
            if (!trimSpaces(size).empty()) {
                if (auto number = readNumber(size))
                    name.sizes.push_back(*number);
                else
                    name.badSizes.push_back(size);
            }
            if (pos < text.size() && text[pos] == ',') ++pos;
        }
    }
    while (pos < text.size()) {
        // Here `pos` is on a ':', since both parts above and each element below stop only there or
        // at the end.
        ++pos;  // the ':' that starts an element
        std::string object = readUntil(text, pos, "=:");
        if (pos < text.size() && text[pos] == '=') {
            std::vector<std::string> values;
            do {
                // A value ends only at ',' or ':', so a further '=' belongs to it. The body runs
                // at least once, so "weight=" has one empty value, not none.
                ++pos;  // the '=' or ','
                values.push_back(readUntil(text, pos, ",:"));
            } while (pos < text.size() && text[pos] == ',');
            name.properties.push_back(valuedProperty(std::move(object), values));
        } else if (!object.empty()) {
            name.properties.push_back(bareProperty(std::move(object)));
        }
    }
    return name;
}

std::string printName(const ParsedName& name) {
    // An unescaped '-' in "Foo-Bar" would start the sizes, so families escape it; in a value it is
    // an ordinary character. A backslash that the reader does not need does no harm, as it is
    // removed again.
    constexpr std::string_view kFamilySpecial = "\\-:,";
    constexpr std::string_view kValueSpecial = "\\=_:,";
    std::string out = joined(name.families, [&](const std::string& f) { return escapedFamily(f, kFamilySpecial); });
    if (!name.sizes.empty()) out += "-" + joined(name.sizes, formatNumber);
    for (const NameProperty& property : name.properties) {
        out += ':';
        // A bare word is written as it was read, not as object and value: ":bold" stays ":bold".
        if (!property.bare.empty()) {
            out += escaped(property.bare, kValueSpecial);
            continue;
        }
        out += escaped(property.object, kValueSpecial) + "=";
        out += joined(property.values, [&](const NameValue& v) { return escaped(v.text, kValueSpecial); });
    }
    return out;
}

}  // namespace quelldex::name_text
