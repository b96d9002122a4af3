/* A client written against the interface as a C program would use it:
 *   client FAMILY WEIGHT SLANT     match, then list FAMILY
 * Prints what it was answered, one "name: value" line each. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>
#include <stdlib.h>

/* Builds a request, lets the library fill it in, matches it and prints the answer. Finding no font
   prints "match: none" and still returns 0, so main goes on to the listing; 1 means the request
   could not be created. */
static int matchAndPrint(const char *family, int weight, int slant) {
    FcPattern *request = FcPatternCreate();
    FcPattern *answer;
    FcResult result = FcResultNoMatch;
    FcChar8 *file = NULL;
    FcChar8 *answerFamily = NULL;
    /* The getters' results below are not checked, so these start values are what gets printed for
       a property the answer does not hold; -1 tells that apart from a real index 0. */
    int index = -1, hintstyle = -1;
    FcBool hinting = FcFalse, antialias = FcFalse;
    FcValue value;

    if (!request) return 1;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    FcPatternAddInteger(request, FC_WEIGHT, weight);
    FcPatternAddInteger(request, FC_SLANT, slant);
    FcPatternAddDouble(request, FC_PIXEL_SIZE, 16.0);
    FcPatternAddBool(request, FC_ANTIALIAS, FcFalse);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);

    answer = FcFontMatch(NULL, request, &result);
    /* The request goes before the answer is read, so the answer must not depend on it. */
    FcPatternDestroy(request);
    if (!answer || result != FcResultMatch) {
        printf("match: none\n");
        return 0;
    }
    FcPatternGetString(answer, FC_FILE, 0, &file);
    FcPatternGetString(answer, FC_FAMILY, 0, &answerFamily);
    FcPatternGetInteger(answer, FC_INDEX, 0, &index);
    FcPatternGetInteger(answer, FC_HINT_STYLE, 0, &hintstyle);
    FcPatternGetBool(answer, FC_HINTING, 0, &hinting);
    /* The untyped getter hands back a tagged union: u.b may be read only once the type says it
       holds a boolean. */
    if (FcPatternGet(answer, FC_ANTIALIAS, 0, &value) == FcResultMatch && value.type == FcTypeBool)
        antialias = value.u.b;
    printf("file: %s\nfamily: %s\nindex: %d\nhintstyle: %d\nhinting: %d\nantialias: %d\n",
           (const char *)file, (const char *)answerFamily, index, hintstyle, hinting, antialias);
    FcPatternDestroy(answer);
    return 0;
}

static int listAndPrint(const char *family) {
    FcPattern *request = FcPatternCreate();
    /* The cast matters in a variadic call: a bare NULL may be a plain int 0, narrower than the
       pointer that ends the list. */
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, (char *)NULL);
    FcFontSet *set;
    int i;

    if (!request || !objects) return 1;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    set = FcFontList(NULL, request, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(request);
    if (!set) return 1;
    printf("listed: %d\n", set->nfont);
    for (i = 0; i < set->nfont; ++i) {
        FcChar8 *file = NULL;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            printf("list: %s\n", (const char *)file);
    }
    /* The file texts are printed before this, while the patterns they were read from still exist. */
    FcFontSetDestroy(set);
    return 0;
}

int main(int argc, char **argv) {
    int status;
    if (argc != 4) {
        fprintf(stderr, "usage: %s FAMILY WEIGHT SLANT\n", argv[0]);
        return 2;
    }
    if (!FcInit()) return 1;
    if (!FcConfigUptoDate(NULL)) FcInitReinitialize();
    status = matchAndPrint(argv[1], atoi(argv[2]), atoi(argv[3]));
    if (status == 0) status = listAndPrint(argv[1]);
    FcFini();
    return status;
}
