/* A plug-in that parses a font name, as many clients do, and leaves the
 * library's start to chance. The interface is declared here by hand, as
 * far as this file uses it: FcNameParse is not among Quelldex's
 * functions, so the library is linked with it unresolved. */
typedef struct _FcPattern FcPattern;
typedef struct _FcConfig FcConfig;
typedef int FcBool;
typedef int FcResult;

FcPattern *FcNameParse(const unsigned char *name);
FcBool FcConfigSubstitute(FcConfig *config, FcPattern *pattern, int kind);
void FcDefaultSubstitute(FcPattern *pattern);
FcPattern *FcFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result);
void FcPatternDestroy(FcPattern *pattern);

FcPattern *pluginFindFont(const char *name) {
    FcResult result;
    FcPattern *request = FcNameParse((const unsigned char *)name);
    FcPattern *answer;
    FcConfigSubstitute(0, request, 0);
    FcDefaultSubstitute(request);
    answer = FcFontMatch(0, request, &result);
    FcPatternDestroy(request);
    return answer;
}
