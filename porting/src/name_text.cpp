/*
 * Turns a font name such as `Sans-12:bold` into a ParsedName, prints one back as text, and reduces
 * one to the single values a request can hold. parseName cuts the text into families, sizes and
 * properties, and makeValue reads each property value by the type its object has. requestOf then
 * takes the first usable value of each object it holds and explains in notes what was passed over,
 * unreadable or not held. Two constant tables, one of named constants and one of objects, drive
 * all the lookups, and there is no mutable shared state. readStyle can also be called alone, to
 * find a weight and slant in a style text.
 */
#include "name_text.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <sstream>

namespace quelldex::porting {

namespace {

// The interface's named constants, as its documentation lists them.
constexpr NamedConstant kConstants[] = {
    {"thin", "weight", 0},           {"extralight", "weight", 40},   {"ultralight", "weight", 40},
    {"light", "weight", 50},         {"demilight", "weight", 55},    {"semilight", "weight", 55},
    {"book", "weight", 75},          {"regular", "weight", 80},      {"normal", "weight", 80},
    {"medium", "weight", 100},       {"demibold", "weight", 180},    {"semibold", "weight", 180},
    {"bold", "weight", 200},         {"extrabold", "weight", 205},   {"ultrabold", "weight", 205},
    {"black", "weight", 210},        {"heavy", "weight", 210},       {"extrablack", "weight", 215},
    {"ultrablack", "weight", 215},   {"roman", "slant", 0},          {"italic", "slant", 100},
    {"oblique", "slant", 110},       {"ultracondensed", "width", 50}, {"extracondensed", "width", 63},
    {"condensed", "width", 75},      {"semicondensed", "width", 87}, {"normal", "width", 100},
    {"semiexpanded", "width", 113},  {"expanded", "width", 125},     {"extraexpanded", "width", 150},
    {"ultraexpanded", "width", 200}, {"proportional", "spacing", 0}, {"dual", "spacing", 90},
    {"mono", "spacing", 100},        {"charcell", "spacing", 110},   {"unknown", "rgba", 0},
    {"rgb", "rgba", 1},              {"bgr", "rgba", 2},             {"vrgb", "rgba", 3},
    {"vbgr", "rgba", 4},             {"none", "rgba", 5},            {"lcdnone", "lcdfilter", 0},
    {"lcddefault", "lcdfilter", 1},  {"lcdlight", "lcdfilter", 2},   {"lcdlegacy", "lcdfilter", 3},
    {"hintnone", "hintstyle", 0},    {"hintslight", "hintstyle", 1}, {"hintmedium", "hintstyle", 2},
    {"hintfull", "hintstyle", 3},
};

// Pairs an object's name with the type that decides how makeValue reads its values. A name absent
// from the table below counts as unknown, and its values are then kept as plain text.
struct ObjectEntry {
    const char* name;
    ValueType type;
};

using enum ValueType;

// The interface's objects and the type of their values.
constexpr ObjectEntry kObjects[] = {
    {"family", Text},          {"familylang", Text},     {"style", Text},           {"stylelang", Text},
    {"fullname", Text},        {"fullnamelang", Text},   {"slant", Integer},        {"weight", Integer},
    {"width", Integer},        {"size", Double},         {"aspect", Double},        {"pixelsize", Double},
    {"spacing", Integer},      {"foundry", Text},        {"antialias", Bool},       {"hintstyle", Integer},
    {"hinting", Bool},         {"verticallayout", Bool}, {"autohint", Bool},        {"globaladvance", Bool},
    {"file", Text},            {"index", Integer},       {"rasterizer", Text},      {"outline", Bool},
    {"scalable", Bool},        {"color", Bool},          {"variable", Bool},        {"scale", Double},
    {"symbol", Bool},          {"dpi", Double},          {"rgba", Integer},         {"lcdfilter", Integer},
    {"minspace", Bool},        {"charset", CharSet},     {"lang", LangSet},         {"fontversion", Integer},
    {"capability", Text},      {"fontformat", Text},     {"embolden", Bool},        {"embeddedbitmap", Bool},
    {"decorative", Bool},      {"fontfeatures", Text},   {"fontvariations", Text},  {"namelang", Text},
    {"prgname", Text},         {"hash", Text},           {"postscriptname", Text},  {"fonthashint", Bool},
    {"order", Integer},        {"desktop", Text},        {"charwidth", Integer},    {"charheight", Integer},
    {"matrix", Matrix},
};

// Folds only A to Z, whatever the locale, so the bytes of UTF-8 names pass through unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The result is a view into `text`, so the caller's string must outlive it. Only spaces and tabs
// are trimmed.
std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // An all-blank text has to leave here: substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text from `pos` up to the first unescaped character of `stops` (or
// the end), escapes removed; `pos` is left on that character. A backslash
// at the very end stands for itself.
std::string readUntil(std::string_view text, std::size_t& pos, std::string_view stops) {
    std::string piece;
    while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos) {
        // Stepping over the backslash means the next character is appended without being tested
        // against `stops`. With stops ",-:", the text `a\-b:c` gives "a-b" and leaves `pos` on the
        // colon.
        if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
        piece += text[pos++];
    }
    return piece;
}

// A whole text (spaces around it aside) read as a number; a '+' sign is
// allowed, as strtod allows it.
std::optional<double> readNumber(std::string_view text) {
    text = trimSpaces(text);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12pt" stops at the 'p' and is refused, as are an empty text
    // and a number too large for a double.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The interface's Bool words: true, yes, on and 1; false, no, off and 0,
// read by their first letters in any case.
std::optional<bool> readBool(std::string_view text) {
    text = trimSpaces(text);
    if (text.empty()) return std::nullopt;
    // Only the first letter counts here, and the second as well after an 'o'. A lone "o" could be
    // either on or off, so it gives no value.
    const char first = lowerAscii(text.front());
    if (first == 't' || first == 'y' || first == '1') return true;
    if (first == 'f' || first == 'n' || first == '0') return false;
    if (first == 'o' && text.size() > 1) {
        if (lowerAscii(text[1]) == 'n') return true;
        if (lowerAscii(text[1]) == 'f') return false;
    }
    return std::nullopt;
}

// Reads `text` as a value of `type`. Failure is recorded in `valid` rather than thrown, and the
// text is kept either way so that printName and the notes can show it. `object` matters only for
// Integer, where it picks among constants of the same name.
NameValue makeValue(ValueType type, std::string_view object, std::string text) {
    NameValue value;
    value.type = type;
    switch (type) {
        case Integer:
            // Constants are tried before numbers, within this object only: "normal" gives 80 for
            // weight but 100 for width. A plain number must fit an int, since holdFirst may later
            // cast it to one; a NaN fails both comparisons and is refused too.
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
            // Exactly four words separated by white space are wanted. For "1 0 0" the fourth
            // extraction leaves `word` empty, so that element becomes 0 and the value is marked
            // invalid.
            for (double& element : value.matrix) {
                std::string word;
                in >> word;
                const auto number = readNumber(word);
                if (!number) value.valid = false;
                element = number.value_or(0);
            }
            std::string extra;
            // A fifth word also makes the value invalid.
            if (in >> extra) value.valid = false;
            break;
        }
        case Text:
        case CharSet:
        case LangSet: break;
    }
    // The move comes last because the readings above look at `text` through views.
    value.text = std::move(text);
    return value;
}

// ":bold", ":antialias", or a word that names nothing.
NameProperty bareProperty(std::string word) {
    NameProperty property;
    property.bare = word;
    // Constants win over objects, and with no object given the first table entry of that name is
    // taken: a bare "normal" means weight 80, not width 100.
    if (const NamedConstant* constant = findConstant(word)) {
        property.object = constant->object;
        property.values.push_back(makeValue(Integer, constant->object, word));
    } else if (objectType(word) == Bool) {
        property.object = word;
        // A Bool object named alone is switched on, as if "=true" had been written.
        property.values.push_back(makeValue(Bool, word, "true"));
    } else {
        property.object = word;
        // A known object that is not a Bool, such as a bare "family", ends up with no values,
        // which requestOf reports as "no value given".
        property.known = objectType(word).has_value();
    }
    return property;
}

// Builds the property for `object=value,value`. Values of an unknown object are read as Text, so
// they stay valid and can still be printed.
NameProperty valuedProperty(std::string object, const std::vector<std::string>& texts) {
    NameProperty property;
    const std::optional<ValueType> type = objectType(object);
    property.known = type.has_value();
    for (const std::string& text : texts) property.values.push_back(makeValue(type.value_or(Text), object, text));
    // Moved only after the loop, which still passes `object` to makeValue.
    property.object = std::move(object);
    return property;
}

// The counterpart of readUntil, which drops the backslashes again. `special` must contain the
// backslash itself, or one in the text would be lost when read back.
std::string escaped(std::string_view text, std::string_view special) {
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// `show` turns one item into text and must escape any comma inside it, since the comma is the
// separator.
template <typename Items, typename Show> std::string joined(const Items& items, Show show) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += show(item);
    }
    return out;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The words of a style text: split at spaces, punctuation and a capital
// after a small letter ("SemiBoldItalic"), in small letters, with the
// prefixes extra, ultra, semi and demi joined to the word after them.
std::vector<std::string> styleWords(std::string_view style) {
    std::vector<std::string> words;
    std::string word;
    auto finish = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        // A moved-from string has an unspecified content, so it is cleared before the next word is
        // gathered.
        word.clear();
    };
    for (std::size_t i = 0; i < style.size(); ++i) {
        const char c = style[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9')) {
            finish();
            continue;
        }
        // Only a capital after a small letter splits, so "BOLD" stays one word while "SemiBold"
        // becomes "semi" and "bold".
        if (c >= 'A' && c <= 'Z' && i > 0 && style[i - 1] >= 'a' && style[i - 1] <= 'z') finish();
        word += lowerAscii(c);
    }
    finish();
    std::vector<std::string> joinedWords;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool prefix = w == "extra" || w == "ultra" || w == "semi" || w == "demi";
        // Without the joining, "Extra Bold" would be found as plain bold, 200, instead of
        // extrabold, 205. A prefix that ends the text has nothing to join and stays a word of its
        // own.
        if (prefix && i + 1 < words.size()) {
            joinedWords.push_back(w + words[i + 1]);
            ++i;
        } else {
            joinedWords.push_back(w);
        }
    }
    return joinedWords;
}

