/* A client in the style of a drawing library: it puts the screen's
 * subpixel order and resolution into its request, matches, and reads both
 * back from the match as the settings to draw with; then it lists the
 * family and reads the subpixel order of the first listed font, which a
 * font itself never has. Prints "rgba R, dpi D; listed rgba L", each -1
 * where the answer was not FcResultMatch. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

int main(int argc, char **argv) {
    const char *family = argc > 1 ? argv[1] : "sans";
    FcPattern *request = FcPatternCreate(), *match;
    FcResult result = FcResultNoMatch;
    int rgba = -1, listedRgba = -1;
    double dpi = -1;
    if (!FcInit()) return 1;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    FcPatternAddInteger(request, FC_RGBA, 1);
    FcPatternAddDouble(request, FC_DPI, 96.0);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    if (!match) {
        FcPatternDestroy(request);
        FcFini();
        return 1;
    }
    if (FcPatternGetInteger(match, FC_RGBA, 0, &rgba) != FcResultMatch) rgba = -1;
    if (FcPatternGetDouble(match, FC_DPI, 0, &dpi) != FcResultMatch) dpi = -1;
    FcPatternDestroy(match);
    FcPatternDestroy(request);

    request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    {
        FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_RGBA, (char *)0);
        FcFontSet *listed = FcFontList(NULL, request, objects);
        if (listed && listed->nfont > 0 &&
            FcPatternGetInteger(listed->fonts[0], FC_RGBA, 0, &listedRgba) != FcResultMatch)
            listedRgba = -1;
        FcFontSetDestroy(listed);
        FcObjectSetDestroy(objects);
    }
    FcPatternDestroy(request);
    printf("rgba %d, dpi %.0f; listed rgba %d\n", rgba, dpi, listedRgba);
    FcFini();
    return 0;
}
