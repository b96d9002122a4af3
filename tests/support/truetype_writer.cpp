#include "truetype_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quelldex::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Big-endian appenders; every sfnt field is big-endian.
void u8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<unsigned char>(v)); }
void u16(Bytes& b, std::uint32_t v) { u8(b, v >> 8); u8(b, v); }
void u32(Bytes& b, std::uint32_t v) { u16(b, v >> 16); u16(b, v); }
void i16(Bytes& b, int v) { u16(b, static_cast<std::uint16_t>(v)); }
void tag(Bytes& b, const char (&t)[5]) { for (int i = 0; i < 4; ++i) u8(b, static_cast<unsigned char>(t[i])); }
void pad4(Bytes& b) { while (b.size() % 4 != 0) b.push_back(0); }

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Sum of the data as big-endian uint32s, zero-padded to a multiple of four.
std::uint32_t checksum(const Bytes& b) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < b.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < b.size() ? b[i + j] : 0u);
        sum += word;
    }
    return sum;
}

// UTF-8 to UTF-16 code units; malformed input becomes U+FFFD.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        std::size_t n = 1;
        for (; extra > 0 && n <= static_cast<std::size_t>(extra); ++n) {
            if (i + n >= s.size() || (static_cast<unsigned char>(s[i + n]) & 0xC0) != 0x80) break;
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + n]) & 0x3F);
        }
        if (extra < 0 || n != static_cast<std::size_t>(extra) + 1 || cp > 0x10FFFF) cp = 0xFFFD;
        i += n;
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// 'head': global header; FreeType refuses a TrueType font without it. It also
// carries indexToLocFormat (short 'loca') and the whole-font checksum.
constexpr std::size_t kCheckSumAdjustmentOffset = 8;
Bytes head(const FontClassification& style) {
    // 2020-01-01T00:00:00Z in seconds since 1904-01-01, so output never varies.
    constexpr std::uint32_t kTimestamp = 3660681600u;
    Bytes b;
    u32(b, 0x00010000);                // version 1.0
    u32(b, static_cast<std::uint32_t>(style.fontRevision));  // fontRevision
    u32(b, 0);                         // checkSumAdjustment, patched once the font is laid out
    u32(b, 0x5F0F3CF5);                // magicNumber
    u16(b, 0x000B);                    // flags: baseline y=0, lsb x=0, integer ppem
    u16(b, 1000);                      // unitsPerEm
    u32(b, 0); u32(b, kTimestamp);     // created
    u32(b, 0); u32(b, kTimestamp);     // modified
    i16(b, 0); i16(b, 0); i16(b, 0); i16(b, 0);  // xMin yMin xMax yMax
    u16(b, style.macStyle);            // macStyle
    u16(b, 8);                         // lowestRecPPEM
    i16(b, 2);                         // fontDirectionHint
    i16(b, 0);                         // indexToLocFormat: short offsets
    i16(b, 0);                         // glyphDataFormat
    return b;
}

// 'hhea': horizontal layout header; FreeType needs it to read 'hmtx'.
Bytes hhea(const FontGlyphs& font) {
    Bytes b;
    u32(b, 0x00010000);
    i16(b, 800); i16(b, -200); i16(b, 0);  // ascender descender lineGap
    u16(b, 500);                           // advanceWidthMax
    i16(b, 0); i16(b, 0); i16(b, 0);       // minLSB minRSB xMaxExtent
    i16(b, 1); i16(b, 0); i16(b, 0);       // caretSlopeRise caretSlopeRun caretOffset
    for (int i = 0; i < 4; ++i) i16(b, 0); // reserved
    i16(b, 0);                             // metricDataFormat
    u16(b, 1 + font.glyphs.size());        // numberOfHMetrics: every glyph
    return b;
}

// 'maxp': glyph count plus the limits a TrueType font must declare (version 1.0).
Bytes maxp(const FontGlyphs& font) {
    Bytes b;
    u32(b, 0x00010000);
    u16(b, 1 + font.glyphs.size());         // numGlyphs
    for (int i = 0; i < 4; ++i) u16(b, 0);  // points/contours, simple and composite
    u16(b, 2);                              // maxZones
    for (int i = 0; i < 8; ++i) u16(b, 0);  // twilight points .. component depth
    return b;
}

