/* A program built with the porting library, as a ported client asks for a
 * font: FcNameParse on the text given, the two substitutions, FcFontMatch,
 * and the answer's "file", printed on a line; "(none)" when nothing
 * matches. */
#include <fontconfig/fontconfig.h>

#include "matched_file.h"

#include <stdio.h>

int main(int argc, char** argv) {
    FcPattern* pattern;
    if (argc != 2) {
        fprintf(stderr, "usage: %s PATTERN\n", argv[0]);
        return 2;
    }
    pattern = FcNameParse((const FcChar8*)argv[1]);
    if (!pattern) return 1;
    printMatchedFile(pattern);
    FcPatternDestroy(pattern);
    FcFini();
    return 0;
}
