// What a font file says of itself, for the objects the 24 leave unanswered
// on purpose: "outline", "scalable", "style", "fullname", "postscriptname"
// and "fontformat", as the pattern values read them: a view of the font's
// facts (facts/font_facts.hpp), which are read once per file and kept in the
// facts store. Face 0 of the file, the face the library serves, so that each
// answer is true for the font a pattern names, whatever its format (a
// bitmap font answers FcFalse for both "outline" and "scalable").
#pragma once

#include <optional>
#include <string>

namespace quelldex::porting {

struct FontFacts {
    bool outline = false;   // the glyphs are outlines (FreeType: scalable)
    bool scalable = false;  // outlines, or colour bitmaps, which are drawn at any size
    std::optional<std::string> style;           // FreeType's style name
    std::optional<std::string> fullName;        // the name table's full name; a Type 1 font's FullName
    std::optional<std::string> postscriptName;  // FreeType's PostScript name
    std::optional<std::string> fontFormat;      // FreeType's format name: "TrueType", "CFF", "Type 1", "PCF", ...
};

// The facts of the font file at `path`, read the first time they are asked
// for and kept until forgetFontFacts(): the texts stay valid until then, as
// the library's own texts stay valid until FcFini. Null when the path is no
// regular file FreeType can open, or memory runs out; a read that memory
// cut short is not kept, so the next ask reads the file again. A view asked
// for before needs no memory.
const FontFacts* fontFacts(const char* path) noexcept;

// Forgets every file's facts (facts::forgetFacts()) and their views (at
// FcFini).
void forgetFontFacts() noexcept;

}  // namespace quelldex::porting
