/* A plug-in that asks for a family by adding it with FcPatternAddString,
 * and in the same function reads the chosen font's PostScript and full
 * names back with FcPatternGetString: it adds neither of those two. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>
#include <string.h>

int pluginDescribeFont(const char *family, char *out, size_t size) {
    FcResult result;
    FcPattern *request = FcPatternCreate();
    FcPattern *font;
    FcChar8 *postscript = NULL, *full = NULL;
    int found;
    if (!request || !FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family)) return 0;
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    font = FcFontMatch(NULL, request, &result);
    FcPatternDestroy(request);
    if (!font) return 0;
    found = FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &postscript) == FcResultMatch;
    if (FcPatternGetString(font, FC_FULLNAME, 0, &full) != FcResultMatch) full = postscript;
    if (found) snprintf(out, size, "%s (%s)", (const char *)postscript, full ? (const char *)full : "");
    FcPatternDestroy(font);
    return found;
}
