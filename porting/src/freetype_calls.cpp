// The wider interface's calls on a FreeType face that a program opened
// itself (cairo, Xft and Pango open the file a match names, then ask these):
// the glyph for a code point, the code points and spacing of the face, and
// the "ftface" object that carries an open face in a pattern. The face is
// read as the facts of every served font are (facts/font_facts.hpp), so
// that FcFreeTypeCharSet agrees with the "charset" a match answers, and
// FcFreeTypeCharIndex finds a glyph for each of its code points.
#include "c_boundary.hpp"
#include "char_set.hpp"

#include "facts/font_facts.hpp"

#include <fontconfig/fcfreetype.h>

#include <cstring>

using namespace quelldex::porting;

extern "C" FT_UInt FcFreeTypeCharIndex(FT_Face face, FcChar32 ucs4) noexcept {
    return quelldex::facts::glyphOfFace(face, ucs4);
}

// Null when memory runs out or `face` is null; a face without a map gives
// an empty set. The spacing is the facts' (FcMatchFont's "spacing").
extern "C" FcCharSet* FcFreeTypeCharSetAndSpacing(FT_Face face, FcBlanks*, int* spacing) noexcept {
    if (!face) return nullptr;
    return atBoundary(
        [&]() -> FcCharSet* {
            if (!spacing) return charSetOfPages(quelldex::facts::charsetOfFace(face));
            const quelldex::facts::FontFacts facts = quelldex::facts::factsOfFace(face);
            FcCharSet* set = charSetOfPages(facts.charset);
            if (set) *spacing = facts.spacing;
            return set;
        },
        static_cast<FcCharSet*>(nullptr));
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
