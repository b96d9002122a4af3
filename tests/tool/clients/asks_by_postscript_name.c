/* A client that looks a font up by its PostScript name, as PDF viewers
 * and printing code do, and gives up when the request cannot hold it. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    FcPattern *request, *answer;
    FcResult result = FcResultNoMatch;
    FcChar8 *name = NULL, *file = NULL;
    int found = 0;
    if (argc != 2 || !FcInit()) return 2;
    request = FcPatternCreate();
    if (!FcPatternAddString(request, FC_POSTSCRIPT_NAME, (const FcChar8 *)argv[1])) {
        fprintf(stderr, "cannot ask for %s\n", argv[1]);
        FcPatternDestroy(request);
        FcFini();
        return 1;
    }
    FcDefaultSubstitute(request);
    answer = FcFontMatch(NULL, request, &result);
    if (answer && FcPatternGetString(answer, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch &&
        strcmp((const char *)name, argv[1]) == 0 && FcPatternGetString(answer, FC_FILE, 0, &file) == FcResultMatch) {
        puts((const char *)file);
        found = 1;
    }
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    FcFini();
    return found ? 0 : 1;
}
