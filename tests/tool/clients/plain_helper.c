/* A helper library that finds a font through the library's own functions
 * alone. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

int plainHelperHasFamily(const char *family) {
    FcResult result;
    FcPattern *request = FcPatternCreate();
    FcPattern *match = NULL;
    int found = 0;
    if (request && FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family))
        match = FcFontMatch(NULL, request, &result);
    found = match != NULL;
    if (match) FcPatternDestroy(match);
    if (request) FcPatternDestroy(request);
    return found;
}
