/* A terminal-like client written for the wider interface, which starts
 * itself on the first call: it asks for the generic "monospace" family in
 * italic, takes FcFontSort's first font as the best, and reports the
 * point size, format, languages and characters of what it got, reading
 * the last two through FcPatternGet. It also reads the pixel size, whose
 * text the linker shares with that of "size". */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

/* The wider interface's header names it; Quelldex's does not. */
#define FC_FONTFORMAT "fontformat"

int main(void) {
    FcPattern *request = FcPatternCreate();
    FcFontSet *sorted;
    FcResult result = FcResultNoMatch;
    double size = 0, pixels = 0;
    FcChar8 *format = NULL, *file = NULL;
    FcValue languages, characters;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)"monospace");
    FcPatternAddInteger(request, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    sorted = FcFontSort(NULL, request, FcTrue, NULL, &result);
    if (sorted && sorted->nfont > 0) {
        FcPattern *best = sorted->fonts[0];
        FcPatternGetString(best, FC_FILE, 0, &file);
        if (FcPatternGetDouble(best, FC_SIZE, 0, &size) != FcResultMatch) size = -1;
        FcPatternGetDouble(best, FC_PIXEL_SIZE, 0, &pixels);
        if (FcPatternGetString(best, FC_FONTFORMAT, 0, &format) != FcResultMatch) format = (FcChar8 *)"unknown";
        printf("%s: %.1f pt, %.1f px, %s, languages %s, characters %s\n", file ? (const char *)file : "?", size,
               pixels, (const char *)format,
               FcPatternGet(best, FC_LANG, 0, &languages) == FcResultMatch ? "known" : "unknown",
               FcPatternGet(best, FC_CHARSET, 0, &characters) == FcResultMatch ? "known" : "unknown");
    }
    FcFontSetDestroy(sorted);
    FcPatternDestroy(request);
    return 0;
}
