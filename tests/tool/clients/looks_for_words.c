/* A plug-in that is given a family to ask for, and looks inside that name
 * for the words "sans" and "serif" (with strstr) to choose a fallback
 * weight: it never asks for a family of those names. */
#include <fontconfig/fontconfig.h>

#include <string.h>

FcPattern *pluginRequestFor(const char *family) {
    FcPattern *request = FcPatternCreate();
    int weight = FC_WEIGHT_REGULAR;
    if (!request) return NULL;
    if (strstr(family, "sans")) weight = FC_WEIGHT_MEDIUM;
    else if (strstr(family, "serif")) weight = FC_WEIGHT_BOOK;
    if (!FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family) ||
        !FcPatternAddInteger(request, FC_WEIGHT, weight)) {
        FcPatternDestroy(request);
        return NULL;
    }
    return request;
}
