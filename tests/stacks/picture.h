/* What the drawing programs share: a picture is a cairo image surface of
 * 32-bit pixels (CAIRO_FORMAT_RGB24, dark text on white), written as PNG
 * with cairo; "ink" is the pixels the text darkened. */
#ifndef QUELLDEX_STACKS_PICTURE_H
#define QUELLDEX_STACKS_PICTURE_H

#include <cairo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The pixels of `surface` (CAIRO_FORMAT_RGB24 or ARGB32) in the columns
 * [x0, x1) whose green channel is below 128: dark enough to be text on a
 * white ground. */
static inline long picture_ink(cairo_surface_t *surface, int x0, int x1)
{
    const unsigned char *data;
    int stride, width, height, x, y;
    long ink = 0;

    cairo_surface_flush(surface);
    data = cairo_image_surface_get_data(surface);
    stride = cairo_image_surface_get_stride(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    if (x1 > width)
        x1 = width;
    for (y = 0; y < height; ++y) {
        const unsigned int *row = (const unsigned int *)(const void *)(data + (size_t)y * (size_t)stride);
        for (x = x0 < 0 ? 0 : x0; x < x1; ++x)
            if (((row[x] >> 8) & 0xFF) < 128)
                ++ink;
    }
    return ink;
}

/* Writes the picture, or ends the program saying why not. */
static inline void picture_write(cairo_surface_t *surface, const char *path)
{
    cairo_status_t status = cairo_surface_write_to_png(surface, path);
    if (status != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "cannot write %s: %s\n", path, cairo_status_to_string(status));
        exit(1);
    }
}

/* Ends the program with a message when `ok` is false. */
static inline void picture_expect(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "%s\n", what);
        exit(1);
    }
}

/* Ends the program when a font-configuration library is mapped into it:
 * ldd sees what a program needs, this also what it loaded on the way
 * (dlopen included). Reads /proc/self/maps. */
static inline void picture_expect_no_interface_library(void)
{
    char line[4096];
    FILE *maps = fopen("/proc/self/maps", "r");

    picture_expect(maps != NULL, "cannot read /proc/self/maps");
    while (fgets(line, sizeof line, maps))
        if (strstr(line, "libfontconfig")) {
            fprintf(stderr, "a font-configuration library is loaded: %s", line);
            exit(1);
        }
    fclose(maps);
}

#endif
