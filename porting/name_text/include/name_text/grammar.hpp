// The interface's text form of a pattern, read into its parts and written
// back:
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

#include "name_text/vocabulary.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelldex::name_text {

struct NameValue {
    std::string text;                 // as written, escapes removed
    ValueType type = ValueType::Text;
    double number = 0;                // Integer and Double values; Bool: 1 or 0
    std::array<double, 4> matrix{};   // Matrix values: xx xy yx yy
    // CharSet values: ranges of code points, first and last, written as hex
    // words "20-7e a0"; LangSet values: the tags, written "en|de-ch".
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    std::vector<std::string> tags;
    bool valid = true;                // false: the text is no value of the type
};

struct NameProperty {
    std::string object;               // for a bare constant, the constant's object
    std::vector<NameValue> values;    // empty for a bare word that names nothing
    std::string bare;                 // the word, when written without `=` (":bold")
    bool known = true;                // an object of the interface
};

struct ParsedName {
    std::vector<std::string> families;   // empty ones left out, outer spaces and tabs trimmed (not escaped ones)
    std::vector<double> sizes;           // the points after '-'
    std::vector<NameProperty> properties;  // in the text's order
    std::vector<std::string> badSizes;   // texts after '-' that are no number
};

// Reads any text: what is no element of the form is reported in the result
// (badSizes, invalid values, unknown objects), never refused. Throws only
// std::bad_alloc.
ParsedName parseName(std::string_view text);

// The text form of `name`, with every character escaped that the form
// would read otherwise or leave out (a space or tab at either end of a
// family); parseName gives back the same parts, but an empty family, which
// the form has no way to write.
std::string printName(const ParsedName& name);

// A number as the text form writes it: the shortest text that reads back
// as the same double ("12", "10.5").
std::string formatNumber(double value);

}  // namespace quelldex::name_text
