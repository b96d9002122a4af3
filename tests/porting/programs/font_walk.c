/* font_walk: a program that can only draw outlines. It walks FcFontSort's
 * answer for the first font that is both scalable and an outline font, and
 * counts the outline fonts of the system's font set.
 *
 *     font_walk [FAMILY]
 *
 * Prints "sort: FILE" and "system: N of M fonts are outlines". Exit status
 * 0 when an outline font was found, 1 when not. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

static int isOutline(const FcPattern *font)
{
    FcBool scalable = FcFalse, outline = FcFalse;
    return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
           FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

int main(int argc, char **argv)
{
    FcPattern *request;
    FcFontSet *sorted, *system;
    FcResult result;
    FcChar8 *file = NULL;
    int i, outlines = 0, found = 0;

    if (!FcInit()) return 2;
    request = FcPatternCreate();
    if (!request) return 2;
    if (argc > 1) FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)argv[1]);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    sorted = FcFontSort(NULL, request, FcFalse, NULL, &result);
    for (i = 0; sorted && i < sorted->nfont && !found; ++i) {
        if (!isOutline(sorted->fonts[i])) continue;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            printf("sort: %s\n", (const char *)file);
            found = 1;
        }
    }
    system = FcConfigGetFonts(NULL, FcSetSystem);
    for (i = 0; system && i < system->nfont; ++i) outlines += isOutline(system->fonts[i]);
    printf("system: %d of %d fonts are outlines\n", outlines, system ? system->nfont : 0);
    FcFontSetDestroy(sorted);
    FcPatternDestroy(request);
    FcFini();
    return found ? 0 : 1;
}
