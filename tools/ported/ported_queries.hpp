// What a program built with the porting library gets for a pattern's text,
// read through that library as such a program reads it (its FcNameParse,
// both substitutions and FcFontMatch; its FcFontList), and handed to the
// commands as plain values: no pattern of the porting library leaves this
// room, so the commands' own calls of the library never meet one.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quelldex::tool {

// The porting library started as a ported program's first call starts it,
// for the life of this object, on the profile the tool was pointed at.
class PortedSession {
public:
    PortedSession();  // FcInit through the porting library
    ~PortedSession();
    PortedSession(const PortedSession&) = delete;
    PortedSession& operator=(const PortedSession&) = delete;
    // False when the library could not start (FreeType, or memory); every
    // query then finds nothing.
    bool started() const noexcept { return started_; }

private:
    bool started_;
};

// Where a value of a match's answer comes from: the chosen font's own facts,
// the request as given, what FcDefaultSubstitute gave the request (a size,
// the regular weight), or the library's rendering advice, which neither
// gives.
enum class ValueSource { Font, Request, Defaults, Library };

// One object of an answer: its value as a program reads it, as JSON (a
// text, number or bool; several values as an array; a matrix as its four
// numbers, xx xy yx yy), but "charset", which is the number of code points
// of the set, and "lang", the array of the tags of its languages, sorted.
struct AnswerProperty {
    std::string object;
    nlohmann::ordered_json value;
    ValueSource source;
};

struct PortedMatch {
    bool found = false;
    // Every object the answer holds, the font's first, then the request's,
    // its defaults' and the library's, each group in the interface's order
    // of objects.
    std::vector<AnswerProperty> properties;
    // The font's own file, family and style (first values); empty when it
    // has none.
    std::string file, family, style;
};

// FcNameParse of `text`, FcConfigSubstitute, FcDefaultSubstitute and
// FcFontMatch, as a ported program asks. Not found when no font is served.
// Throws ToolError when memory runs out.
PortedMatch portedMatch(const std::string& text);

// A listed font's file, family and style, as the font names them.
struct PortedFont {
    std::string file, family, style;
};

// FcFontList of FcNameParse(`text`) (an empty text lists every font) with
// the objects family, style and file: the fonts that answer every property
// the text names, in the order the library serves them. Throws ToolError
// when memory runs out.
std::vector<PortedFont> portedList(const std::string& text);

// Whether the served font of `file` has the family `family`, as a ported
// program's list compares families. Throws ToolError when memory runs out.
bool portedFontIsOf(const std::string& file, const std::string& family);

// Whether a served font has the family `family`, compared so. Throws
// ToolError when memory runs out.
bool portedFamilyServed(const std::string& family);

// The family of every served font, each once, in the order served. Throws
// ToolError when memory runs out.
std::vector<std::string> portedFamilies();

}  // namespace quelldex::tool
