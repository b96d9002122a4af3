/* A program as the porting library's static archive leaves it, in small:
 * the archive's mark, a routed call's definition, which calls the
 * library's own, and a call of the wider interface's, both hidden, and the
 * object names of the archive's own beside the program's; its own code,
 * from main, calls both with an object name of its own. */
#define HIDDEN __attribute__((visibility("hidden"), noinline))
void *FcFontMatch(void *config, void *p, int *result);
__attribute__((used)) static const char mark[] = "quelldex-porting 1.0.0";
static const char *const archiveNames[] = {"charset", "postscriptname"};
HIDDEN void *quelldex_porting_FcFontMatch(void *config, void *p, int *result) {
    return result ? (void *)archiveNames[*result & 1] : FcFontMatch(config, p, result);
}
HIDDEN void *FcNameParse(const char *name) { return (void *)name; }
static const char *const names[] = {"family", "style"};
int main(void) { return quelldex_porting_FcFontMatch(0, FcNameParse(names[1]), 0) != 0; }
void _start(void) {
    main();
    for (;;) {}
}
