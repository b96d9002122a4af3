/* Declares three library calls by hand, without the header, and makes each once, so that the built
   file imports them and carries property names as read-only text. */
typedef struct _FcPattern FcPattern;
int FcPatternGetString(const FcPattern *, const char *, int, unsigned char **);
int FcPatternGetBool(const FcPattern *, const char *, int, int *);
FcPattern *FcNameParse(const unsigned char *);
static const char *const names[] = {"style", "pixelsize", "monospace", "outline", "slant"};
int seed(const FcPattern *p, int i) {
    unsigned char *s;
    int b;
    FcNameParse((const unsigned char *)"sans-serif");
    return FcPatternGetString(p, names[i % 5], 0, &s) + FcPatternGetBool(p, names[4], 0, &b);
}
