/* Renders one subtitle event per request with libass and its fontconfig
 * font provider, and prints the files libass's own font selection took for
 * it (its "fontselect" messages): one line per request, the request, a tab,
 * the files in the order taken, separated by spaces.
 *   ass_fonts 'FONTNAME|BOLD|ITALIC|TEXT'...   (BOLD and ITALIC 0 or 1) */
#include <ass/ass.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char taken[4096];

static void message(int level, const char *format, va_list args, void *data)
{
    char line[2048], file[2048];
    const char *arrow, *comma;
    (void)data;
    if (level > 7) return;
    vsnprintf(line, sizeof line, format, args);
    /* "fontselect: (family, weight, slant) -> FILE, INDEX, POSTSCRIPTNAME" */
    if (strncmp(line, "fontselect:", 11) != 0 || !(arrow = strstr(line, "-> "))) return;
    arrow += 3;
    comma = strchr(arrow, ',');
    if (!comma) return;
    /* libass may select the same font twice for one event: taken once. */
    snprintf(file, sizeof file, "%.*s", (int)(comma - arrow), arrow);
    if (strlen(taken) >= strlen(file) && strcmp(taken + strlen(taken) - strlen(file), file) == 0) return;
    snprintf(taken + strlen(taken), sizeof taken - strlen(taken), "%s%s", taken[0] ? " " : "", file);
}

int main(int argc, char **argv)
{
    ASS_Library *library = ass_library_init();
    int i;
    if (!library) return 1;
    ass_set_message_cb(library, message, NULL);
    for (i = 1; i < argc; ++i) {
        /* A renderer of its own, whose font cache holds nothing yet. */
        ASS_Renderer *renderer = ass_renderer_init(library);
        char name[256], text[512], script[2048];
        int bold = 0, italic = 0, changed = 0;
        ASS_Track *track;
        if (!renderer) return 1;
        ass_set_frame_size(renderer, 640, 360);
        ass_set_fonts(renderer, NULL, "sans-serif", ASS_FONTPROVIDER_FONTCONFIG, NULL, 1);
        if (sscanf(argv[i], "%255[^|]|%d|%d|%511[^\n]", name, &bold, &italic, text) != 4) return 2;
        snprintf(script, sizeof script,
                 "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 360\n\n[V4+ Styles]\n"
                 "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                 "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                 "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                 "Style: Default,%s,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,%d,%d,0,0,100,100,0,0,1,1,0,"
                 "2,10,10,10,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                 "Effect, Text\nDialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,%s\n",
                 name, bold ? -1 : 0, italic ? -1 : 0, text);
        track = ass_read_memory(library, script, strlen(script), NULL);
        if (!track) return 1;
        taken[0] = '\0';
        ass_render_frame(renderer, track, 500, &changed);
        printf("%s\t%s\n", argv[i], taken[0] ? taken : "-");
        ass_free_track(track);
        ass_renderer_done(renderer);
    }
    ass_library_done(library);
    return 0;
}
