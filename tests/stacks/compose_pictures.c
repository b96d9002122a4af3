/* The stacks' pictures one above the other, on white, as one picture.
 *   compose_pictures OUT IN... */
#include "picture.h"

/* Reads every input first, because the output's size depends on the widest picture and the sum of
   the heights, then paints them left-aligned in argument order and releases each once painted. */
enum { kGap = 6 };

int main(int argc, char **argv)
{
    cairo_surface_t *pictures[8], *out;
    cairo_t *cr;
    int count = argc - 2, i, width = 0, height = kGap;

    /* The upper bound is the size of `pictures`; a missing OUT makes `count` negative and ends
       here too. */
    if (count < 1 || count > 8) {
        fprintf(stderr, "usage: compose_pictures OUT IN... (at most 8)\n");
        return 2;
    }
    for (i = 0; i < count; ++i) {
        pictures[i] = cairo_image_surface_create_from_png(argv[i + 2]);
        picture_expect(cairo_surface_status(pictures[i]) == CAIRO_STATUS_SUCCESS, "a picture could not be read");
        if (cairo_image_surface_get_width(pictures[i]) > width)
            width = cairo_image_surface_get_width(pictures[i]);
        height += cairo_image_surface_get_height(pictures[i]) + kGap;
    }
    out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width + 2 * kGap, height);
    cr = cairo_create(out);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    /* `height` starts again as the top edge of the next picture: two of 56 rows give a surface 130
       high, with tops at 6 and 68. */
    for (height = kGap, i = 0; i < count; ++i) {
        cairo_set_source_surface(cr, pictures[i], kGap, height);
        cairo_paint(cr);
        height += cairo_image_surface_get_height(pictures[i]) + kGap;
        cairo_surface_destroy(pictures[i]);
    }
    picture_write(out, argv[1]);
    cairo_destroy(cr);
    cairo_surface_destroy(out);
    return 0;
}
