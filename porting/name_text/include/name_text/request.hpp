// What a Quelldex request holds of a pattern in the text form, and notes
// on the rest, so that a caller can tell the user in its own terms, or
// refuse the text.
#pragma once

#include "name_text/grammar.hpp"
#include "name_text/style_words.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quelldex::name_text {

// What a note of requestOf is about.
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
    // The weight and slant taken from the style, where the name gave none,
    // or 0: a library request holds 0 for none, so a match reads a style's
    // words over it, and so does this.
    StyleReading fromStyle;
    // What a libquelldex request cannot hold, one note each: families after
    // the first, a point size, a style (and the weight and slant read from
    // it when the name gives none), other objects, values that are none.
    std::vector<NameNote> notes;
};

NameRequest requestOf(const ParsedName& name);

// The pixel size a point size makes, at the dots per inch given, else at
// the 75 that the wider interface assumes when a pattern names none.
inline constexpr double kDefaultDpi = 75;
inline constexpr double kPointsPerInch = 72;
double pixelsForPoints(double points, std::optional<double> dpi);

}  // namespace quelldex::name_text
