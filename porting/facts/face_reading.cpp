// Reading a face's facts with FreeType: its names, character map, weight,
// slant, width, spacing and classification.
#include "face_reading.hpp"

#include "facts/language_table.hpp"
#include "facts/weights.hpp"
#include "font_file/freetype_reading.hpp"
#include "font_file/linked_freetype.hpp"
#include "font_file/read_at.hpp"
#include "name_text/style_words.hpp"

#include FT_BDF_H
#include FT_FONT_FORMATS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <utility>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>

namespace quelldex::facts {

namespace {

constexpr FT_ULong kLastCodePoint = 0x10FFFF;

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string fromUtf16BigEndian(const FT_Byte* text, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        std::uint32_t unit = static_cast<std::uint32_t>(text[i] << 8 | text[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const std::uint32_t low = static_cast<std::uint32_t>(text[i + 2] << 8 | text[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

// A name record's text in UTF-8, and how much it is preferred: Windows' US
// English record 4, any other Windows Unicode record 3, a Unicode platform
// one 2, a Macintosh Roman one that is plain ASCII 1; 0 for any other (or
// an empty one), which is not read.
int decodedName(const FT_SfntName& name, std::string& text) {
    int rank = 0;
    text.clear();
    if (name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4)) {
        rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 4 : 3;
        text = fromUtf16BigEndian(name.string, name.string_len);
    } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
        rank = 2;
        text = fromUtf16BigEndian(name.string, name.string_len);
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
        text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        rank = 1;
        for (unsigned char c : text)
            if (c >= 0x80 || c == 0) rank = 0;
    }
    return text.empty() ? 0 : rank;
}

// The name table's full name (name ID 4), its most preferred record (as
// decodedName() ranks them). Empty when there is none.
std::string sfntFullName(FT_Face face) {
    std::string best, text;
    int bestRank = 0;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FULL_NAME) continue;
        if (const int rank = decodedName(name, text); rank > bestRank) {
            bestRank = rank;
            best = text;
        }
    }
    return best;
}

// The names the name table gives under `ids` (the typographic family, then
// the four-face one, say) beside `primary`, the one FreeType reports: each
// text once, in the order of `ids`, the most preferred records of an ID
// first (decodedName()), then the table's order; at most kMostOtherNames.
// A family of more than four faces names each face by both (DejaVu Sans
// Condensed Bold is "DejaVu Sans" "Condensed Bold" and "DejaVu Sans
// Condensed" "Bold"), and programs ask by either.
std::vector<std::string> sfntOtherNames(FT_Face face, std::initializer_list<FT_UShort> ids,
                                        const std::string& primary) {
    std::vector<std::string> names;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (const FT_UShort id : ids) {
        std::vector<std::pair<int, std::string>> found;  // (-rank, text), in the table's order
        std::string text;
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) continue;
            if (const int rank = decodedName(name, text)) found.emplace_back(-rank, text);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [rank, name] : found) {
            if (names.size() == kMostOtherNames) return names;
            if (name != primary && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    return names;
}

std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

// The character map a face's code points are read from, and how:
//   - a Unicode map: its code points;
//   - else a symbol font's map (Microsoft's symbol encoding): its codes, and
//     for those from U+F000 to U+F0FF (where such fonts put their glyphs) the
//     code point 0xF000 below too, the Latin-1 text such fonts were made for;
//   - else the face's first map, its codes below U+0100 taken as code
//     points: the legacy encodings agree with Latin-1 there, near enough for
//     a bitmap font's ASCII.
// Of several Unicode maps, the one FreeType chose (it prefers the full
// repertoire's to the BMP's), else one for the full repertoire (Windows'
// UCS-4, Unicode's full ones), else the first. The porting library's
// FcFreeTypeCharIndex finds glyphs by the same rule.
enum class MapKind { Unicode, Symbol, Legacy };
constexpr std::uint32_t kSymbolBase = 0xF000, kLegacyEnd = 0x100;

struct ChosenMap {
    FT_CharMap map = nullptr;
    MapKind kind = MapKind::Legacy;
};

ChosenMap chooseMap(FT_Face face) {
    FT_CharMap unicodeMap = nullptr, fullMap = nullptr, symbolMap = nullptr;
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->encoding == FT_ENCODING_UNICODE) {
            if (!unicodeMap) unicodeMap = map;
            const bool full = (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_UCS_4) ||
                              (map->platform_id == TT_PLATFORM_APPLE_UNICODE &&
                               (map->encoding_id == TT_APPLE_ID_UNICODE_32 || map->encoding_id == 6));
            if (full && !fullMap) fullMap = map;
        }
        if (map->encoding == FT_ENCODING_MS_SYMBOL && !symbolMap) symbolMap = map;
    }
    if (face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE) return {face->charmap, MapKind::Unicode};
    if (fullMap || unicodeMap) return {fullMap ? fullMap : unicodeMap, MapKind::Unicode};
    if (symbolMap) return {symbolMap, MapKind::Symbol};
    return {face->num_charmaps > 0 ? face->charmaps[0] : nullptr, MapKind::Legacy};
}

bool hasSymbolMap(FT_Face face) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return true;
    return false;
}

// Calls visit(code point, glyph) for each code point of the chosen map,
// ascending, with the face's own choice of map put back after. The glyph is
// a glyph of the face (a map that names glyphs beyond the face's count is
// read without them).
template <typename Visit> void walkCharMap(FT_Face face, Visit&& visit) {
    const ChosenMap chosen = chooseMap(face);
    if (!chosen.map) return;
    FT_CharMap before = face->charmap;
    if (chosen.map != before && FT_Set_Charmap(face, chosen.map) != 0) return;
    struct PutBack {
        FT_Face face;
        FT_CharMap map;
        ~PutBack() {
            if (map && face->charmap != map) FT_Set_Charmap(face, map);
        }
    } putBack{face, before};
    auto give = [&](std::uint32_t code, FT_UInt glyph) {
        if (static_cast<FT_Long>(glyph) < face->num_glyphs) visit(code, glyph);
    };
    // A symbol font's codes and the Latin-1 ones they stand for, put in
    // order before they are given (such a font has a few hundred at most).
    std::vector<std::pair<std::uint32_t, FT_UInt>> symbolCodes;
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    FT_ULong previous = 0;
    bool first = true;
    while (glyph != 0) {
        // A damaged map may not ascend; what does not is left out rather
        // than walked again.
        if ((!first && code <= previous) || code > kLastCodePoint) break;
        if (chosen.kind == MapKind::Legacy && code >= kLegacyEnd) break;
        if (chosen.kind == MapKind::Symbol) {
            symbolCodes.emplace_back(static_cast<std::uint32_t>(code), glyph);
            if (code >= kSymbolBase && code < kSymbolBase + kLegacyEnd)
                symbolCodes.emplace_back(static_cast<std::uint32_t>(code - kSymbolBase), glyph);
        } else {
            give(static_cast<std::uint32_t>(code), glyph);
        }
        previous = code;
        first = false;
        code = FT_Get_Next_Char(face, code, &glyph);
    }
    // A code the map has itself comes before the same code read from U+F0xx.
    std::stable_sort(symbolCodes.begin(), symbolCodes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < symbolCodes.size(); ++i)
        if (i == 0 || symbolCodes[i].first != symbolCodes[i - 1].first) give(symbolCodes[i].first, symbolCodes[i].second);
}

void addCodePoint(CodePages& pages, std::uint32_t code) {
    const std::uint32_t index = code >> 8;
    if (pages.empty() || pages.back().index != index) pages.push_back(CodePage{index, {}});
    pages.back().bits[(code & 0xFF) >> 5] |= std::uint32_t{1} << (code & 31);
}

// The advances of a font's mapped glyphs, and what they make of its
// spacing. A monospaced font's glyphs share one advance, the cell; it may
// also draw some characters across two or three cells (wide symbols, East
// Asian full-width forms), and a few glyphs of a large font may stray. So:
// the cell is the advance most of the printable ASCII glyphs have, else the
// most common one, halved when some glyphs take half of it; advances within 1/33 of each other count as one (a
// rounding of the font's design); zero advances (combining marks) are left
// out. Mono when at least 99% of the glyphs take one, two or three cells;
// dual when, besides, at least a quarter take two (a font of half- and
// full-width characters); else proportional.
class Advances {
public:
    void add(std::uint32_t code, std::uint32_t advance) {
        if (advance == 0) return;
        ++counts_[advance];
        ++total_;
        if (code >= 0x21 && code <= 0x7E) ++ascii_[advance];
    }
    int spacing() const {
        if (total_ == 0) return kSpacingProportional;
        std::uint32_t cell = mostCommon(ascii_.empty() ? counts_ : ascii_);
        if (ascii_.empty() && near(cell / 2)) cell /= 2;
        const std::uint64_t one = near(cell), two = near(2 * cell), three = near(3 * cell);
        if ((one + two + three) * 100 < total_ * 99ull) return kSpacingProportional;
        return two * 4 >= total_ ? kSpacingDual : kSpacingMono;
    }

private:
    using Counts = std::map<std::uint32_t, std::uint32_t>;
    static std::uint32_t mostCommon(const Counts& counts) {
        std::uint32_t best = 0, most = 0;
        for (const auto& [advance, count] : counts)
            if (count > most) best = advance, most = count;
        return best;
    }
    // The glyphs whose advance is within 1/33 of `advance`.
    std::uint64_t near(std::uint64_t advance) const {
        std::uint64_t count = 0;
        for (auto at = counts_.lower_bound(static_cast<std::uint32_t>(advance - advance / 33));
             at != counts_.end() && at->first <= advance + advance / 33; ++at)
            count += at->second;
        return count;
    }
    Counts counts_, ascii_;
    std::uint64_t total_ = 0;
};

// The horizontal metrics of an sfnt font, read from its hmtx table in one
// piece (FreeType's own reading goes through a glyph load per glyph).
class HorizontalMetrics {
public:
    // Empty for a face that is not an outline sfnt font or has no usable
    // table.
    explicit HorizontalMetrics(FT_Face face) {
        if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face)) return;
        const auto* header = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        FT_ULong length = 0;
        if (!header || header->number_Of_HMetrics == 0 ||
            FT_Load_Sfnt_Table(face, TTAG_hmtx, 0, nullptr, &length) != 0)
            return;
        const FT_ULong needed = 4ul * header->number_Of_HMetrics;
        if (length < needed) return;
        table_.resize(needed);
        FT_ULong read = needed;
        if (FT_Load_Sfnt_Table(face, TTAG_hmtx, 0, table_.data(), &read) != 0 || read != needed) {
            table_.clear();
            return;
        }
        count_ = header->number_Of_HMetrics;
    }
    bool present() const { return count_ != 0; }
    // One advance for every glyph: the table holds a single metric.
    bool single() const { return count_ == 1; }
    std::uint32_t advance(FT_UInt glyph) const {
        const std::size_t at = 4 * (glyph < count_ ? glyph : count_ - 1);
        return static_cast<std::uint32_t>(table_[at] << 8 | table_[at + 1]);
    }