// 'OS/2': metrics and classification (weight, width, class, PANOSE, code
// pages) that font catalogues read; a version 4 table, with the fields of
// versions 0 and 1 only for those versions.
Bytes os2(const FontClassification& style) {
    Bytes b;
    u16(b, style.os2Version);                // version
    i16(b, 500);                             // xAvgCharWidth
    u16(b, style.weightClass); u16(b, style.widthClass);  // usWeightClass usWidthClass
    u16(b, 0);                               // fsType: installable
    for (int i = 0; i < 8; ++i) i16(b, 0);   // sub/superscript sizes and offsets
    i16(b, 50); i16(b, 250);                 // yStrikeoutSize yStrikeoutPosition
    i16(b, style.familyClass);               // sFamilyClass
    for (unsigned char byte : style.panose) u8(b, byte);  // panose
    u32(b, 1); u32(b, 0); u32(b, 0); u32(b, 0);  // ulUnicodeRange: Basic Latin
    tag(b, "QDX ");                          // achVendID
    u16(b, style.fsSelection);               // fsSelection
    u16(b, 0xFFFF); u16(b, 0xFFFF);          // usFirstCharIndex usLastCharIndex
    i16(b, 800); i16(b, -200); i16(b, 0);    // sTypoAscender sTypoDescender sTypoLineGap
    u16(b, 800); u16(b, 200);                // usWinAscent usWinDescent
    if (style.os2Version == 0) return b;
    u32(b, 1); u32(b, 0);                    // ulCodePageRange: Latin 1
    if (style.os2Version == 1) return b;
    i16(b, 500); i16(b, 700);                // sxHeight sCapHeight
    u16(b, 0); u16(b, 32); u16(b, 1);        // usDefaultChar usBreakChar usMaxContext
    return b;
}

// 'hmtx': advance width and left side bearing of .notdef, then of each glyph.
Bytes hmtx(const FontGlyphs& font) {
    Bytes b;
    u16(b, 500);
    i16(b, 0);
    for (const FixtureGlyph& glyph : font.glyphs) {
        u16(b, glyph.advance);
        i16(b, 0);
    }
    return b;
}

// 'cmap': character map; a Windows format 4 subtable, Unicode BMP or
// symbol, with a segment for each glyph's code point up to U+FFFF and the
// mandatory 0xFFFF end segment; and where a code point lies past U+FFFF, a
// Windows full-repertoire (3,10) format 12 subtable of every glyph.
Bytes cmap(const FontGlyphs& font) {
    std::vector<std::size_t> bmp;  // glyph indices into font.glyphs
    bool beyond = false;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        if (font.glyphs[i].codePoint <= 0xFFFF) bmp.push_back(i);
        else beyond = true;
    }
    const std::size_t segments = bmp.size() + 1;
    std::uint32_t entrySelector = 0;
    while ((2u << entrySelector) <= segments) ++entrySelector;
    const std::uint32_t searchRange = 2u << entrySelector;
    const std::uint32_t tables = beyond ? 2 : 1;
    const std::uint32_t format4Length = 16 + 8 * segments;
    Bytes b;
    u16(b, 0); u16(b, tables);                                       // version, numTables
    u16(b, 3); u16(b, font.symbolMap ? 0 : 1); u32(b, 4 + 8 * tables);  // platform, encoding, subtable offset
    if (beyond) { u16(b, 3); u16(b, 10); u32(b, 4 + 8 * tables + format4Length); }
    u16(b, 4); u16(b, format4Length); u16(b, 0);                     // format, length, language
    u16(b, 2 * segments); u16(b, searchRange); u16(b, entrySelector); u16(b, 2 * segments - searchRange);
    for (std::size_t i : bmp) u16(b, font.glyphs[i].codePoint);     // endCode[]
    u16(b, 0xFFFF); u16(b, 0);                                         // reservedPad
    for (std::size_t i : bmp) u16(b, font.glyphs[i].codePoint);     // startCode[]
    u16(b, 0xFFFF);
    for (std::size_t i : bmp)                                          // idDelta[]: to glyph i + 1
        u16(b, static_cast<std::uint16_t>(i + 1 - font.glyphs[i].codePoint));
    i16(b, 1);
    for (std::size_t i = 0; i < segments; ++i) u16(b, 0);             // idRangeOffset[]
    if (beyond) {
        u16(b, 12); u16(b, 0); u32(b, 16 + 12 * font.glyphs.size()); u32(b, 0);  // format, reserved, length, language
        u32(b, font.glyphs.size());                                   // numGroups: one a glyph
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            u32(b, font.glyphs[i].codePoint); u32(b, font.glyphs[i].codePoint); u32(b, i + 1);
        }
    }
    return b;
}

// 'loca': glyph offsets into 'glyf'; every entry 0, i.e. every glyph is empty.
Bytes loca(const FontGlyphs& font) { return Bytes(2 * (font.glyphs.size() + 2), 0); }

