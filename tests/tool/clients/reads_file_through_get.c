/* A client that reads the matched file through FcPatternGet and an
 * FcValue, which Quelldex answers only for "antialias". */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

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
