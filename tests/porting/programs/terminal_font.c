/* terminal_font: a terminal emulator's font loading. The user's font name,
 * in the interface's text form, is parsed, substituted and matched; the
 * file comes from the match through FcPatternGet and the pixel size with
 * it; the bold face is asked for with a copy of the request whose weight is
 * changed.
 *
 *     terminal_font NAME
 *
 * Prints "regular: FILE PIXELS" and "bold: FILE PIXELS". Exit status 0 when
 * both were found, 1 when not, 2 on bad usage. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

static FcPattern *loadFace(FcPattern *request, const char *face)
{
    FcResult result = FcResultNoMatch;
    FcPattern *match;
    FcValue file;
    double pixels = 0;

    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    if (!match || result != FcResultMatch) return NULL;
    if (FcPatternGet(match, FC_FILE, 0, &file) != FcResultMatch || file.type != FcTypeString) {
        FcPatternDestroy(match);
        return NULL;
    }
    FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &pixels);
    printf("%s: %s %.2f\n", face, (const char *)file.u.s, pixels);
    return match;
}

int main(int argc, char **argv)
{
    FcPattern *request, *boldRequest, *regular, *bold;

    if (argc != 2) {
        fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    if (!FcInit()) return 2;
    request = FcNameParse((const FcChar8 *)argv[1]);
    if (!request) return 2;
    boldRequest = FcPatternDuplicate(request);
    regular = loadFace(request, "regular");
    bold = NULL;
    if (boldRequest) {
        FcPatternDel(boldRequest, FC_WEIGHT);
        FcPatternAddInteger(boldRequest, FC_WEIGHT, FC_WEIGHT_BOLD);
        bold = loadFace(boldRequest, "bold");
    }
    FcPatternDestroy(bold);
    FcPatternDestroy(regular);
    FcPatternDestroy(boldRequest);
    FcPatternDestroy(request);
    FcFini();
    return regular && bold ? 0 : 1;
}
