/* What both match programs print, so that the agreement test holds one
 * answer against the other: the request through the two substitutions and
 * FcFontMatch, and the match's "file" on a line, "(none)" when nothing
 * matches. Included by one file of each program, after the interface's
 * header that program is built with. */
#ifndef QUELLDEX_TESTS_MATCHED_FILE_H
#define QUELLDEX_TESTS_MATCHED_FILE_H

#include <stdio.h>

static void printMatchedFile(FcPattern* request) {
    FcResult result = FcResultNoMatch;
    FcChar8* file = NULL;
    FcPattern* match;
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    if (match && result == FcResultMatch && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        printf("%s\n", (const char*)file);
    else
        printf("(none)\n");
    FcPatternDestroy(match);
}

#endif
