/* A program linked with -lquelldex alone, as such a client asks for a font:
 * a pattern of the library's five properties, each given as an argument
 * ("-" for none), the two substitutions, FcFontMatch, and the answer's
 * "file", printed on a line; "(none)" when nothing matches.
 *   plain_match FAMILY WEIGHT SLANT SPACING PIXELSIZE */
#include <fontconfig/fontconfig.h>

#include "matched_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int given(const char* argument) { return strcmp(argument, "-") != 0; }

int main(int argc, char** argv) {
    FcPattern* pattern;
    if (argc != 6) {
        fprintf(stderr, "usage: %s FAMILY WEIGHT SLANT SPACING PIXELSIZE\n", argv[0]);
        return 2;
    }
    if (!FcInit()) return 1;
    pattern = FcPatternCreate();
    if (!pattern) return 1;
    if (given(argv[1])) FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)argv[1]);
    if (given(argv[2])) FcPatternAddInteger(pattern, FC_WEIGHT, atoi(argv[2]));
    if (given(argv[3])) FcPatternAddInteger(pattern, FC_SLANT, atoi(argv[3]));
    if (given(argv[4])) FcPatternAddInteger(pattern, FC_SPACING, atoi(argv[4]));
    if (given(argv[5])) FcPatternAddDouble(pattern, FC_PIXEL_SIZE, atof(argv[5]));
    printMatchedFile(pattern);
    FcPatternDestroy(pattern);
    FcFini();
    return 0;
}