// Takes the first valid value of an object the request holds once, and
// notes any later one that is passed over.
template <typename T>
void holdFirst(std::optional<T>& slot, const NameProperty& property, const NameValue& value,
               std::vector<NameNote>& notes) {
    // With an integer slot the cast drops any fraction, so 80.6 is held as 80.
    const T held = static_cast<T>(value.number);
    if (!slot) {
        slot = held;
    } else {
        notes.push_back({NoteKind::PassedOver, property.object,
                         property.object + ": only the first value, " + formatNumber(static_cast<double>(*slot)) +
                             ", is held"});
    }
}

}  // namespace

// Folding never changes a length, so texts of different sizes can be told apart at once.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The comparison is exact, unlike the one for constants: "weight" is an object, "Weight" is not.
// Gives nullopt for an unknown name.
std::optional<ValueType> objectType(std::string_view object) {
    for (const ObjectEntry& entry : kObjects)
        if (object == entry.name) return entry.type;
    return std::nullopt;
}

// Names come in table order, and "normal" appears twice, once for weight and once for width. The
// views point at string literals, so they stay valid for the whole run.
std::vector<std::string_view> constantNames() {
    std::vector<std::string_view> names;
    for (const NamedConstant& constant : kConstants) names.emplace_back(constant.name);
    return names;
}

