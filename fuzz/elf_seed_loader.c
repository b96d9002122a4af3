/* A program that loads the interface itself: it opens a library by name
 * with dlopen and takes a call with dlsym, both from a stand-in for the C
 * library. */
void *dlopen(const char *file, int mode);
void *dlsym(void *library, const char *name);
void _start(void) {
    void *library = dlopen("libfontconfig.so.1", 2);
    void *(*match)(void *, void *, int *) = (void *(*)(void *, void *, int *))dlsym(library, "FcFontMatch");
    if (match) match(0, dlsym(library, "quelldex_porting_FcPatternCreate"), 0);
    for (;;) {}
}
