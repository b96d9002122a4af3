// Every registered font's facts: what face 0 of its file, the face the
// library serves, says of itself, read with FreeType once per file and kept
// in the facts store beside the profile (facts_store.hpp), so that a warm
// process opens no font file for them. Plain C++: the porting library makes
// the interface's values of them, and the quelldex tool records them at
// register without the porting library's wrappers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace quelldex::facts {

// 256 code points, `index` = code point >> 8: bit (c & 31) of word
// ((c & 0xFF) >> 5) stands for code point c, as the interface's character
// set pages lay them out.
struct CodePage {
    std::uint32_t index = 0;
    std::array<std::uint32_t, 8> bits{};

    friend bool operator==(const CodePage&, const CodePage&) = default;
};

// A set of code points: pages in ascending `index`, no two alike, none
// empty.
using CodePages = std::vector<CodePage>;

// The most other families, and the most other styles, a font's facts keep.
inline constexpr std::size_t kMostOtherNames = 8;

// The interface's scales, for the values below.
inline constexpr int kSlantRoman = 0, kSlantItalic = 100, kSlantOblique = 110;
inline constexpr int kSpacingProportional = 0, kSpacingDual = 90, kSpacingMono = 100, kSpacingCharCell = 110;
inline constexpr double kWeightRegular = 80, kWidthNormal = 100;

struct FontFacts {
    // The file as it was read: the facts hold while its size and
    // modification time (nanoseconds since the epoch) are these.
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;

    // FreeType opened face 0. False for a file that is no font (kept so
    // that it is not tried again while unchanged): every fact below is then
    // empty.
    bool isFont = false;

    // Names as the font gives them; empty when it gives none. `family` and
    // `style` are FreeType's family_name and style_name (the library's
    // catalogue holds the same family upper-cased); `fullName` the name
    // table's full name (Windows' US English record first) or a Type 1
    // font's FullName; `postscriptName` FreeType's; `fontFormat` FreeType's
    // format name ("TrueType", "CFF", "Type 1", "PCF", "BDF", ...).
    std::string family, style, fullName, postscriptName, fontFormat;
    // The other families and styles an sfnt font's name table gives (the
    // typographic ones, name IDs 16 and 17, and the four-face ones, 1 and 2,
    // in any language), each once and none equal to `family` or `style`, at
    // most kMostOtherNames of each: DejaVu Sans Condensed Bold, whose
    // `family` and `style` are "DejaVu Sans" and "Condensed Bold", has "DejaVu
    // Sans Condensed" and "Bold".
    std::vector<std::string> otherFamilies, otherStyles;

    // The code points of its character map (charset), and the languages
    // whose exemplar characters they cover: indices of the language table
    // (language_table.hpp), ascending.
    CodePages charset;
    std::vector<std::uint16_t> languages;

    // On the interface's scales: weight from the OS/2 table's usWeightClass
    // (weights.hpp), else from the style's words, else from FreeType's bold
    // flag, else regular; slant roman, italic or oblique, from the style's
    // words and the font's italic and oblique flags; width from usWidthClass,
    // else the style's words, else normal; spacing mono where every glyph of
    // the character map has one advance (zero advances aside), dual where
    // there are two and one is twice the other, charcell for a bitmap font
    // that says so, else proportional.
    double weight = kWeightRegular;
    int slant = kSlantRoman;
    double width = kWidthNormal;
    int spacing = kSpacingProportional;

    int index = 0;                 // the face: always 0, the face served
    bool hasFontVersion = false;   // an sfnt font's head table gave...
    std::int32_t fontVersion = 0;  // ...its fontRevision, the 16.16 number as an integer (0x10000 is 1.0)
    bool outline = false;          // the glyphs are outlines (FreeType: scalable)
    bool scalable = false;         // outlines, or colour bitmaps, which are drawn at any size
    bool color = false;            // colour glyphs (FreeType: FT_HAS_COLOR)
    bool symbol = false;           // the character map is a symbol font's (MS Symbol encoding)
    bool variable = false;         // font variations: face 0 is the variable font itself

