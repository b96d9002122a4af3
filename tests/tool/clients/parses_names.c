/* A plug-in that parses a font name, as many clients do, leaves the
 * library's start to chance, and checks that the match is of the family it
 * asked for, letter case and all; its default font is a generic family,
 * in the text form. The interface is declared here by hand,
 * as far as this file uses it: FcNameParse is not among Quelldex's
 * functions, so the library is linked with it unresolved. */
#include <string.h>

typedef struct _FcPattern FcPattern;
typedef struct _FcConfig FcConfig;
typedef int FcBool;
typedef int FcResult;

FcPattern *FcNameParse(const unsigned char *name);
FcBool FcConfigSubstitute(FcConfig *config, FcPattern *pattern, int kind);
void FcDefaultSubstitute(FcPattern *pattern);
FcPattern *FcFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result);
FcResult FcPatternGetString(const FcPattern *p, const char *object, int id, unsigned char **s);
void FcPatternDestroy(FcPattern *pattern);

FcPattern *pluginFindFont(const char *name, const char *family) {
    FcResult result;
    FcPattern *request = FcNameParse((const unsigned char *)name);
    FcPattern *answer;
    unsigned char *answered = 0;
    FcConfigSubstitute(0, request, 0);
    FcDefaultSubstitute(request);
    answer = FcFontMatch(0, request, &result);
    FcPatternDestroy(request);
    if (answer && (FcPatternGetString(answer, "family", 0, &answered) != 0 ||
                   strcmp((const char *)answered, family) != 0)) {
        FcPatternDestroy(answer);
        return 0;
    }
    return answer;
}

FcPattern *pluginDefaultFont(void) { return pluginFindFont("Monospace:size=12", "DejaVu Sans Mono"); }
