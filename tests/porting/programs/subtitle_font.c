/* subtitle_font: a subtitle renderer's choice of font for one line of text.
 * The characters of the line go into a character set, the request is built
 * with FcPatternBuild, and the first font of FcFontSort's answer that has
 * every character (a font that reports no character set is taken as it
 * comes) is prepared for rendering. The configuration is loaded and its
 * fonts built, as such libraries do, rather than FcInit called.
 *
 *     subtitle_font FAMILY BOLD ITALIC TEXT      (BOLD, ITALIC: 0 or 1)
 *
 * Prints "file: FILE index INDEX". Exit status 0 when a font was found,
 * 1 when not, 2 on bad usage. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>
#include <string.h>

static FcCharSet *charactersOf(const char *text)
{
    FcCharSet *characters = FcCharSetCreate();
    const FcChar8 *at = (const FcChar8 *)text;
    int left = (int)strlen(text);

    while (characters && left > 0) {
        FcChar32 code;
        int used = FcUtf8ToUcs4(at, &code, left);
        if (used <= 0) break;
        FcCharSetAddChar(characters, code);
        at += used;
        left -= used;
    }
    return characters;
}

static int covers(const FcPattern *font, const FcCharSet *wanted)
{
    FcCharSet *has = NULL;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch) return 1;
    return FcCharSetIntersectCount(has, wanted) == FcCharSetCount(wanted);
}

int main(int argc, char **argv)
{
    FcConfig *config;
    FcCharSet *characters;
    FcPattern *request;
    FcFontSet *fonts;
    FcResult result;
    int i, found = 0;

    if (argc != 5) {
        fprintf(stderr, "usage: %s FAMILY BOLD ITALIC TEXT\n", argv[0]);
        return 2;
    }
    config = FcInitLoadConfig();
    if (!config || !FcConfigBuildFonts(config)) return 2;
    characters = charactersOf(argv[4]);
    request = FcPatternBuild(NULL, FC_FAMILY, FcTypeString, argv[1], FC_WEIGHT, FcTypeInteger,
                             argv[2][0] == '1' ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM, FC_SLANT, FcTypeInteger,
                             argv[3][0] == '1' ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, FC_CHARSET, FcTypeCharSet,
                             characters, FC_LANG, FcTypeString, "en", (char *)0);
    if (!request) return 2;
    FcPatternAddBool(request, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    fonts = FcFontSort(config, request, FcTrue, NULL, &result);
    for (i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcPattern *font;
        FcChar8 *file = NULL;
        int index = -1;
        if (!covers(fonts->fonts[i], characters)) continue;
        font = FcFontRenderPrepare(config, request, fonts->fonts[i]);
        if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) {
            printf("file: %s index %d\n", (const char *)file, index);
            found = 1;
        }
        FcPatternDestroy(font);
    }
    FcFontSetDestroy(fonts);
    FcPatternDestroy(request);
    FcCharSetDestroy(characters);
    FcConfigDestroy(config);
    FcFini();
    return found ? 0 : 1;
}
