/* A program that calls nothing of the interface itself: its font lookups
 * are in the libraries it loads, as a program's are in libXft or Pango. */
#include <stdio.h>

const char *helperFontFor(const char *name);
int plainHelperHasFamily(const char *family);

int main(void) {
    const char *file = helperFontFor("DejaVu Sans:bold");
    printf("%s %d\n", file ? file : "(none)", plainHelperHasFamily("DejaVu Sans"));
    return file ? 0 : 1;
}