// 'glyf': glyph outlines. Every glyph is empty, but the table keeps one byte
// as tools commonly reject a zero-length 'glyf'.
Bytes glyf() { return Bytes(1, 0); }

// 'name': the strings the tests care about. Each present name is written
// twice, as a Macintosh Roman record and a Windows Unicode (US English) one.
Bytes name(const FontNames& names) {
    std::vector<std::pair<int, std::string>> strings;  // (name ID, UTF-8), ascending IDs
    if (names.family) strings.emplace_back(1, *names.family);
    if (names.style) strings.emplace_back(2, *names.style);

    // Full name: the present names joined by a space.
    std::string full = names.family.value_or("");
    if (names.style && !names.style->empty()) full += (full.empty() ? "" : " ") + *names.style;
    if (!full.empty()) strings.emplace_back(4, full);

    // PostScript name: the two names joined by '-', keeping only the
    // characters PostScript allows, at most 63 of them.
    std::string ps;
    for (const auto* part : {&names.family, &names.style}) {
        if (!part->has_value()) continue;
        std::string clean;
        for (char c : **part)
            if (c > 32 && c < 127 && std::string_view("[](){}<>/%").find(c) == std::string_view::npos) clean += c;
        if (!clean.empty()) ps += (ps.empty() ? "" : "-") + clean;
    }
    if (!ps.empty()) strings.emplace_back(6, ps.substr(0, 63));
    if (names.typographicFamily) strings.emplace_back(16, *names.typographicFamily);
    if (names.typographicStyle) strings.emplace_back(17, *names.typographicStyle);

    Bytes records, storage;
    auto record = [&](int platform, int encoding, int language, int id, const Bytes& text) {
        if (storage.size() + text.size() > 0xFFFF) throw std::length_error("font names too long for a 'name' table");
        u16(records, platform); u16(records, encoding); u16(records, language); u16(records, id);
        u16(records, text.size()); u16(records, storage.size());
        storage.insert(storage.end(), text.begin(), text.end());
    };
    // Records sorted by platform, encoding, language, then name ID.
    for (const auto& [id, s] : strings) {
        Bytes text;
        for (char16_t c : utf16(s))
            if (c < 0xDC00 || c > 0xDFFF) u8(text, c < 0x80 ? c : '?');  // one '?' per non-ASCII character
        record(1, 0, 0, id, text);
    }
    for (const auto& [id, s] : strings) {
        Bytes text;
        for (char16_t c : utf16(s)) u16(text, c);
        record(3, 1, 0x409, id, text);
    }

    Bytes b;
    const std::size_t count = strings.size() * 2;
    u16(b, 0); u16(b, count); u16(b, 6 + 12 * count);  // format, count, stringOffset
    b.insert(b.end(), records.begin(), records.end());
    b.insert(b.end(), storage.begin(), storage.end());
    return b;
}

// 'post': PostScript data; version 3.0 carries no glyph names.
Bytes post() {
    Bytes b;
    u32(b, 0x00030000);
    u32(b, 0);                         // italicAngle
    i16(b, -100); i16(b, 50);          // underlinePosition underlineThickness
    u32(b, 0);                         // isFixedPitch
    for (int i = 0; i < 4; ++i) u32(b, 0);  // Type 42 / Type 1 memory hints
    return b;
}

struct Table {
    std::string tag;
    Bytes data;
    std::uint32_t checksum;  // for 'head', computed with checkSumAdjustment = 0
};

// Appends an offset table, the table directory and the tables themselves.
// Offsets are from the start of `out`, which is what both a standalone font
// (appended to an empty buffer) and a collection member need.
void appendFont(Bytes& out, const std::vector<Table>& tables) {
    const auto n = static_cast<std::uint32_t>(tables.size());
    std::uint32_t entrySelector = 0;
    while ((2u << entrySelector) <= n) ++entrySelector;
    const std::uint32_t searchRange = 16u << entrySelector;

    u32(out, 0x00010000);  // sfnt version: TrueType outlines
    u16(out, n); u16(out, searchRange); u16(out, entrySelector); u16(out, n * 16 - searchRange);
    std::size_t offset = out.size() + 16 * n;
    for (const auto& t : tables) {
        out.insert(out.end(), t.tag.begin(), t.tag.end());
        u32(out, t.checksum); u32(out, offset); u32(out, t.data.size());
        offset += (t.data.size() + 3) & ~std::size_t{3};
    }
    for (const auto& t : tables) {
        out.insert(out.end(), t.data.begin(), t.data.end());
        pad4(out);
    }
}

