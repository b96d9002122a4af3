/* Pango's FreeType backend through the porting library: a line in DejaVu
 * Sans 20 (at 96 dpi) that mixes Latin with Chinese, which DejaVu lacks, so that Pango
 * must fall back, through the interface's sorted list, to another
 * registered font for those characters. Checks that the Latin runs are
 * DejaVu Sans, that the Chinese run is another font whose glyphs are all
 * known, that both parts of the line have ink, and writes it.
 *   draw_pango PNG */
#include "picture.h"

#include <pango/pangofc-font.h>
#include <pango/pangoft2.h>

#include <string.h>

enum { kWidth = 720, kHeight = 56, kLeft = 12 };

static const char kText[] = "Pango: DejaVu Sans, and \xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xBD\x93 by fallback";

/* Whether the run's text is Chinese (its first character is above U+2E80). */
static int chinese(const PangoItem *item)
{
    gunichar first = g_utf8_get_char(kText + item->offset);
    return first >= 0x2E80;
}

int main(int argc, char **argv)
{
    PangoFontMap *map;
    PangoContext *context;
    PangoLayout *layout;
    PangoFontDescription *request;
    PangoLayoutLine *line;
    GSList *runs;
    FT_Bitmap bitmap;
    cairo_surface_t *surface;
    unsigned char *data;
    int stride, x, y, latin_runs = 0, chinese_runs = 0, chinese_x0 = kWidth, chinese_x1 = 0;
    long ink, chinese_ink;

    if (argc != 2) {
        fprintf(stderr, "usage: draw_pango PNG\n");
        return 2;
    }
    map = pango_ft2_font_map_new();
    pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 96, 96);
    context = pango_font_map_create_context(map);
    layout = pango_layout_new(context);
    request = pango_font_description_from_string("DejaVu Sans 20");
    pango_layout_set_font_description(layout, request);
    pango_layout_set_text(layout, kText, -1);

    printf("Pango:");
    line = pango_layout_get_line_readonly(layout, 0);
    for (runs = line->runs; runs; runs = runs->next) {
        const PangoGlyphItem *run = runs->data;
        PangoFontDescription *got = pango_font_describe(run->item->analysis.font);
        const char *family = pango_font_description_get_family(got);
        int i, unknown = 0;

        for (i = 0; i < run->glyphs->num_glyphs; ++i)
            if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                ++unknown;
        printf(" [%.*s] %s%s;", run->item->length, kText + run->item->offset, family,
               unknown ? " (glyphs missing)" : "");
        picture_expect(unknown == 0, "a run has glyphs its font lacks");
        if (chinese(run->item)) {
            PangoRectangle first, last;
            picture_expect(strcmp(family, "DejaVu Sans") != 0, "the Chinese run is DejaVu Sans");
            pango_layout_index_to_pos(layout, run->item->offset, &first);
            pango_layout_index_to_pos(layout,
                                      (int)(g_utf8_prev_char(kText + run->item->offset + run->item->length) - kText),
                                      &last);
            chinese_x0 = kLeft + PANGO_PIXELS(first.x);
            chinese_x1 = kLeft + PANGO_PIXELS(last.x + last.width);
            ++chinese_runs;
        } else {
            picture_expect(strcmp(family, "DejaVu Sans") == 0, "a Latin run is not DejaVu Sans");
            ++latin_runs;
        }
        pango_font_description_free(got);
    }
    picture_expect(latin_runs > 0 && chinese_runs == 1, "the line is not Latin and one Chinese run");

    /* Drawn by Pango's FreeType renderer into a grey bitmap, then shown
     * dark on white. */
    bitmap.rows = kHeight;
    bitmap.width = kWidth;
    bitmap.pitch = kWidth;
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.buffer = calloc(kWidth, kHeight);
    picture_expect(bitmap.buffer != NULL, "out of memory");
    pango_ft2_render_layout(&bitmap, layout, kLeft, 10);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_surface_flush(surface);
    data = cairo_image_surface_get_data(surface);
    stride = cairo_image_surface_get_stride(surface);
    for (y = 0; y < kHeight; ++y)
        for (x = 0; x < kWidth; ++x) {
            unsigned int coverage = bitmap.buffer[y * kWidth + x];
            unsigned int r = 255 - coverage * 243 / 255, b = 255 - coverage * 204 / 255;
            ((unsigned int *)(void *)(data + (size_t)y * (size_t)stride))[x] = r << 16 | r << 8 | b;
        }
    cairo_surface_mark_dirty(surface);
    ink = picture_ink(surface, 0, kWidth);
    chinese_ink = picture_ink(surface, chinese_x0, chinese_x1);
    printf(" %ld pixels of ink, %ld of them Chinese\n", ink, chinese_ink);
    picture_expect(ink - chinese_ink > 1000 && chinese_ink > 300, "a part of the line has no ink");
    picture_write(surface, argv[1]);
    picture_expect_no_interface_library();

    cairo_surface_destroy(surface);
    free(bitmap.buffer);
    pango_font_description_free(request);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    return 0;
}