private:
    std::vector<unsigned char> table_;
    std::size_t count_ = 0;
};

int bitmapSpacing(FT_Face face) {
    BDF_PropertyRec property;
    if (FT_Get_BDF_Property(face, "SPACING", &property) == 0 && property.type == BDF_PROPERTY_TYPE_ATOM &&
        property.u.atom) {
        const char kind = property.u.atom[0];
        if (kind == 'C' || kind == 'c') return kSpacingCharCell;
        if (kind == 'M' || kind == 'm') return kSpacingMono;
        if (kind == 'P' || kind == 'p') return kSpacingProportional;
    }
    return FT_IS_FIXED_WIDTH(face) ? kSpacingMono : kSpacingProportional;
}

void readClassification(FT_Face face, FontFacts& facts) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF) return;
    facts.hasOs2 = true;
    facts.familyClass = os2->sFamilyClass;
    std::memcpy(facts.panose.data(), os2->panose, facts.panose.size());
    facts.weightClass = os2->usWeightClass;
    facts.widthClass = os2->usWidthClass;
    // Bits 7 to 9 (typographic metrics, WWS, oblique) mean something from
    // the table's version 4 on.
    facts.fsSelection = os2->version >= 4 ? os2->fsSelection : os2->fsSelection & 0x7F;
}

