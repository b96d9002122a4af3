// The interface's text form of a pattern, read into its parts and written
// back, and what a Quelldex request holds of it:
//
//     FAMILY[,FAMILY]...[-SIZE[,SIZE]...][:OBJECT=VALUE[,VALUE]...|:CONSTANT]...
//
// "Times,Arial-12:bold:slant=italic" is two families, a point size and two
// properties. A backslash takes the next character literally ("AT\&T",
// "Foo\-Bar", "a\:b"). Named constants stand for an object and a value, bare
// (":bold") or after `=` (":weight=bold"); letter case does not matter in
// them, nor in Bool words (true/false, yes/no, on/off, 1/0).
//
// Plain C++ with no pattern in sight, so that the porting library's
// FcNameParse/FcNameUnparse and the tool's commands read one grammar.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::porting {

// The type of an object's values in the interface.
enum class ValueType { Text, Integer, Double, Bool, Matrix, CharSet, LangSet };

struct NameValue {
    std::string text;                 // as written, escapes removed
    ValueType type = ValueType::Text;
    double number = 0;                // Integer and Double values; Bool: 1 or 0
    std::array<double, 4> matrix{};   // Matrix values: xx xy yx yy
    bool valid = true;                // false: the text is no value of the type
};

struct NameProperty {
    std::string object;               // for a bare constant, the constant's object
    std::vector<NameValue> values;    // empty for a bare word that names nothing
    std::string bare;                 // the word, when written without `=` (":bold")
    bool known = true;                // an object of the interface
};

struct ParsedName {
    std::vector<std::string> families;   // empty ones left out, outer spaces trimmed
    std::vector<double> sizes;           // the points after '-'
    std::vector<NameProperty> properties;  // in the text's order
    std::vector<std::string> badSizes;   // texts after '-' that are no number
};

// Reads any text: what is no element of the form is reported in the result
// (badSizes, invalid values, unknown objects), never refused. Throws only
// std::bad_alloc.
ParsedName parseName(std::string_view text);

// The text form of `name`, with every character escaped that the form
// would read otherwise; parseName gives back the same parts.
std::string printName(const ParsedName& name);

// The weight and slant that a style text names by its words: "Bold Italic"
// 200 and 100, "SemiBold" and "Semi Bold" 180, "Book Oblique" 75 and 110.
// Words that name neither ("Condensed") are passed over.
struct StyleReading {
    std::optional<int> weight, slant;
};
StyleReading readStyle(std::string_view style);

// What a note of requestOf is about, so that a caller can tell the user in
// its own terms, or refuse the text.
enum class NoteKind {
    Unknown,     // an object, or a bare word, that the interface does not name
    Invalid,     // a value that is none of its object's type
    BadSize,     // a text after '-' that is no number ("sans-serif" is "sans" and "serif")
    PassedOver,  // a later value of an object that a request holds once
    NotHeld,     // an object of the interface that a request does not hold
    Families,    // the families after the first
    PointSize,   // a point size: the library's request holds a pixel size
    Dpi,         // the dpi, which only makes a pixel size from a point size
    Style,       // a style text, and the weight and slant read from it
};

struct NameNote {
    NoteKind kind;
    std::string object;  // the object or word it is about ("weight", "size", "zap")
    std::string text;    // in words: "weight: only the first value, 200, is held"
};

// What a request made from a name holds: the library's properties (family,
// weight, slant, spacing, pixel size), and what the porting library keeps
// beside a request (the other families, the point size, the style, the dpi).
// For each object the first valid value counts, as the interface prefers
// the first of a list.
struct NameRequest {
    std::vector<std::string> families;   // the family part, then family= values
    std::optional<int> weight, slant, spacing;
    std::optional<double> pixelSize, pointSize, dpi;
    std::optional<std::string> style;
    StyleReading fromStyle;              // the weight and slant taken from the style, where the name gave none
    // What a libquelldex request cannot hold, one note each: families after
    // the first, a point size, a style (and the weight and slant read from
    // it when the name gives none), other objects, values that are none.
    std::vector<NameNote> notes;
};

NameRequest requestOf(const ParsedName& name);

// Whether `a` and `b` are the same but for the case of ASCII letters, as
// the text form compares names.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The type of an object the interface names; nullopt for any other name.
std::optional<ValueType> objectType(std::string_view object);

// A named constant: "bold" is weight 200. Letter case is ignored; where a
// name stands for two objects ("normal": weight and width), `object`
// chooses, and without it the first listed wins.
struct NamedConstant {
    const char* name;
    const char* object;
    int value;
};
const NamedConstant* findConstant(std::string_view name, std::string_view object = {});

// The names of every named constant and every object, as the interface
// lists them: what a text may say, for a caller that suggests a name.
std::vector<std::string_view> constantNames();
std::vector<std::string_view> objectNames();

// The pixel size a point size makes, at the dots per inch given, else at
// the 75 that the wider interface assumes when a pattern names none.
inline constexpr double kDefaultDpi = 75;
inline constexpr double kPointsPerInch = 72;
double pixelsForPoints(double points, std::optional<double> dpi);

// A number as the text form writes it: the shortest text that reads back
// as the same double ("12", "10.5").
std::string formatNumber(double value);

}  // namespace quelldex::porting
