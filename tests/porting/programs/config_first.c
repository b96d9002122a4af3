/* config_first: a program that loads its configuration and fonts with
 * FcInitLoadConfigAndFonts, makes that configuration the current one, adds
 * its own font folder, and never calls FcInit or FcFini. It asks for a
 * family and weight, and lists the folders its fonts come from.
 *
 *     config_first FAMILY [bold]
 *
 * Prints "file: FILE" and a "folder: FOLDER" line per folder. Exit status 0
 * when a font was found, 1 when not, 2 on bad usage. */
#include <fontconfig/fontconfig.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    FcConfig *config;
    FcPattern *request, *match;
    FcStrList *folders;
    FcChar8 *file = NULL, *folder;
    FcResult result = FcResultNoMatch;
    int found;

    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s FAMILY [bold]\n", argv[0]);
        return 2;
    }
    config = FcInitLoadConfigAndFonts();
    if (!config) return 2;
    FcConfigSetCurrent(config);
    FcConfigSetRescanInterval(config, 0);
    FcConfigAppFontAddDir(config, (const FcChar8 *)"fonts");

    request = FcPatternCreate();
    if (!request) return 2;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)argv[1]);
    FcPatternAddInteger(request, FC_WEIGHT, argc == 3 && strcmp(argv[2], "bold") == 0 ? FC_WEIGHT_BOLD
                                                                                       : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(FcConfigGetCurrent(), request, &result);
    found = match && result == FcResultMatch && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) printf("file: %s\n", (const char *)file);

    folders = FcConfigGetFontDirs(config);
    while (folders && (folder = FcStrListNext(folders)) != NULL) printf("folder: %s\n", (const char *)folder);
    FcStrListDone(folders);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    FcConfigDestroy(config);
    return found ? 0 : 1;
}