std::vector<std::string_view> objectNames() {
    std::vector<std::string_view> names;
    for (const ObjectEntry& entry : kObjects) names.emplace_back(entry.name);
    return names;
}

// The default applies only when `dpi` is absent; a dpi of 0 is used as given and yields 0 pixels.
double pixelsForPoints(double points, std::optional<double> dpi) {
    return points * dpi.value_or(kDefaultDpi) / kPointsPerInch;
}

// Finds a constant by name in any case. An empty `object` accepts every object and the first entry
// in table order wins, while a non-empty one must match exactly. The pointer leads into the static
// table, so the caller never frees it; it is null when nothing matches.
const NamedConstant* findConstant(std::string_view name, std::string_view object) {
    for (const NamedConstant& constant : kConstants)
        if (sameIgnoringCase(name, constant.name) && (object.empty() || object == constant.object))
            return &constant;
    return nullptr;
}

// std::to_chars gives the shortest text that reads back as the same double, whatever the locale:
// 80.0 becomes "80" and 0.5 stays "0.5".
std::string formatNumber(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    // std::to_chars writes no terminating null, so the length must come from `end`.
    return std::string(buffer, end);
}

// Reads families, then sizes after a '-', then elements that each start with ':'. For
// `Sans,Serif-10,12:bold:width=75,100` it gives two families, the sizes 10 and 12, a bare property
// for "bold" and a width property with two values. Nothing is rejected: what cannot be read is
// kept as a bad size, an invalid value or an unknown property.
ParsedName parseName(std::string_view text) {
    ParsedName name;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] != '-' && text[pos] != ':') {
        // An unescaped '-' ends the families, so a hyphen that belongs to a name must be written
        // `\-`. Each pass either consumes text or steps over a comma, so the loop ends.
        const std::string family = readUntil(text, pos, ",-:");
        const std::string_view trimmed = trimSpaces(family);
        if (!trimmed.empty()) name.families.emplace_back(trimmed);
        if (pos < text.size() && text[pos] == ',') ++pos;
    }
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
        while (pos < text.size() && text[pos] != ':') {
            // Past the first '-', a hyphen is ordinary text: `Sans-10-12` gives the single bad
            // size "10-12".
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
    // Here `pos` is at the end or on a ':', and every pass leaves it so again, which is what lets
    // the first step skip one character unseen.
    while (pos < text.size()) {
        ++pos;  // the ':' that starts an element
        // A comma does not stop this reading, so `:bold,italic` is one word that names nothing,
        // not two constants.
        std::string object = readUntil(text, pos, "=:");
        if (pos < text.size() && text[pos] == '=') {
            std::vector<std::string> values;
            // The body runs at least once, so `family=` yields one empty value rather than none.
            do {
                ++pos;  // the '=' or ','
                values.push_back(readUntil(text, pos, ",:"));
            } while (pos < text.size() && text[pos] == ',');
            // An empty element, as in `::`, adds no property.
            name.properties.push_back(valuedProperty(std::move(object), values));
        } else if (!object.empty()) {
            name.properties.push_back(bareProperty(std::move(object)));
        }
    }
    return name;
}

