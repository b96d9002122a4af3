/*
 * Quelldex porting library: <fontconfig/fcfreetype.h>, the wider
 * Fontconfig interface's calls on FreeType faces, for programs that draw
 * with FreeType themselves (cairo, Xft, Pango): a face's glyph for a code
 * point, its character set, a pattern of what a face or a file says of
 * itself, and the "ftface" object that hands an open
 * face from one caller to another. docs/porting.md says what each call
 * does.
 *
 * This header compiles as C99 and as C++.
 */
#ifndef QUELLDEX_PORTING_FCFREETYPE_H
#define QUELLDEX_PORTING_FCFREETYPE_H

/* The porting header beside this one, by a quoted name: it is looked for in
 * this file's own folder first, so that no include path puts another
 * fontconfig.h (the system's) in its place. */
#include "fontconfig.h"
#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#error "fcfreetype.h did not reach the porting library's fontconfig.h beside it"
#endif

#include <ft2build.h>
#include FT_FREETYPE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Exported by the shared porting library, as fontconfig.h's calls are. */
#if defined(QUELLDEX_PORTING_INSIDE) && defined(QUELLDEX_PORTING_EXPORTS)
#pragma GCC visibility push(default)
#endif

/* The glyph of `face` for the code point, 0 when it has none. */
FT_UInt FcFreeTypeCharIndex(FT_Face face, FcChar32 ucs4) FcNothrow;

/* The code points `face` draws, and whether every glyph has one advance;
 * `blanks` is ignored. */
FcCharSet *FcFreeTypeCharSetAndSpacing(FT_Face face, FcBlanks *blanks, int *spacing) FcNothrow;
FcCharSet *FcFreeTypeCharSet(FT_Face face, FcBlanks *blanks) FcNothrow;

/* Patterns of what a face says of itself: a face a program opened, face
 * `id` of a file (and in `count` the faces it holds), or every face of a
 * file (`id` -1) into `set`; `blanks` is ignored. */
FcPattern *FcFreeTypeQueryFace(const FT_Face face, const FcChar8 *file, unsigned int id, FcBlanks *blanks) FcNothrow;
FcPattern *FcFreeTypeQuery(const FcChar8 *file, unsigned int id, FcBlanks *blanks, int *count) FcNothrow;
unsigned int FcFreeTypeQueryAll(const FcChar8 *file, unsigned int id, FcBlanks *blanks, int *count,
                                FcFontSet *set) FcNothrow;

/* The "ftface" object (FC_FT_FACE): an open face that the pattern points
 * to and does not own. */
FcResult FcPatternGetFTFace(const FcPattern *p, const char *object, int n, FT_Face *f) FcNothrow;
FcBool FcPatternAddFTFace(FcPattern *p, const char *object, const FT_Face f) FcNothrow;

#if defined(QUELLDEX_PORTING_INSIDE) && defined(QUELLDEX_PORTING_EXPORTS)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif /* QUELLDEX_PORTING_FCFREETYPE_H */
