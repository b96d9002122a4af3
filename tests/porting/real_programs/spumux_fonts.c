/* spumux's font lookup (load_sub_face of dvdauthor's src/subfont.c), which
 * the build extracts unchanged into load_sub_face.inc beside this file,
 * around a main that prints each name, a tab, and the file of the face the
 * lookup opened.
 *   spumux_fonts NAME... */
#define HAVE_FONTCONFIG 1
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

static FT_Library library;

/* spumux's folder of the user's own fonts: none here. */
static const char *get_config_path(const char *name)
{
    char *path = malloc(strlen(name) + 32);
    if (path) sprintf(path, "/nonexistent/.spumux/%s", name);
    return path;
}

#include "load_sub_face.inc"

int main(int argc, char **argv)
{
    int i;
    if (FT_Init_FreeType(&library)) return 1;
    for (i = 1; i < argc; ++i) {
        FT_Face face;
        load_sub_face(argv[i], &face); /* exits when it finds none */
        printf("%s\t%s\n", argv[i], (const char *)face->stream->pathname.pointer);
        FT_Done_Face(face);
    }
    return 0;
}
