/* A client that builds its own table of faces from a list, as font menus
 * do: it reads each font's style and full name, which Quelldex never
 * answers, beside the rendering advice. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

int main(void) {
    FcObjectSet *objects;
    FcFontSet *fonts;
    FcPattern *request;
    int i;
    if (!FcInit()) return 2;
    request = FcPatternCreate();
    objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, (char *)0);
    fonts = FcFontList(NULL, request, objects);
    for (i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *family = NULL, *style = NULL, *fullname = NULL;
        int hintStyle = FC_HINT_NONE;
        FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family);
        if (FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &style) != FcResultMatch) style = (FcChar8 *)"?";
        if (FcPatternGetString(fonts->fonts[i], FC_FULLNAME, 0, &fullname) != FcResultMatch) fullname = family;
        FcPatternGetInteger(fonts->fonts[i], FC_HINT_STYLE, 0, &hintStyle);
        printf("%s / %s (%s), hint style %d\n", (const char *)family, (const char *)style, (const char *)fullname,
               hintStyle);
    }
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(request);
    FcFini();
    return 0;
}