std::vector<Table> fontTables(const FontNames& names, const FontGlyphs& glyphs = {},
                              const FontClassification& style = {}) {
    std::vector<Table> tables;
    for (auto& [t, data] : std::vector<std::pair<std::string, Bytes>>{
             {"head", head(style)}, {"hhea", hhea(glyphs)}, {"maxp", maxp(glyphs)}, {"OS/2", os2(style)},
             {"hmtx", hmtx(glyphs)}, {"cmap", cmap(glyphs)}, {"loca", loca(glyphs)}, {"glyf", glyf()},
             {"name", name(names)}, {"post", post()}})
        if (t != "OS/2" || style.os2) tables.push_back({t, data, checksum(data)});
    // The directory must be sorted by tag, compared as bytes ('OS/2' comes first).
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });

    // checkSumAdjustment makes the standalone font sum to 0xB1B0AFBA. Collection
    // members keep the standalone value, which is what font tools do as well.
    Bytes standalone;
    appendFont(standalone, tables);
    auto head = std::find_if(tables.begin(), tables.end(), [](const Table& t) { return t.tag == "head"; });
    put32(head->data, kCheckSumAdjustmentOffset, 0xB1B0AFBAu - checksum(standalone));
    return tables;
}

}  // namespace

FontClassification styleClassification(const std::string& style) {
    // The style's words, in small letters, with "semi", "demi", "extra" and
    // "ultra" joined to the word after them ("Semi Bold" is "semibold").
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= style.size(); ++i) {
        const char c = i < style.size() ? style[i] : ' ';
        const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        if ((!upper && !lower) || (upper && i > 0 && style[i - 1] >= 'a' && style[i - 1] <= 'z')) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        }
        if (upper || lower) word += static_cast<char>(upper ? c - 'A' + 'a' : c);
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "semi" || words[i] == "demi" || words[i] == "extra" || words[i] == "ultra") {
            words[i] += words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    static const std::pair<const char*, unsigned> weights[] = {
        {"thin", 100},      {"extralight", 200}, {"ultralight", 200}, {"light", 300},     {"semilight", 350},
        {"demilight", 350}, {"book", 380},       {"regular", 400},    {"medium", 500},    {"semibold", 600},
        {"demibold", 600},  {"bold", 700},       {"extrabold", 800},  {"ultrabold", 800}, {"black", 900},
        {"heavy", 900},
    };
    static const std::pair<const char*, unsigned> widths[] = {
        {"ultracondensed", 1}, {"extracondensed", 2}, {"condensed", 3},     {"semicondensed", 4},
        {"semiexpanded", 6},   {"expanded", 7},       {"extraexpanded", 8}, {"ultraexpanded", 9},
    };
    FontClassification classification;
    bool italic = false, oblique = false;
    for (const std::string& w : words) {
        for (const auto& [name, value] : weights)
            if (w == name) classification.weightClass = value;
        for (const auto& [name, value] : widths)
            if (w == name) classification.widthClass = value;
        italic = italic || w == "italic";
        oblique = oblique || w == "oblique";
    }
    const bool bold = classification.weightClass >= 700;
    classification.fsSelection = (italic || oblique ? 0x01u : 0u) | (bold ? 0x20u : 0u) | (oblique ? 0x200u : 0u);
    if (classification.fsSelection == 0) classification.fsSelection = 0x40;  // REGULAR
    classification.macStyle = (bold ? 1u : 0u) | (italic || oblique ? 2u : 0u);
    return classification;
}

std::vector<unsigned char> makeTrueType(const FontNames& names, const FontGlyphs& glyphs,
                                       const FontClassification& classification) {
    Bytes out;
    appendFont(out, fontTables(names, glyphs, classification));
    return out;
}

std::vector<unsigned char> makeCollection(const std::vector<FontNames>& faces) {
    Bytes out;
    tag(out, "ttcf");
    u32(out, 0x00010000);  // version 1.0: no DSIG fields
    u32(out, faces.size());
    const std::size_t firstOffset = out.size();
    out.resize(out.size() + 4 * faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        put32(out, firstOffset + 4 * i, static_cast<std::uint32_t>(out.size()));
        appendFont(out, fontTables(faces[i]));
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot open " + path + " for writing");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

void writeTrueType(const std::string& path, const FontNames& names, const FontGlyphs& glyphs,
                   const FontClassification& classification) {
    writeFile(path, makeTrueType(names, glyphs, classification));
}

}  // namespace quelldex::testing
