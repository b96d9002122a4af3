/* find_font: which font file a program gets for a family and style, and how
 * it is advised to render it.
 *
 *     find_font FAMILY [STYLE]
 *
 * STYLE is free text such as "Bold Italic": "bold" asks for a bold face and
 * "italic" for an italic one. Prints one "name: value" line
 * each for the file, the face index in it and the rendering advice. Exit
 * status: 0 when a font was found, 1 when none was, 2 on bad usage or when
 * the library cannot start. */
#include <fontconfig/fontconfig.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

/* Whether `word` occurs in `text`, ignoring letter case. */
static int mentions(const char *text, const char *word)
{
    size_t length = strlen(word);
    for (; *text; ++text) {
        size_t i = 0;
        while (i < length && tolower((unsigned char)text[i]) == word[i]) ++i;
        if (i == length) return 1;
    }
    return 0;
}

/* The request a program builds: family, weight and slant, then the two
 * substitution steps that fill in what it left unset. Null when memory
 * runs out. */
static FcPattern *makeRequest(const char *family, const char *style)
{
    FcPattern *request = FcPatternCreate();
    if (!request) return NULL;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    FcPatternAddInteger(request, FC_WEIGHT, mentions(style, "bold") ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(request, FC_SLANT, mentions(style, "italic") ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    return request;
}

/* Prints the answer's file and rendering advice. The file text belongs to
 * the library and stays valid until FcFini, so it is printed, not kept. */
static void printAnswer(const FcPattern *answer)
{
    FcChar8 *file = NULL;
    int index = 0, hintStyle = FC_HINT_NONE;
    FcBool hinting = FcFalse, antialias = FcFalse;

    FcPatternGetString(answer, FC_FILE, 0, &file);
    FcPatternGetInteger(answer, FC_INDEX, 0, &index);
    FcPatternGetBool(answer, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(answer, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetBool(answer, FC_ANTIALIAS, 0, &antialias);
    printf("file: %s\n", (const char *)file);
    printf("index: %d\n", index);
    printf("hinting: %s\n", hinting ? "yes" : "no");
    printf("hintstyle: %d\n", hintStyle);
    printf("antialias: %s\n", antialias ? "yes" : "no");
}

int main(int argc, char **argv)
{
    FcPattern *request;
    FcPattern *answer;
    FcResult result = FcResultNoMatch;
    int status;

    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s FAMILY [STYLE]\n", argv[0]);
        return 2;
    }
    /* Nothing is found before FcInit has read the registered fonts. */
    if (!FcInit()) {
        fprintf(stderr, "%s: the font library cannot start\n", argv[0]);
        return 2;
    }
    request = makeRequest(argv[1], argc == 3 ? argv[2] : "");
    answer = request ? FcFontMatch(NULL, request, &result) : NULL;
    if (answer && result == FcResultMatch) {
        printAnswer(answer);
        status = 0;
    } else {
        fprintf(stderr, "%s: no font for \"%s\"\n", argv[0], argv[1]);
        status = 1;
    }
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    FcFini();
    return status;
}