    // The OS/2 table's classification, for choosing a generic family
    // without any configuration: sFamilyClass (class << 8 | subclass) and
    // the ten PANOSE bytes. hasOs2 false: the font has no OS/2 table, and
    // these are 0.
    bool hasOs2 = false;
    std::int16_t familyClass = 0;
    std::array<std::uint8_t, 10> panose{};
    std::uint16_t weightClass = 0, widthClass = 0;  // usWeightClass and usWidthClass as the table holds them
    std::uint16_t fsSelection = 0;                  // its style bits (italic 0, bold 5, regular 6, oblique 9), those its version defines
};

// The PANOSE family kind and serif style bytes, and the sFamilyClass class,
// as the OS/2 table documents them, for reading FontFacts::panose and
// familyClass.
inline constexpr int kPanoseFamilyKind = 0, kPanoseSerifStyle = 1, kPanoseProportion = 3;
inline constexpr int kPanoseLatinText = 2, kPanoseLatinHandWritten = 3, kPanoseLatinDecorative = 4,
                     kPanoseLatinSymbol = 5;
inline constexpr int kPanoseMonospaced = 9;  // proportion byte of a Latin text font
inline constexpr int kPanoseNormalSans = 11, kPanoseObtuseSans = 12, kPanosePerpendicularSans = 13;
inline constexpr int kClassOldstyleSerif = 1, kClassTransitionalSerif = 2, kClassModernSerif = 3,
                     kClassClarendonSerif = 4, kClassSlabSerif = 5, kClassFreeformSerif = 7, kClassSansSerif = 8,
                     kClassOrnamental = 9, kClassScript = 10, kClassSymbolic = 12;

// The facts of the font file at `path`: read from the facts store when it
// holds them fresh, else from the file itself, which is then recorded in the
// store. Kept in the process until forgetFacts(), which every pointer stays
// valid until. Null for null, a path that is not there or not a regular file
// (nothing is kept then: it may appear), and when memory runs out (nothing
// is kept: the next ask tries again). A file that is no font gives facts
// whose isFont is false. Thread-safe.
const FontFacts* factsOfFile(const char* path) noexcept;

// The facts of each of `paths`, in order, as factsOfFile() gives them (null
// where it gives null), with the store read at most once and written at most
// once for all of them: for the whole set of served fonts at once. Throws
// std::bad_alloc when memory runs out. Thread-safe.
std::vector<const FontFacts*> factsOfFiles(std::span<const char* const> paths);

// Forgets every file's facts (the porting library's FcFini): the next ask
// reads the store again, from where the profile is then.
void forgetFacts() noexcept;

// The facts of a face a program opened itself (any face index; `path`,
// `size` and `modified` are left empty, `index` is the face's). Throws
// std::bad_alloc when memory runs out, whether FreeType's or ours.
FontFacts factsOfFace(FT_FaceRec_* face);

// The code points of `face`'s character map, as FontFacts::charset. Throws
// std::bad_alloc.
CodePages charsetOfFace(FT_FaceRec_* face);

// The facts of face `index` of the file at `path`, read now with a FreeType
// instance of their own and not kept (a program's FcFreeTypeQuery: any
// file, any face), and in `faces`, when given, the number of faces the file
// holds, 0 when FreeType does not open it. Null for null, a path that is no
// regular file or cannot be opened, a face FreeType cannot open, and a
// file that changed while it was read. Throws std::bad_alloc.
std::unique_ptr<FontFacts> readFaceOfFile(const char* path, int index, int* faces);

// The glyph of `face` for `code`, found by the rule charsetOfFace reads the
// map by, so that every code point of the charset has one: 0 when there is
// none, or for a null face. The face's own choice of map is put back.
unsigned glyphOfFace(FT_FaceRec_* face, std::uint32_t code) noexcept;

}  // namespace quelldex::facts
