// The wider interface's calls on a FreeType face that a program opened
// itself (cairo, Xft and Pango open the file a match names, then ask these):
// the glyph for a code point, the code points the face draws, and the
// "ftface" object that carries an open face in a pattern.
//
// One rule maps code points to glyphs for both FcFreeTypeCharIndex and
// FcFreeTypeCharSet, so that every code point of the set has a glyph:
//   - a face with a Unicode character map: that map;
//   - else a symbol font's map (Microsoft's symbol encoding), whose codes
//     are U+F020 to U+F0FF as a rule: a code point below U+0100 also finds
//     the glyph at U+F000 plus it, the Latin-1 text such fonts were made for;
//   - else the face's first map, for code points below U+0100, taken as the
//     map's own codes: the legacy encodings agree with Latin-1 there, near
//     enough for a bitmap font's ASCII.
#include "c_boundary.hpp"

#include <fontconfig/fcfreetype.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstring>

namespace {

constexpr FcChar32 kSymbolBase = 0xF000;
constexpr FcChar32 kLegacyEnd = 0x100;

enum class MapKind { Unicode, Symbol, Legacy, None };

// The map the rule above chooses for `face`, made the face's active one.
MapKind chooseMap(FT_Face face) {
    if (face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE) return MapKind::Unicode;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) return MapKind::Unicode;
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) return MapKind::Symbol;
    if (face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0) return MapKind::Legacy;
    return MapKind::None;
}

FT_UInt glyphOf(FT_Face face, MapKind kind, FcChar32 ucs4) {
    switch (kind) {
        case MapKind::Unicode: return FT_Get_Char_Index(face, ucs4);
        case MapKind::Symbol: {
            const FT_UInt glyph = FT_Get_Char_Index(face, ucs4);
            if (glyph || ucs4 >= kLegacyEnd) return glyph;
            return FT_Get_Char_Index(face, kSymbolBase + ucs4);
        }
        case MapKind::Legacy: return ucs4 < kLegacyEnd ? FT_Get_Char_Index(face, ucs4) : 0;
        case MapKind::None: return 0;
    }
    return 0;
}

// Runs `body(kind)` with the chosen map active, then gives the face back
// the map it had, since the program keeps using the face after the call.
template <typename Body> auto withChosenMap(FT_Face face, Body body) {
    FT_CharMap before = face->charmap;
    const auto result = body(chooseMap(face));
    if (face->charmap != before && before) FT_Set_Charmap(face, before);
    return result;
}

constexpr FcChar32 kLastCodePoint = 0x10FFFF;

// The advances seen, for the spacing: FC_MONO when every glyph has one
// advance, FC_DUAL when there are two and one is twice the other (a
// terminal font with wide glyphs), else FC_PROPORTIONAL. Advances are read
// unscaled from the font's metrics; a glyph of no advance (a combining
// mark) is passed over.
class Advances {
public:
    void see(FT_Face face, FT_UInt glyph) {
        if (proportional_) return;
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0 || advance == 0) return;
        if (first_ == 0 || advance == first_) {
            first_ = advance;
        } else if (second_ == 0 || advance == second_) {
            second_ = advance;
        } else {
            proportional_ = true;
        }
    }
    int spacing() const {
        if (proportional_) return FC_PROPORTIONAL;
        if (second_ == 0) return FC_MONO;
        return first_ == 2 * second_ || second_ == 2 * first_ ? FC_DUAL : FC_PROPORTIONAL;
    }

private:
    FT_Fixed first_ = 0, second_ = 0;
    bool proportional_ = false;
};

// Adds every code point the map gives a glyph for, by the rule above, and
// sees each such glyph's advance when `advances` is given. False when
// memory runs out.
bool addCodePoints(FT_Face face, MapKind kind, FcCharSet* set, Advances* advances) {
    if (kind == MapKind::None) return true;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
        if (code > kLastCodePoint) break;
        const FcChar32 c = static_cast<FcChar32>(code);
        if (kind == MapKind::Legacy && c >= kLegacyEnd) break;
        if (!FcCharSetAddChar(set, c)) return false;
        if (kind == MapKind::Symbol && c >= kSymbolBase && c < kSymbolBase + kLegacyEnd &&
            !FcCharSetAddChar(set, c - kSymbolBase))
            return false;
        if (advances) advances->see(face, glyph);
    }
    return true;
}

}  // namespace

extern "C" FT_UInt FcFreeTypeCharIndex(FT_Face face, FcChar32 ucs4) noexcept {
    if (!face) return 0;
    return withChosenMap(face, [&](MapKind kind) { return glyphOf(face, kind, ucs4); });
}

// Null when memory runs out or `face` is null; a face without a map gives
// an empty set.
extern "C" FcCharSet* FcFreeTypeCharSetAndSpacing(FT_Face face, FcBlanks*, int* spacing) noexcept {
    if (!face) return nullptr;
    FcCharSet* set = FcCharSetCreate();
    if (!set) return nullptr;
    Advances advances;
    const bool filled =
        withChosenMap(face, [&](MapKind kind) { return addCodePoints(face, kind, set, spacing ? &advances : nullptr); });
    if (!filled) {
        FcCharSetDestroy(set);
        return nullptr;
    }
    if (spacing) *spacing = advances.spacing();
    return set;
}

extern "C" FcCharSet* FcFreeTypeCharSet(FT_Face face, FcBlanks* blanks) noexcept {
    return FcFreeTypeCharSetAndSpacing(face, blanks, nullptr);
}

// The face is held as the interface's FcTypeFTFace value: a pointer the
// pattern neither opens nor closes.
extern "C" FcResult FcPatternGetFTFace(const FcPattern* p, const char* object, int n, FT_Face* f) noexcept {
    FcValue value;
    const FcResult result = quelldex_porting_FcPatternGet(p, object, n, &value);
    if (result != FcResultMatch) return result;
    if (value.type != FcTypeFTFace) return FcResultTypeMismatch;
    if (f) *f = static_cast<FT_Face>(value.u.f);
    return FcResultMatch;
}

extern "C" FcBool FcPatternAddFTFace(FcPattern* p, const char* object, const FT_Face f) noexcept {
    FcValue value;
    std::memset(&value, 0, sizeof value);
    value.type = FcTypeFTFace;
    value.u.f = f;
    return FcPatternAdd(p, object, value, FcTrue);
}
