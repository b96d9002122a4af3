/* Xft through the porting library, as an X program asks for a font:
 * XftFontOpenName with the interface's text form, drawn on an X server
 * (Xvfb). Checks that the face Xft opened is DejaVu Sans, in its regular
 * style, that the line has ink, and writes it (read back from the server).
 *   draw_xft PNG            (DISPLAY names the server) */
#include "picture.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string.h>

/* Opens a font by name, checks the face behind it, then draws one line into an off-screen pixmap,
   so no window is needed. The pixels come back as an XImage and are copied into a cairo surface,
   which the shared helpers count for ink and write as PNG. A failed expectation ends the process
   at once, without the cleanup at the end. */
enum { kWidth = 720, kHeight = 56 };

int main(int argc, char **argv)
{
    const char *text = "Xft: DejaVu Sans-20, by XftFontOpenName";
    Display *display;
    int screen;
    XftFont *font;
    FT_Face face;
    Pixmap pixmap;
    XftDraw *draw;
    XftColor ground, ink_color;
    /* Channels are 16 bits wide; the high byte is what a 24-bit pixel shows, so the text's green
       is about 0x0C, far below the 128 under which picture_ink counts a pixel. */
    XRenderColor white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, dark = {0x0C00, 0x0C00, 0x3300, 0xFFFF};
    XImage *image;
    cairo_surface_t *surface;
    unsigned char *data;
    int stride, x, y;
    long ink;

    if (argc != 2) {
        fprintf(stderr, "usage: draw_xft PNG\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    picture_expect(display != NULL, "no X display (DISPLAY)");
    screen = DefaultScreen(display);
    /* The pixmap is created 24 deep and drawn through the default visual, so the two depths have
       to agree. */
    picture_expect(DefaultDepth(display, screen) == 24, "the X screen is not 24 bits deep");

    font = XftFontOpenName(display, screen, "DejaVu Sans-20");
    picture_expect(font != NULL, "XftFontOpenName found no font");
    /* The face may be used only between lock and unlock, so its names and style flags are printed
       and checked before it is released. */
    face = XftLockFace(font);
    picture_expect(face != NULL, "Xft opened no face");
    printf("Xft: %s %s (%s), ", face->family_name, face->style_name,
           (face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) ? "not regular" : "regular");
    picture_expect(strcmp(face->family_name, "DejaVu Sans") == 0 &&
                       !(face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)),
                   "Xft did not get DejaVu Sans in its regular style");
    XftUnlockFace(font);

    pixmap = XCreatePixmap(display, RootWindow(display, screen), kWidth, kHeight, 24);
    draw = XftDrawCreate(display, pixmap, DefaultVisual(display, screen), DefaultColormap(display, screen));
    picture_expect(draw != NULL, "XftDrawCreate failed");
    picture_expect(XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                                      &white, &ground) &&
                       XftColorAllocValue(display, DefaultVisual(display, screen),
                                          DefaultColormap(display, screen), &dark, &ink_color),
                   "no colours");
    /* A new pixmap's contents are undefined; without this fill, leftover dark pixels could count
       as ink. */
    XftDrawRect(draw, &ground, 0, 0, kWidth, kHeight);
    /* 12, 38 is the start of the baseline, not the top left corner of the text. */
    XftDrawStringUtf8(draw, &ink_color, font, 12, 38, (const FcChar8 *)text, (int)strlen(text));

    /* XGetImage waits for the server's reply, so the drawing requests queued before it have been
       carried out by then. */
    image = XGetImage(display, pixmap, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    picture_expect(image != NULL && image->bits_per_pixel == 32, "the picture could not be read back");
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_surface_flush(surface);
    data = cairo_image_surface_get_data(surface);
    stride = cairo_image_surface_get_stride(surface);
    /* XGetPixel deals with the image's byte order; the mask clears the top byte, which RGB24
       leaves unused. */
    for (y = 0; y < kHeight; ++y)
        for (x = 0; x < kWidth; ++x)
            ((unsigned int *)(void *)(data + (size_t)y * (size_t)stride))[x] =
                (unsigned int)XGetPixel(image, x, y) & 0xFFFFFF;
    cairo_surface_mark_dirty(surface);
    ink = picture_ink(surface, 0, kWidth);
    printf("%ld pixels of ink\n", ink);
    picture_expect(ink > 1000, "the line has no ink");
    picture_write(surface, argv[1]);
    /* Checked after the drawing, so that a library loaded along the way is seen as well. */
    picture_expect_no_interface_library();

    cairo_surface_destroy(surface);
    XDestroyImage(image);
    XftColorFree(display, DefaultVisual(display, screen), DefaultColormap(display, screen), &ground);
    XftColorFree(display, DefaultVisual(display, screen), DefaultColormap(display, screen), &ink_color);
    XftDrawDestroy(draw);
    XFreePixmap(display, pixmap);
    XftFontClose(display, font);
    XCloseDisplay(display);
    return 0;
}
