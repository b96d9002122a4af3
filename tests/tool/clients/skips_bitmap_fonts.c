/* A plug-in, written for the wider interface, that starts it by loading
 * the configuration and keeps only outline fonts that scale and cover a
 * character: here no font says it is either, or covers anything, so it
 * keeps none. Paths are read below the configuration's system root. The calls Quelldex lacks are declared by hand, and the
 * plug-in is linked with them unresolved. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

FcConfig *FcInitLoadConfigAndFonts(void);
void FcConfigDestroy(FcConfig *config);
FcResult FcPatternGetCharSet(const FcPattern *p, const char *object, int n, FcCharSet **c);
const FcChar8 *FcConfigGetSysRoot(const FcConfig *config);

const char *pluginFirstOutlineFont(void) {
    static char chosen[4096];
    FcConfig *config = FcInitLoadConfigAndFonts();
    FcPattern *request = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_SCALABLE, FC_OUTLINE, (char *)0);
    FcFontSet *fonts = FcFontList(config, request, objects);
    const char *found = NULL;
    int i;
    for (i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcBool scalable = FcFalse, outline = FcFalse;
        FcChar8 *file = NULL;
        FcCharSet *characters = NULL;
        if (FcPatternGetBool(fonts->fonts[i], FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        if (FcPatternGetBool(fonts->fonts[i], FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch) continue;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            const FcChar8 *root = FcConfigGetSysRoot(config);
            size_t n = 0;
            for (; root && root[n] && n + 1 < sizeof chosen; ++n) chosen[n] = (char)root[n];
            for (; *file && n + 1 < sizeof chosen; ++n) chosen[n] = (char)*file++;
            chosen[n] = '\0';
            found = chosen;
        }
    }
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(request);
    FcConfigDestroy(config);
    return found;
}
