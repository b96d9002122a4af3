// The pattern text people type, in the interface's text form (the grammar
// is the one the porting library reads, porting/name_text/), as a request to the
// library: the family list, and the weight, slant, spacing and pixel size
// that the library matches on or answers with. What the library does with
// the rest of the text is said in notes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

struct Request {
    std::vector<std::string> families;  // as typed, escapes removed; the command walks the list
    std::optional<int> weight, slant, spacing;
    std::optional<double> pixelSize;
    // What the text says besides its families, in the text form (":bold"),
    // for list, whose clients' lists choose by family alone.
    std::string beyondFamilies;
    // For the user, one line each: what the library makes of the families'
    // part (a '-' that starts sizes) ...
    std::vector<std::string> familyNotes;
    // ... and of the rest: a point size, a style, a weight it tells apart
    // only as bold or not, objects it does not match on, values passed over.
    std::vector<std::string> notes;
};

// Reads `text`. Style words and style= become the weight and slant they
// name; a point size (-SIZE, size=) the pixel size it makes at the dpi
// given, else 75, unless a pixel size is given. Throws ToolError (usage)
// for a text that asks for nothing, for the first word that names no
// object or constant of the interface, or value that is none of its
// object's type, with the name most likely meant, and for a size, pixel
// size or dpi that is not a number above 0.
Request readPattern(const std::string& text);

// Writes each note on a line of its own to standard error, as
// "quelldex: note: ...", apart from the answer on standard output; a note
// given more than once is written once, first where it first stood, with
// " (N times)".
void printNotes(const std::vector<std::string>& notes);

}  // namespace quelldex::tool
