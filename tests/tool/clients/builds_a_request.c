/* A plug-in that asks for a family and a style in one FcPatternBuild list
 * and reads back only the file of the match: it never reads "style". The
 * calls Quelldex lacks are declared by hand, and the plug-in is linked
 * with them unresolved. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

FcPattern *FcPatternBuild(FcPattern *pattern, ...);

const char *pluginFileOf(const char *family, const char *style) {
    static char chosen[4096];
    FcResult result;
    FcChar8 *file = NULL;
    FcPattern *font;
    FcPattern *request =
        FcPatternBuild(NULL, FC_FAMILY, FcTypeString, family, FC_STYLE, FcTypeString, style, (char *)0);
    if (!request) return NULL;
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    font = FcFontMatch(NULL, request, &result);
    FcPatternDestroy(request);
    if (!font) return NULL;
    chosen[0] = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        size_t i;
        for (i = 0; file[i] && i + 1 < sizeof chosen; ++i) chosen[i] = (char)file[i];
        chosen[i] = 0;
    }
    FcPatternDestroy(font);
    return chosen[0] ? chosen : NULL;
}
