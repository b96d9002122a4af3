/* cairo's toy font API through the porting library: "DejaVu Sans", bold,
 * as a program that never names a file asks for it. Checks that the face
 * cairo got is DejaVu Sans Bold, that the line has ink, and writes it.
 *   draw_cairo PNG */
#include "picture.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string.h>

int main(int argc, char **argv)
{
    const char *text = "cairo: DejaVu Sans, bold, by its name";
    cairo_surface_t *surface;
    cairo_t *cr;
    cairo_scaled_font_t *scaled;
    FT_Face face;
    long ink;

    if (argc != 2) {
        fprintf(stderr, "usage: draw_cairo PNG\n");
        return 2;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 720, 56);
    cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.2);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 28);
    cairo_move_to(cr, 12, 38);
    cairo_show_text(cr, text);
    picture_expect(cairo_status(cr) == CAIRO_STATUS_SUCCESS, "cairo could not draw the line");

    scaled = cairo_get_scaled_font(cr);
    picture_expect(cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT, "cairo's font is not a FreeType one");
    face = cairo_ft_scaled_font_lock_face(scaled);
    picture_expect(face != NULL, "cairo opened no face");
    printf("cairo: %s %s (%s), ", face->family_name, face->style_name,
           (face->style_flags & FT_STYLE_FLAG_BOLD) ? "bold" : "not bold");
    picture_expect(strcmp(face->family_name, "DejaVu Sans") == 0 && (face->style_flags & FT_STYLE_FLAG_BOLD),
                   "cairo did not get DejaVu Sans Bold");
    cairo_ft_scaled_font_unlock_face(scaled);

    ink = picture_ink(surface, 0, 720);
    printf("%ld pixels of ink\n", ink);
    picture_expect(ink > 1000, "the line has no ink");
    picture_write(surface, argv[1]);
    picture_expect_no_interface_library();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_debug_reset_static_data();
    return 0;
}
