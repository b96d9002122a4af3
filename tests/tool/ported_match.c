/* A program built with the porting library, as a ported client asks for a
 * font: FcNameParse on the text given, the two substitutions, FcFontMatch,
 * and the answer's "file", printed on a line; "(none)" when nothing
 * matches. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

int main(int argc, char** argv) {
    FcPattern* pattern;
    FcPattern* match;
    FcResult result = FcResultNoMatch;
    FcChar8* file = NULL;
    if (argc != 2) {
        fprintf(stderr, "usage: %s PATTERN\n", argv[0]);
        return 2;
    }
    pattern = FcNameParse((const FcChar8*)argv[1]);
    if (!pattern) return 1;
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    match = FcFontMatch(NULL, pattern, &result);
    if (match && result == FcResultMatch && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        printf("%s\n", (const char*)file);
    else
        printf("(none)\n");
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcFini();
    return 0;
}