void readStyle(FT_Face face, FontFacts& facts) {
    const name_text::StyleReading words = name_text::readStyle(facts.style);
    constexpr std::uint16_t kOblique = 1 << 9;
    if (const std::optional<double> weight = facts.hasOs2 ? weightOfWeightClass(facts.weightClass) : std::nullopt)
        facts.weight = *weight;
    else if (words.weight)
        facts.weight = *words.weight;
    else
        facts.weight = face->style_flags & FT_STYLE_FLAG_BOLD ? 200 : kWeightRegular;
    if (words.slant)
        facts.slant = *words.slant;
    else if (facts.hasOs2 && facts.fsSelection & kOblique)
        facts.slant = kSlantOblique;
    else
        facts.slant = face->style_flags & FT_STYLE_FLAG_ITALIC ? kSlantItalic : kSlantRoman;
    if (const std::optional<double> width = facts.hasOs2 ? widthOfWidthClass(facts.widthClass) : std::nullopt)
        facts.width = *width;
    else
        facts.width = words.width.value_or(kWidthNormal);
}

// The charset and the spacing, in one walk of the character map.
void readCharacters(FT_Face face, FontFacts& facts) {
    const HorizontalMetrics metrics(face);
    const bool measure = metrics.present() && !metrics.single();
    Advances advances;
    walkCharMap(face, [&](std::uint32_t code, FT_UInt glyph) {
        addCodePoint(facts.charset, code);
        if (measure) advances.add(code, metrics.advance(glyph));
    });
    if (measure)
        facts.spacing = advances.spacing();
    else if (metrics.single())
        facts.spacing = facts.charset.empty() ? kSpacingProportional : kSpacingMono;
    else if (!FT_IS_SCALABLE(face))
        facts.spacing = bitmapSpacing(face);
    else
        facts.spacing = FT_IS_FIXED_WIDTH(face) ? kSpacingMono : kSpacingProportional;
}

