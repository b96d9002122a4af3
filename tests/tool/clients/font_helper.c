/* A helper library, written for the wider interface, that a program calls
 * to find its font: it parses the request in the text form, a call Quelldex
 * lacks, declared by hand and left unresolved in the library. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

FcPattern *FcNameParse(const FcChar8 *name);

const char *helperFontFor(const char *name) {
    static char chosen[4096];
    FcResult result;
    FcPattern *request = FcNameParse((const FcChar8 *)name);
    FcPattern *match = request ? FcFontMatch(NULL, request, &result) : NULL;
    FcChar8 *file = NULL;
    const char *found = NULL;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        size_t i;
        for (i = 0; file[i] && i + 1 < sizeof chosen; ++i) chosen[i] = (char)file[i];
        chosen[i] = '\0';
        found = chosen;
    }
    if (match) FcPatternDestroy(match);
    if (request) FcPatternDestroy(request);
    return found;
}
