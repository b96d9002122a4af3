/* A client that calls only functions Quelldex provides, FcInit first. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>

int main(int argc, char **argv) {
    FcPattern *request, *answer;
    FcResult result = FcResultNoMatch;
    FcChar8 *file = NULL;
    /* Status 2 marks a wrong argument count or failed start; 1 means no file was found. */
    if (argc != 2 || !FcInit()) return 2;
    request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)argv[1]);
    FcDefaultSubstitute(request);
    answer = FcFontMatch(NULL, request, &result);
    /* The answer owns this text, so print it before destroying the pattern. */
    if (answer && FcPatternGetString(answer, FC_FILE, 0, &file) == FcResultMatch) puts((const char *)file);
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    FcFini();
    /* Tests only whether file was set, never reading the freed text. */
    return file ? 0 : 1;
}
