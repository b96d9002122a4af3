/* Draws a line with libgd's gdImageStringFTEx through its fontconfig
 * lookup (gdFTUseFontConfig) for each font name, and prints the name, a
 * tab, and the file libgd drew with, or its error.
 *   gd_fonts NAME... */
#include <gd.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    int i;
    if (!gdFTUseFontConfig(1)) {
        fprintf(stderr, "gd_fonts: this libgd has no fontconfig lookup\n");
        return 1;
    }
    for (i = 1; i < argc; ++i) {
        gdImagePtr image = gdImageCreateTrueColor(400, 60);
        int box[8];
        gdFTStringExtra extra = {0};
        char *error;
        extra.flags = gdFTEX_RETURNFONTPATHNAME;
        error = gdImageStringFTEx(image, box, gdTrueColor(255, 255, 255), argv[i], 20, 0, 10, 40, "Hello", &extra);
        printf("%s\t%s\n", argv[i], error ? error : extra.fontpath);
        if (!error) gdFree(extra.fontpath);
        gdImageDestroy(image);
    }
    gdFontCacheShutdown();
    return 0;
}
