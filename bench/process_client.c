/* A whole client process as a program using the library runs one: it
 * starts the library, asks for one font and stops. Exits 0 when a font
 * was found. */
#include <fontconfig/fontconfig.h>

int main(void) {
    FcPattern *request, *answer;
    FcResult result;
    FcChar8* file = 0;
    int found;
    if (!FcInit()) return 2;
    request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, (const FcChar8*)"DejaVu Sans");
    FcPatternAddInteger(request, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(request, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(0, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    answer = FcFontMatch(0, request, &result);
    found = answer && FcPatternGetString(answer, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    FcFini();
    return found ? 0 : 1;
}
