/* A program that loads the interface itself, as some do so as to run
 * without it: it opens the library by name with dlopen and takes each call
 * with dlsym, into pointers of its own named after the calls. Built with
 * LOADER_LIBRARY, the library it opens; LOADER_NAMES, the prefix of the
 * names it takes the library's own calls by (the porting library's
 * definitions of its routed calls); LOADER_PARSES, to parse its request
 * with FcNameParse, a call of the wider interface. It is only read, never
 * run. */
#include <dlfcn.h>
#include <stdio.h>

#ifndef LOADER_LIBRARY
#define LOADER_LIBRARY "libfontconfig.so.1"
#endif
#ifndef LOADER_NAMES
#define LOADER_NAMES ""
#endif

typedef struct _FcPattern FcPattern;
typedef int FcBool;
typedef int FcResult;

static FcBool (*FcInit)(void);
static FcPattern *(*FcPatternCreate)(void);
static FcBool (*FcPatternAddString)(FcPattern *, const char *, const unsigned char *);
static void (*FcDefaultSubstitute)(FcPattern *);
static FcPattern *(*FcFontMatch)(void *, FcPattern *, FcResult *);
static FcResult (*FcPatternGetString)(const FcPattern *, const char *, int, unsigned char **);
static void (*FcPatternDestroy)(FcPattern *);
#ifdef LOADER_PARSES
static FcPattern *(*FcNameParse)(const unsigned char *);
#endif

#define TAKE(library, prefix, call) ((*(void **)&call = dlsym(library, prefix #call)) != NULL)

int main(int argc, char **argv) {
    void *library = dlopen(LOADER_LIBRARY, RTLD_NOW);
    FcPattern *request, *match;
    FcResult result;
    unsigned char *file = NULL;
    if (argc != 2 || !library || !TAKE(library, LOADER_NAMES, FcInit) ||
        !TAKE(library, LOADER_NAMES, FcPatternCreate) || !TAKE(library, LOADER_NAMES, FcPatternAddString) ||
        !TAKE(library, LOADER_NAMES, FcDefaultSubstitute) || !TAKE(library, LOADER_NAMES, FcFontMatch) ||
        !TAKE(library, LOADER_NAMES, FcPatternGetString) || !TAKE(library, LOADER_NAMES, FcPatternDestroy))
        return 2;
#ifdef LOADER_PARSES
    if (!TAKE(library, "", FcNameParse)) return 2;
    request = FcNameParse((const unsigned char *)argv[1]);
#else
    request = FcPatternCreate();
    FcPatternAddString(request, "family", (const unsigned char *)argv[1]);
#endif
    if (!FcInit()) return 2;
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    if (match && FcPatternGetString(match, "file", 0, &file) == 0) puts((const char *)file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(request);
    dlclose(library);
    return file ? 0 : 1;
}
