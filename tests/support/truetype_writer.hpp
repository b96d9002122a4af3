// Tiny TrueType font writer for test fixtures.
//
// The fonts it makes contain empty glyphs and nothing else worth rendering;
// they exist so tests can put fonts with chosen family and style names, and
// chosen characters and advances, on disk and have FreeType read them back.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelldex::testing {

// A glyph beside .notdef, which one code point of the character map names.
struct FixtureGlyph {
    char32_t codePoint;     // the glyphs in ascending order; past U+FFFF a full-repertoire map is added
    unsigned advance = 500;  // in font units (1000 to the em)
};

struct FontNames {
    std::optional<std::string> family;  // name ID 1; nullopt: no family record at all
    std::optional<std::string> style;   // name ID 2; nullopt: no style record at all
    // Name IDs 16 and 17, the typographic family and style that a family of
    // more than four faces gives beside the four-face names (DejaVu Sans
    // beside DejaVu Sans Condensed); FreeType reports these where present.
    std::optional<std::string> typographicFamily = std::nullopt, typographicStyle = std::nullopt;
};

// The glyphs beside .notdef and the map that names them.
struct FontGlyphs {
    std::vector<FixtureGlyph> glyphs;  // none: no character maps to a glyph
    bool symbolMap = false;            // the map is Microsoft's symbol encoding (3,0), not Unicode (3,1)
};

// What the OS/2 and head tables say of the font's style and class; the
// default is a plain regular, normal-width font of version 1.0.
struct FontClassification {
    bool os2 = true;             // false: no OS/2 table at all
    unsigned weightClass = 400;  // usWeightClass
    unsigned widthClass = 5;     // usWidthClass
    unsigned fsSelection = 0x40; // REGULAR
    unsigned os2Version = 4;
    int familyClass = 0;         // sFamilyClass: class << 8 | subclass
    unsigned char panose[10] = {};
    unsigned macStyle = 0;                   // head: bold 1, italic 2
    unsigned long fontRevision = 0x00010000;  // head: 16.16
};

// The classification a font of this style name carries, as font tools write
// it: "Bold" weight class 700 and the bold bits, "Italic" the italic bits,
// "Oblique" the oblique bit, "Light", "SemiBold", "Black" and the like their
// weight classes, "Condensed" and the like their width classes; a style that
// names none of these is regular.
FontClassification styleClassification(const std::string& style);

// A minimal but valid TrueType font (sfnt version 0x00010000) that FreeType 2
// opens with FT_New_Face, whose face 0 reports exactly these family_name /
// style_name, and maps the glyphs' code points. Names are UTF-8; the Macintosh records get '?' for anything
// outside ASCII. Throws std::length_error if the names do not fit in a
// 'name' table (64 KiB of string storage).
std::vector<unsigned char> makeTrueType(const FontNames& names, const FontGlyphs& glyphs = {},
                                       const FontClassification& classification = {});

// A TrueType collection ('ttcf' header, version 1.0) holding one font per
// entry, in order.
std::vector<unsigned char> makeCollection(const std::vector<FontNames>& faces);

// Writes bytes to a file (binary, truncating); throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Convenience: makeTrueType + writeFile.
void writeTrueType(const std::string& path, const FontNames& names, const FontGlyphs& glyphs = {},
                   const FontClassification& classification = {});

}  // namespace quelldex::testing