// Every fact of `face` but the file's; throws std::bad_alloc.
FontFacts readFace(FT_Face face) {
    FontFacts facts;
    facts.isFont = true;
    facts.index = static_cast<int>(face->face_index & 0xFFFF);
    facts.family = textOf(face->family_name);
    facts.style = textOf(face->style_name);
    facts.postscriptName = textOf(FT_Get_Postscript_Name(face));
    facts.fontFormat = textOf(FT_Get_Font_Format(face));
    if (FT_IS_SFNT(face)) {
        facts.fullName = sfntFullName(face);
        facts.otherFamilies =
            sfntOtherNames(face, {TT_NAME_ID_TYPOGRAPHIC_FAMILY, TT_NAME_ID_FONT_FAMILY}, facts.family);
        facts.otherStyles =
            sfntOtherNames(face, {TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY, TT_NAME_ID_FONT_SUBFAMILY}, facts.style);
    } else {
        PS_FontInfoRec info;
        if (FT_Get_PS_Font_Info(face, &info) == 0) facts.fullName = textOf(info.full_name);
    }
    facts.outline = FT_IS_SCALABLE(face);
    facts.color = FT_HAS_COLOR(face);
    facts.scalable = facts.outline || facts.color;
    facts.variable = FT_HAS_MULTIPLE_MASTERS(face);
    facts.symbol = hasSymbolMap(face);
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
        facts.hasFontVersion = true;
        facts.fontVersion = static_cast<std::int32_t>(head->Font_Revision);
    }
    readClassification(face, facts);
    readStyle(face, facts);
    readCharacters(face, facts);
    facts.languages = languagesCovered(facts.charset);
    return facts;
}

// The status that tells a file's version: its size and modification time.
struct Version {
    std::uint64_t size;
    std::int64_t modified;
    bool operator==(const Version&) const = default;
};

Version versionOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

}  // namespace

FontFacts factsOfFace(FT_FaceRec_* face) {
    if (!face) return FontFacts{};
    const unsigned long before = font_file::allocationFailures();
    FontFacts facts = readFace(face);
    if (font_file::allocationFailures() != before) throw std::bad_alloc();
    return facts;
}

