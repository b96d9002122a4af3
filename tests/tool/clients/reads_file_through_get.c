/* A client that reads the matched file through FcPatternGet and an
 * FcValue, which Quelldex answers only for "antialias". */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

/* Built as with the porting library, the program carries its mark. */
#ifdef QUELLDEX_PORTING_MARK
__attribute__((used)) static const char portingMark[] = QUELLDEX_PORTING_MARK;
#endif

int main(int argc, char **argv) {
    FcPattern *request, *answer;
    FcResult result = FcResultNoMatch;
    FcValue file;
    int found = 0;
    if (argc != 2 || !FcInit()) return 2;
    request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)argv[1]);
    answer = FcFontMatch(NULL, request, &result);
    if (answer && FcPatternGet(answer, FC_FILE, 0, &file) == FcResultMatch && file.type == FcTypeString) {
        puts((const char *)file.u.s);
        found = 1;
    }
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    FcFini();
    return found ? 0 : 1;
}
