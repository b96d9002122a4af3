/* A C client that starts the library, lists every font and says what the
 * start-up made the process load:
 *   loaded_libraries
 * prints "fonts: N", then "loaded: NAME" for each shared object mapped in
 * the process (its file name without the folder), in load order. */
#define _GNU_SOURCE
#include <fontconfig/fontconfig.h>

#include <link.h>
#include <stdio.h>
#include <string.h>

static int printLoaded(struct dl_phdr_info *info, size_t size, void *unused) {
    const char *slash = strrchr(info->dlpi_name, '/');
    (void)size;
    (void)unused;
    if (info->dlpi_name[0]) printf("loaded: %s\n", slash ? slash + 1 : info->dlpi_name);
    return 0;
}

int main(void) {
    FcPattern *all;
    FcObjectSet *file;
    FcFontSet *fonts;
    if (!FcInit()) return 2;
    all = FcPatternCreate();
    file = FcObjectSetBuild(FC_FILE, (char *)0);
    fonts = FcFontList(NULL, all, file);
    printf("fonts: %d\n", fonts ? fonts->nfont : -1);
    dl_iterate_phdr(printLoaded, NULL);
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(file);
    FcPatternDestroy(all);
    FcFini();
    return 0;
}