CodePages charsetOfFace(FT_FaceRec_* face) {
    CodePages pages;
    if (!face) return pages;
    const unsigned long before = font_file::allocationFailures();
    walkCharMap(face, [&](std::uint32_t code, FT_UInt) { addCodePoint(pages, code); });
    if (font_file::allocationFailures() != before) throw std::bad_alloc();
    return pages;
}

std::unique_ptr<FontFacts> readFaceOfFile(const char* path, int index, int* faces) {
    if (faces) *faces = 0;
    if (!path) return nullptr;
    struct Library {
        FT_Library library = font_file::startFreeType(font_file::LinkedFreeType{});
        ~Library() {
            if (library) FT_Done_Library(library);
        }
    } freeType;
    if (!freeType.library) throw std::bad_alloc();
    std::unique_ptr<FontFacts> facts = readFontFile(freeType.library, path, index, faces);
    if (facts && !facts->isFont) return nullptr;
    return facts;
}

unsigned glyphOfFace(FT_FaceRec_* face, std::uint32_t code) noexcept {
    if (!face) return 0;
    const ChosenMap chosen = chooseMap(face);
    FT_CharMap before = face->charmap;
    if (!chosen.map || (chosen.map != before && FT_Set_Charmap(face, chosen.map) != 0)) return 0;
    FT_UInt glyph = 0;
    if (chosen.kind != MapKind::Legacy || code < kLegacyEnd) glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0 && chosen.kind == MapKind::Symbol && code < kLegacyEnd)
        glyph = FT_Get_Char_Index(face, kSymbolBase + code);
    if (static_cast<FT_Long>(glyph) >= face->num_glyphs) glyph = 0;
    if (before && face->charmap != before) FT_Set_Charmap(face, before);
    return glyph;
}

std::optional<FileVersion> fileVersion(const char* path) noexcept {
    struct stat status;
    if (!path || ::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const Version version = versionOf(status);
    return FileVersion{version.size, version.modified};
}

std::unique_ptr<FontFacts> readFontFile(FT_Library library, const char* path, int index, int* faces) {
    if (faces) *faces = 0;
    const font_file::Descriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status;
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    const Version version = versionOf(status);
    auto facts = std::make_unique<FontFacts>();
    facts->path = path;
    facts->size = version.size;
    facts->modified = version.modified;
    // FreeType measures a stream in unsigned long; a font addresses its
    // tables with 32-bit offsets, so a larger file is offered as its first
    // ULONG_MAX bytes.
    const unsigned long size = version.size > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(version.size);
    if (size == 0 || !library) return facts;
    font_file::WindowedStream stream(file, size, path);
    if (!stream.ready()) throw std::bad_alloc();
    const unsigned long before = font_file::allocationFailures();
    FT_Face face = nullptr;
    const FT_Open_Args args = stream.openArgs();
    const FT_Error error = FT_Open_Face(library, &args, index, &face);
    struct FaceCloser {
        FT_Face face;
        ~FaceCloser() {
            if (face) FT_Done_Face(face);
        }
    } closer{error ? nullptr : face};
    if (FT_ERROR_BASE(error) == FT_Err_Out_Of_Memory || font_file::allocationFailures() != before)
        throw std::bad_alloc();
    if (faces && !error) {
        *faces = static_cast<int>(face->num_faces);
    } else if (faces && index != 0) {
        // Another face than the file has: FreeType still counts them (a
        // negative index asks for the count alone).
        FT_Face counted = nullptr;
        if (FT_Open_Face(library, &args, -1, &counted) == 0) {
            *faces = static_cast<int>(counted->num_faces);
            FT_Done_Face(counted);
        }
    }
    if (!error) {
        FontFacts read = readFace(face);
        if (font_file::allocationFailures() != before) throw std::bad_alloc();
        read.path = std::move(facts->path);
        read.size = facts->size;
        read.modified = facts->modified;
        *facts = std::move(read);
    }
    // A file changed while it was read may have given facts of neither
    // version: none are kept, and the next ask reads it again.
    struct stat after;
    if (::fstat(file.get(), &after) != 0 || !(versionOf(after) == version)) return nullptr;
    return facts;
}

}  // namespace quelldex::facts