// Escapes each piece so that parseName splits the result at the same places. Values appear as they
// were written, not as the numbers read from them, and bad sizes are left out.
std::string printName(const ParsedName& name) {
    constexpr std::string_view kFamilySpecial = "\\-:,";
    constexpr std::string_view kValueSpecial = "\\=_:,";
    std::string out = joined(name.families, [&](const std::string& f) { return escaped(f, kFamilySpecial); });
    if (!name.sizes.empty()) out += "-" + joined(name.sizes, formatNumber);
    for (const NameProperty& property : name.properties) {
        out += ':';
        // A bare word is printed as the word alone, so `:bold` does not turn into `:weight=200`.
        if (!property.bare.empty()) {
            out += escaped(property.bare, kValueSpecial);
            continue;
        }
        out += escaped(property.object, kValueSpecial) + "=";
        out += joined(property.values, [&](const NameValue& v) { return escaped(v.text, kValueSpecial); });
    }
    return out;
}

// Reduces a parsed name to what a request holds. The order matters: sizes after the '-' come
// before properties, and the families and style are judged only when all properties have been
// read.
NameRequest requestOf(const ParsedName& name) {
    NameRequest request;
    std::vector<NameNote>& notes = request.notes;
    request.families = name.families;
    // Set before the properties, so in `Sans-12:size=14` the 12 is held and the 14 is noted as
    // passed over.
    if (!name.sizes.empty()) request.pointSize = name.sizes.front();
    for (std::size_t i = 1; i < name.sizes.size(); ++i)
        notes.push_back({NoteKind::PassedOver, "size",
                         "size: only the first value, " + formatNumber(name.sizes.front()) + ", is held"});
    for (const std::string& size : name.badSizes)
        notes.push_back({NoteKind::BadSize, "size", "size " + quoted(size) + ": no number"});

    for (const NameProperty& property : name.properties) {
        const std::string& object = property.object;
        if (!property.known) {
            notes.push_back({NoteKind::Unknown, object,
                             quoted(object) + ": " +
                                 (property.bare.empty() ? "no object of the interface"
                                                        : "neither a named constant nor an object")});
            continue;
        }
        if (property.values.empty()) {
            notes.push_back({NoteKind::Invalid, object, object + ": no value given"});
            continue;
        }
        // Makes an object that a request does not hold produce one note, not one for each value:
        // `width=75,100` is noted once. Invalid values do not clear the flag.
        bool first = true;
        for (const NameValue& value : property.values) {
            if (!value.valid) {
                notes.push_back({NoteKind::Invalid, object, object + "=" + value.text + ": no value of " + object});
                continue;
            }
            if (object == "family") {
                // These come after the leading families, so `Sans:family=Serif` still puts Sans
                // first.
                request.families.push_back(value.text);
            } else if (object == "weight") {
                // Bare constants arrive here too, because they carry their object's name: in
                // `:bold:weight=80` the 200 is held and the 80 passed over.
                holdFirst(request.weight, property, value, notes);
            } else if (object == "slant") {
                holdFirst(request.slant, property, value, notes);
            } else if (object == "spacing") {
                holdFirst(request.spacing, property, value, notes);
            } else if (object == "pixelsize") {
                holdFirst(request.pixelSize, property, value, notes);
            } else if (object == "size") {
                holdFirst(request.pointSize, property, value, notes);
            } else if (object == "dpi") {
                holdFirst(request.dpi, property, value, notes);
            } else if (object == "style") {
                if (!request.style)
                    request.style = value.text;
                else
                    notes.push_back({NoteKind::PassedOver, object,
                                     "style: only the first value, " + quoted(*request.style) + ", is held"});
            } else if (first) {
                notes.push_back({NoteKind::NotHeld, object, object + ": not held by a request"});
            }
            first = false;
        }
    }

    // Waits until here because `family=` properties may have lengthened the list.
    if (request.families.size() > 1) {
        std::string others;
        for (std::size_t i = 1; i < request.families.size(); ++i)
            others += (i > 1 ? ", " : "") + quoted(request.families[i]);
        notes.push_back({NoteKind::Families, "family",
                         "family: a request holds one, " + quoted(request.families.front()) + "; not " + others});
    }
    if (request.pointSize)
        notes.push_back({NoteKind::PointSize, "size",
                         "size " + formatNumber(*request.pointSize) +
                             ": a request holds a pixel size, not a point size"});
    if (request.dpi) notes.push_back({NoteKind::Dpi, "dpi", "dpi: not held by a request"});
    // The style only fills gaps, so `style=Bold:weight=80` holds 80 in whichever order the two are
    // written. What it does supply is also recorded in `fromStyle`: "Bold Italic" alone gives
    // weight 200 and slant 100.
    if (request.style) {
        const StyleReading reading = readStyle(*request.style);
        std::string read;
        if (reading.weight && !request.weight) {
            request.weight = request.fromStyle.weight = reading.weight;
            read = "weight " + std::to_string(*reading.weight);
        }
        if (reading.slant && !request.slant) {
            request.slant = request.fromStyle.slant = reading.slant;
            read += (read.empty() ? "slant " : " and slant ") + std::to_string(*reading.slant);
        }
        notes.push_back({NoteKind::Style, "style",
                         "style " + quoted(*request.style) + ": a request holds no style" +
                             (read.empty() ? "" : "; read as " + read)});
    }
    return request;
}

// Finds the first weight and the first slant among the words of a style text, each left empty when
// no word names one. "Semi Bold Oblique" becomes "semibold" and "oblique", giving weight 180 and
// slant 110; words such as "condensed" are passed over.
StyleReading readStyle(std::string_view style) {
    StyleReading reading;
    for (const std::string& word : styleWords(style)) {
        if (const NamedConstant* weight = findConstant(word, "weight"); weight && !reading.weight)
            reading.weight = weight->value;
        if (const NamedConstant* slant = findConstant(word, "slant"); slant && !reading.slant)
            reading.slant = slant->value;
    }
    return reading;
}

}  // namespace quelldex::porting
